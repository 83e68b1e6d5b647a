"""Drafts the wave list of a level from its `draft` section and `expect`
lines (see README.md)."""
import math

from balance import ALL_WHOLE, LARGE_FACTOR_CAP, LARGE_FACTOR_DIVISOR, SHARING_LEVELS
from counting import fix_extremes, force_count, spread
from descriptions import SMALL_KINDS, parse_float
from shaping import (FLYER_WAVE_SHARE, LARGE_SHARES, NONWHOLE_SHARE, PLAIN_PAIR_SHARE, SMALL_SHARES,
                     SPLIT_GROUP_SHARE, THIRD_LARGE_SHARE, drafted_kinds, lagging_kind, reshape_entries,
                     spreads_evenly, take_turn)


# Factor of kinds 18-20 in the last wave, per theme, where the level's last
# wave does not tell it.
DEFAULT_LAST_FACTOR = {1: 1000.0, 2: 900.0, 3: 1000.0, 4: 1200.0}


class DraftEntry:
    def __init__(self, wave, path, kind, count, factor, fixed):
        self.wave, self.path, self.kind = wave, path, kind
        self.count, self.factor, self.fixed = count, factor, fixed
        self.given = factor is not None
        self.locked = False  # count stated for its whole wave


def kind_scale(kind):
    """Factor of a kind relative to the wave's base factor of kinds 18-20."""
    if kind == 31:
        return 1.2
    if kind in (32, 33, 34):
        return 0.7
    return 1.0


def read_directives(level, drafted, two_path):
    """The draft section's directives, as the values draft_plain works from."""
    W = level.waves
    layout = {1: set(range(1, W + 1)), 2: set(range(1, W + 1)) if two_path else set()}
    split = None
    sizes = {}
    fixes = []
    alone = set()
    poskinds = []
    fixcount = None
    counts_of = []
    single_large = False
    off_pattern = set()
    pattern = False
    decimals = False
    nonwhole = level.nonwhole
    span = None
    scaled_kinds = []
    dips = set()
    unshared = []
    anchors = None
    f_first = f_last = None
    for d in level.draft:
        if d[0] == 'layout' and d[1] != 'both':
            only = {}
            current = None
            for tok in d[1:]:
                if tok in ('p1only', 'p2only'):
                    current = 1 if tok == 'p1only' else 2
                    only[current] = []
                else:
                    only[current].append(int(tok))
            for w in only.get(1, []):
                layout[2].discard(w)
            for w in only.get(2, []):
                layout[1].discard(w)
        elif d[0] == 'split':
            split = (int(d[1]), int(d[2]))
        elif d[0] == 'sizes':
            for tok in d[1:]:
                w, n = tok.split(':')
                sizes[int(w)] = int(n)
        elif d[0] == 'fix':
            w, p, k = int(d[1]), int(d[2]), int(d[3])
            c = None if d[4] == '*' else int(d[4])
            f = None if d[5] == '*' else parse_float(d[5])
            fixes.append(DraftEntry(w, p, k, c, f, True))
        elif d[0] == 'alone':
            alone.add(int(d[1]))
        elif d[0] == 'stray':
            pos, w, p, k, c = (int(v) for v in d[1:6])
            level.strays.append((pos, (w, p, k, c, parse_float(d[6]))))
        elif d[0] == 'poskind':
            poskinds.append((int(d[1]), int(d[2])))
        elif d[0] == 'offpattern':
            off_pattern.add(int(d[1]))
        elif d[0] == 'shared-flying':
            pass  # read by make_nonwhole
        elif d[0] == 'single-large':
            single_large = True
        elif d[0] == 'countof':
            counts_of.append((int(d[1]), int(d[2])))
        elif d[0] == 'fixcount':
            fixcount = (int(d[1]), int(d[2]), int(d[3]))
        elif d[0] == 'factors':
            f_first, f_last = parse_float(d[1]), parse_float(d[2])
        elif d[0] == 'pattern':
            pattern = True
        elif d[0] == 'anchors':
            anchors = sorted((int(t.split(':')[0]), parse_float(t.split(':')[1])) for t in d[1:])
        elif d[0] == 'hundredths':
            span = (parse_float(d[1]), parse_float(d[2]))
        elif d[0] == 'scaled':
            kind, scale = int(d[1]), parse_float(d[2])
            for w in (int(t) for t in d[3:]):
                scaled_kinds.append((w, kind, scale))
                if not any(e.wave == w and e.path == 1 and e.kind in (18, 19, 20) for e in fixes):
                    fixes.append(DraftEntry(w, 1, 18, None, None, True))
                if not any(e.wave == w and e.path == 1 and e.kind == kind for e in fixes):
                    fixes.append(DraftEntry(w, 1, kind, None, None, True))
        elif d[0] == 'dip':
            dips.add(int(d[1]))
        elif d[0] == 'unshared':
            w, p = int(d[1]), int(d[2])
            unshared.append((w, p))
            for kind in (18, 20):
                if not any(e.wave == w and e.path == p and e.kind == kind for e in fixes):
                    fixes.append(DraftEntry(w, p, kind, None, None, True))
        elif d[0] == 'decimals':
            decimals = True
        elif d[0] in ('ease', 'swapcounts', 'swapkinds'):
            pass  # read by ease_levels, once the table is balanced
        elif d[0] == 'copywaves':
            # Whole path-1 waves that repeat another level's kinds and counts.
            for w in (int(t) for t in d[2:]):
                for (sw, sp, k, c, _) in drafted[int(d[1])]:
                    if sw != w or sp != 1:
                        continue
                    match = next((e for e in fixes if e.wave == w and e.path == 1 and e.kind == k
                                  and e.count in (None, c) and not getattr(e, 'copied', False)), None)
                    if match is None:
                        match = DraftEntry(w, 1, k, c, None, True)
                        fixes.append(match)
                    match.count = c
                    match.copied = True
                alone.add(w)
                stale = [e for e in fixes if e.wave == w and e.path == 1 and not getattr(e, 'copied', False)]
                for e in stale:
                    fixes.remove(e)
                # Keep the source's order within the wave.
                copied = [e for e in fixes if e.wave == w and e.path == 1]
                for e in copied:
                    fixes.remove(e)
                for (sw, sp, k, c, _) in drafted[int(d[1])]:
                    if sw == w and sp == 1:
                        e = next(x for x in copied if x.kind == k and x.count == c)
                        copied.remove(e)
                        fixes.append(e)
        elif d[0] == 'copyhead':
            # The first N entries repeat the kinds and counts of another level,
            # whose head must end at a wave boundary.
            for (w, p, k, c, _) in drafted[int(d[1])][:int(d[2])]:
                fixes.append(DraftEntry(w, p, k, c, None, True))
                alone.add(w)
        elif d[0] != 'layout':
            raise SystemExit('level %d: unknown draft line %s' % (level.number, d))

    return (layout, split, sizes, fixes, alone, poskinds, fixcount, counts_of, single_large, off_pattern, pattern, decimals, nonwhole, span, scaled_kinds, dips, unshared, anchors, f_first, f_last)


def draft_plain(level, drafted, shape=True):
    W = level.waves
    ex = level.expect
    total_entries = int(ex['entries'])
    path2_entries = int(ex['path2'])
    monsters = int(ex['monsters'])
    kinds = [int(k) for k in ex['kinds'].split(',')]
    cmin, cmax = (int(v) for v in ex['counts'].split('-'))
    small = [k for k in kinds if k in SMALL_KINDS]
    large = [k for k in kinds if k not in SMALL_KINDS]
    two_path = path2_entries > 0

    (layout, split, sizes, fixes, alone, poskinds, fixcount, counts_of, single_large, off_pattern,
     pattern, decimals, nonwhole, span, scaled_kinds, dips, unshared, anchors, f_first, f_last) = read_directives(level, drafted, two_path)
    first_exact, first_items = level.first
    last_exact, last_items = level.last
    # Base factor of kinds 18-20 in the first and the last wave.
    def base_of(items, default):
        for _, k, f in items:
            if k in (0, 18, 19, 20, 21, 23, 25, 27, 29):
                return f
        for _, k, f in items:
            if k in SMALL_KINDS:
                return f / kind_scale(k)
        return default
    if f_first is None:
        f_first = base_of(first_items, 10.0)
    if f_last is None:
        f_last = base_of(last_items, DEFAULT_LAST_FACTOR[level.theme] if shape else f_first * 100)

    def base(w):
        if w in dips:
            # A breather: the wave before it, a tenth weaker.
            return 0.9 * base(w - 1)
        return curve(w)

    def curve(w):
        if anchors:
            # Geometric between the stated waves, flat beyond them.
            if w <= anchors[0][0]:
                return anchors[0][1]
            for (w0, f0), (w1, f1) in zip(anchors, anchors[1:]):
                if w <= w1:
                    return f0 * math.pow(f1 / f0, (w - w0) / (w1 - w0))
            return anchors[-1][1]
        if W == 1:
            return f_first
        ratio = (w - 1) / (W - 1)
        return f_first * math.pow(f_last / f_first, ratio)

    def large_factor(w, kind=36):
        # A large monster weighs as much as a few small ones of its wave; the
        # leader has ten times the base hit points of the others.
        divisor = LARGE_FACTOR_DIVISOR * (10 if kind == 35 else 1)
        return float(min(LARGE_FACTOR_CAP[level.theme], max(2, round(base(w) / divisor))))

    def small_factor(kind, w):
        value = plain_small_factor(kind, w)
        # Kinds that split start at 20 times their base hit points.
        return max(value, 20.0) if shape and 21 <= kind <= 29 else value

    def plain_small_factor(kind, w):
        if decimals and w > 1:
            # Two decimals that never make a whole number.
            value = round(base(w) * kind_scale(kind), 2)
            return value + 0.01 if value == int(value) else value
        if pattern:
            # Kinds 31-33 at 1.2 and 0.7 times a whole base, to the hundredth;
            # a stated base keeps its hundredths.
            stated = dict(anchors or [])
            whole = stated[w] if w in stated else round(base(w))
            return round(whole * kind_scale(kind), 2)
        return float(round(base(w) * kind_scale(kind)))

    closed = set(alone)
    per = {}  # (wave, path) -> list of DraftEntry

    def add(e):
        per.setdefault((e.wave, e.path), []).append(e)

    # Exact first/last waves are closed: they hold exactly the listed entries.
    def already_fixed(w, p, k, f):
        return any(e.wave == w and e.path == p and e.kind == k and e.factor == f
                   and not getattr(e, 'used', False) for e in fixes)

    for w, exact, items in ((1, first_exact, first_items), (W, last_exact, last_items)):
        if not exact:
            continue
        for p in (1, 2):
            closed.add((w, p)) if False else None
        closed.add(w)
        for p, k, f in items:
            match = [e for e in fixes if e.wave == w and e.path == p and e.kind == k
                     and (e.factor is None or e.factor == f) and not getattr(e, 'used', False)]
            if match:
                match[0].factor = f
                match[0].used = True
            else:
                e = DraftEntry(w, p, k, None, f, True)
                e.used = True
                fixes.append(e)
        if w == W and W == 1:
            break
    # Order fixed entries: for exact waves follow the listed order.
    ordered = []
    for w, exact, items in ((1, first_exact, first_items), (W, last_exact, last_items)):
        if exact:
            pool = [e for e in fixes if e.wave == w]
            for p, k, f in items:
                for e in pool:
                    if e.path == p and e.kind == k and e.factor == f and e not in ordered:
                        ordered.append(e)
                        break
            if W == 1:
                break
    for e in fixes:
        if e not in ordered:
            ordered.append(e)
    for e in ordered:
        add(e)

    # Loose first/last waves: entries of the named kinds at the named factors.
    for w, exact, items in ((1, first_exact, first_items), (W, last_exact, last_items)):
        if exact:
            continue
        for _, k, f in items:
            if k == 0:
                continue
            if not any(e.kind == k for e in per.get((w, 1), [])):
                large_entry = [x for x in level.large if x[0] == w and x[1] == k]
                if large_entry:
                    continue
                add(DraftEntry(w, 1, k, None, f, True))

    # Large entries given one by one (theme 1); an exact wave already holds
    # its own, which take the stated count.
    for (w, k, c, f) in level.large:
        listed = next((e for e in per.get((w, 1), []) if e.kind == k and e.factor == f and e.count is None), None)
        if listed is not None:
            listed.count = c
        else:
            add(DraftEntry(w, 1, k, c, f, True))

    def entries_on(p):
        return [e for (w, q), es in per.items() if q == p for e in es]

    present = set(e.kind for es in per.values() for e in es)
    # Large kinds not placed yet go to the allowed large waves, one entry each.
    default_slots = list(range(10, W, 5)) if W > 10 else list(range(5, W, 5))
    large_slots = [w for w in (level.large_waves or default_slots)
                   if w not in closed and w != 1]
    if not large_slots:
        large_slots = [w for w in range(W, 0, -1) if w not in closed][:1] or [W]
    missing_large = [k for k in large if k not in present]
    for i, k in enumerate(missing_large):
        w = large_slots[i % len(large_slots)]
        p = 1 if w in layout[1] else 2
        add(DraftEntry(w, p, k, None, None if shape else float(4 + w), False))
    # Every listed large wave holds a large kind; the leader, the closing
    # monsters and the boss only stand where stated.
    fillers = [k for k in large if k not in (35, 42, 43, 44, 45, 46)] or large
    for i, w in enumerate(level.large_waves):
        if w in closed or any(e.kind not in SMALL_KINDS for p in (1, 2) for e in per.get((w, p), [])):
            continue
        p = 1 if w in layout[1] else 2
        if shape:
            have = [e.kind for q in (1, 2) for e in per.get((w, q), []) if e.kind not in SMALL_KINDS]
            kind = lagging_kind([k for k in fillers if k not in have] or fillers, LARGE_SHARES)
            # Every other group of large monsters comes three strong.
            count = 3 if cmax >= 3 and drafted_kinds[kind] % 2 == 0 else None
        else:
            kind, count = fillers[i % len(fillers)], None
        add(DraftEntry(w, p, kind, count, None if shape else float(4 + w), False))
    if shape and not level.small_per_wave and not level.large and not getattr(level, 'mirrored', False) \
            and not single_large:
        # A second group of large monsters in each open large wave; the kinds
        # the table uses most go first.
        for w in level.large_waves or default_slots:
            if w in closed or w == 1 or not fillers:
                continue
            p = 1 if w in layout[1] else 2
            have = [e.kind for q in (1, 2) for e in per.get((w, q), []) if e.kind not in SMALL_KINDS]
            choices = [k for k in fillers if k not in have] or fillers
            for _ in range(2 if take_turn('third large', THIRD_LARGE_SHARE) else 1):
                have = [e.kind for q in (1, 2) for e in per.get((w, q), []) if e.kind not in SMALL_KINDS]
                choices = [k for k in fillers if k not in have] or fillers
                kind = lagging_kind(choices, LARGE_SHARES)
                add(DraftEntry(w, p, kind, min(max(2, cmin), cmax), None, False))

    # Entry counts per path.
    even_waves = shape and level.small_per_wave and spreads_evenly(level)
    targets = {1: total_entries - path2_entries, 2: path2_entries}
    free = {}
    for p in (1, 2):
        have = len(entries_on(p))
        need = targets[p] - have - sum(1 for pos, e in level.strays if e[1] == p)
        open_waves = sorted(w for w in layout[p] if w not in closed)
        slots = {w: 0 for w in open_waves}
        for w in open_waves:
            if w in sizes:
                slots[w] = max(0, sizes[w] - len(per.get((w, p), [])))
        for w in open_waves:
            if w in sizes:
                continue
            if level.small_per_wave:
                smalls = sum(1 for e in per.get((w, p), []) if e.kind in SMALL_KINDS)
                fixed_small = sum(e.count or 0 for e in per.get((w, p), []) if e.kind in SMALL_KINDS)
                left = level.small_per_wave[w - 1] - fixed_small
                slots[w] = max(0, -(-left // cmax) - (smalls if left > 0 and smalls and
                                                       all(e.count is None for e in per.get((w, p), [])
                                                           if e.kind in SMALL_KINDS) else 0))
            elif not per.get((w, p)) and need - sum(slots.values()) > 0:
                slots[w] = 1
        rest = need - sum(slots.values())
        flexible = [w for w in open_waves if w not in sizes]
        # Larger waves first when the theme gives monsters per wave.
        if level.small_per_wave:
            flexible.sort(key=lambda w: -level.small_per_wave[w - 1])
        if shape and (not level.small_per_wave or even_waves):
            # The smallest waves grow first, so that most waves hold two or
            # three entries; a wave of stated monsters takes no more entries
            # than it has monsters for.
            def size(w):
                placed = sum(len(per.get((w, q), [])) for q in (1, 2))
                return placed + slots[w] + free.get(1, {}).get(w, 0)

            def room(w):
                if not level.small_per_wave:
                    return True
                smalls = sum(1 for e in per.get((w, p), []) if e.kind in SMALL_KINDS)
                return slots[w] + smalls < level.small_per_wave[w - 1] // max(cmin, 1)
            while rest > 0:
                open_now = [w for w in flexible if room(w)]
                if not open_now:
                    break
                w = min(open_now, key=lambda w: (size(w), flexible.index(w)))
                slots[w] += 1
                rest -= 1
        i = 0
        while rest > 0 and flexible:
            w = flexible[i % len(flexible)]
            if level.small_per_wave:
                cap = level.small_per_wave[w - 1] // max(cmin, 1) - sum(
                    1 for e in per.get((w, p), []) if e.kind in SMALL_KINDS)
                if slots[w] >= cap:
                    i += 1
                    if i > 10 * len(flexible):
                        break
                    continue
            slots[w] += 1
            rest -= 1
            i += 1
        if rest != 0:
            raise SystemExit('level %d: cannot place %d entries on path %d' % (level.number, rest, p))
        free[p] = slots

    # Kinds of the free entries: every small kind at least once, then in turn.
    needed_small = [k for k in small if k not in present]
    # Split kinds that have stated places stand only there.
    placed_split = set(e.kind for es in per.values() for e in es if 21 <= e.kind <= 29)
    if any(k not in placed_split for k in small):
        small = [k for k in small if k not in placed_split]
    turn = 0
    for p in (1, 2):
        for w in sorted(free[p]):
            for _ in range(free[p][w]):
                if needed_small:
                    k = needed_small.pop(0)
                else:
                    wave_kinds = [e.kind for e in per.get((w, p), [])]
                    if shape:
                        fresh = [c for c in small if c not in wave_kinds] or small
                        # A wave with one entry of kinds 18-20 takes another.
                        plain = [c for c in fresh if c in (18, 19, 20)]
                        if plain and sum(1 for c in wave_kinds if c in (18, 19, 20)) == 1 \
                                and len(wave_kinds) == 1 and take_turn('plain pair', PLAIN_PAIR_SHARE):
                            fresh = plain
                        # A wave that opened with flyers tends to stay a wave of flyers.
                        flyers = [c for c in fresh if c in (32, 33)]
                        if flyers and wave_kinds and all(c in (31, 32, 33) for c in wave_kinds) \
                                and take_turn('flyer wave', FLYER_WAVE_SHARE):
                            fresh = flyers
                        k = lagging_kind(fresh, SMALL_SHARES)
                    else:
                        k = small[turn % len(small)]
                        for step in range(len(small)):
                            cand = small[(turn + step) % len(small)]
                            if cand not in wave_kinds:
                                k = cand
                                break
                    turn += 1
                add(DraftEntry(w, p, k, None, None, False))
    if needed_small:
        raise SystemExit('level %d: no room for kinds %s' % (level.number, needed_small))

    # Order within a wave: path 1 before path 2; large kinds last on each path.
    def listed():
        out = []
        for w in range(1, W + 1):
            for p in (1, 2):
                es = per.get((w, p), [])
                fixed_order = [e for e in es if e.fixed]
                if w in closed:
                    out.extend(es)
                    continue
                smalls = [e for e in es if not e.fixed and e.kind in SMALL_KINDS]
                larges = [e for e in es if not e.fixed and e.kind not in SMALL_KINDS]
                fixed_small = [e for e in fixed_order if e.kind in SMALL_KINDS]
                fixed_large = [e for e in fixed_order if e.kind not in SMALL_KINDS]
                if w == 1:
                    out.extend(fixed_small + smalls + larges + fixed_large)
                else:
                    out.extend(smalls + fixed_small + larges + fixed_large)
        return out

    entries = listed()

    # Kind at a given list position (the gate cycle bonus reads it).
    for pos, kind in poskinds:
        index = pos - 1 - sum(1 for sp, _ in level.strays if sp <= pos)
        e = entries[index]
        if e.fixed or e.kind not in SMALL_KINDS:
            raise SystemExit('level %d: position %d is fixed' % (level.number, pos))
        others = [x for x in entries if x is not e and x.kind == e.kind]
        if not others:
            raise SystemExit('level %d: position %d holds the only kind %d' % (level.number, pos, e.kind))
        e.kind = kind

    # Counts.
    if fixcount:
        # Every entry of these waves, large groups too, comes this strong.
        for e in entries:
            if fixcount[0] <= e.wave <= fixcount[1] and not (e.fixed and e.count is not None):
                e.count = fixcount[2]
                e.locked = True
    for e in entries:
        if e.count is None and e.kind not in SMALL_KINDS:
            e.count = 1 if e.kind >= 42 else max(cmin, 1)
            if shape and 36 <= e.kind <= 41 and cmax >= 2:
                # Every third group of large monsters comes three strong.
                drafted_kinds['groups'] = drafted_kinds.get('groups', 0) + 1
                if drafted_kinds['groups'] % 3 == 0 and cmax >= 3:
                    e.count = max(e.count, 3)
    stray_monsters = sum(s[1][3] for s in level.strays)
    if level.small_per_wave:
        for w in range(1, W + 1):
            es = [e for e in entries if e.wave == w and e.kind in SMALL_KINDS]
            open_es = [e for e in es if e.count is None]
            left = level.small_per_wave[w - 1] - sum(e.count for e in es if e.count is not None)
            spread(open_es, left, max(cmin, 1), cmax, level, shape)
        fix_extremes(entries, cmin, cmax, level, per_wave=True)
        if shape:
            for w in range(1, W + 1):
                reshape_entries([e for e in entries if e.wave == w and not e.fixed and e.kind in SMALL_KINDS],
                                max(cmin, 1), cmax)
    else:
        for p in (1, 2) if two_path else (1,):
            es = [e for e in entries if e.path == p]
            if split:
                goal = split[p - 1]
            elif two_path:
                goal = round(monsters * targets[p] / total_entries) if p == 1 else None
            else:
                goal = monsters - stray_monsters
            if goal is None:
                goal = monsters - sum(e.count for e in entries if e.path == 1)
            left = goal - sum(e.count for e in es if e.count is not None)
            spread([e for e in es if e.count is None], left, cmin, cmax, level, shape)
        fix_extremes(entries, cmin, cmax, level, per_wave=False)
        if shape:
            for p in (1, 2):
                free_small = [e for e in entries if e.path == p and not e.fixed and e.kind in SMALL_KINDS
                              and not e.locked]
                reshape_entries(free_small, max(cmin, 1), cmax)
                # Waves grow: the smaller groups come first.
                for e, count in zip(free_small, sorted(e.count for e in free_small)):
                    e.count = count

    # Factors.
    for e in entries:
        if e.factor is None:
            if e.kind in SMALL_KINDS:
                e.factor = small_factor(e.kind, e.wave)
            else:
                # Large kinds grow with the wave's base, far more slowly.
                e.factor = large_factor(e.wave, e.kind) if shape else round(2 + math.sqrt(base(e.wave)), 1)
    for w, exact, items in ((1, first_exact, first_items), (W, last_exact, last_items)):
        if exact:
            continue
        # Small kinds the loose list does not name follow the wave's stated base.
        named = set(k for _, k, _ in items)
        wave_base = base_of(items, None)
        if wave_base is not None and 0 not in named:
            for e in entries:
                if e.wave == w and e.kind in SMALL_KINDS and e.kind not in named:
                    scaled = wave_base * kind_scale(e.kind)
                    e.factor = round(scaled, 2) if pattern else float(round(scaled))
        for _, k, f in items:
            for e in entries:
                if e.wave == w and (e.kind == k or (k == 0 and e.kind in SMALL_KINDS)) and not (
                        e.fixed and e.kind not in SMALL_KINDS):
                    e.factor = f

    def apply_scaled():
        # Kind at a stated multiple of the wave's factor of kinds 18-20, to
        # the hundredth, and never a whole number.
        for w, kind, scale in scaled_kinds:
            base_entry = next(e for e in entries if e.wave == w and e.path == 1 and e.kind in (18, 19, 20))
            for e in entries:
                if e.wave == w and e.path == 1 and e.kind == kind:
                    e.factor = round(base_entry.factor * scale, 2)
                    if e.factor == int(e.factor):
                        e.factor = round(e.factor + 0.01, 2)
    apply_scaled()
    for w, p in unshared:
        plain = [e for e in entries if e.wave == w and e.path == p and e.kind in (18, 19, 20)]
        if len(set(e.factor for e in plain)) == 1:
            plain[-1].factor = float(math.floor(plain[-1].factor * 1.1) + 1)
    if nonwhole is None and shape and level.number not in ALL_WHOLE and not (pattern or decimals):
        # Levels that state no number of such factors get a share of them.
        candidates = [e for e in entries if not e.fixed and e.kind in SMALL_KINDS and 1 < e.wave < W]
        nonwhole = sum(1 for e in entries if e.factor != int(e.factor)) + int(NONWHOLE_SHARE * len(candidates))
        # Hundredths on the smallest factors would outweigh a wave's growth.
        span = (10.0, 1e9)
    if nonwhole is not None:
        make_nonwhole(entries, nonwhole, W, level, span)
        apply_scaled()

    for w in off_pattern:
        # A wave set entry by entry: its last small entry a sixth above the base.
        e = [e for e in entries if e.wave == w and e.kind in SMALL_KINDS][-1]
        e.factor = round(e.factor * 7 / 6, 2)
    for count, number in counts_of:
        open_small = [e for e in entries if not e.fixed and not e.locked and e.kind in SMALL_KINDS]
        elsewhere = sum(1 for e in entries if e.count == count and e not in open_small)
        force_count(open_small, count, number - elsewhere, max(cmin, 1), cmax, level)
    rows = [((e.wave, e.path, e.kind, e.count, e.factor), not e.fixed and not e.locked and 1 < e.wave < W)
            for e in entries]
    for pos, entry in sorted(level.strays):
        rows.insert(pos - 1, (entry, False))
    # Positions the table balancer may still change.
    level.free = set(i for i, (_, free) in enumerate(rows) if free)
    return [row for row, _ in rows]


def make_nonwhole(entries, wanted, W, level, span=None):
    """Gives exactly `wanted` entries a factor with hundredths. Kinds 31-33
    change one by one; kinds 18-20 of a wave and path change together, so that
    they keep sharing one factor (and so do kinds 32 and 33 where stated)."""
    flying_shared = (32, 33) if any(d[0] == 'shared-flying' for d in level.draft) else ()
    need = wanted - sum(1 for e in entries if e.factor != int(e.factor))
    if need < 0:
        raise SystemExit('level %d: more than %d factors have hundredths' % (level.number, wanted))
    groups = []
    shared = {}
    for e in entries:
        if (e.fixed and e.given) or e.wave in (1, W) or e.kind not in SMALL_KINDS or e.factor != int(e.factor):
            continue
        if e.kind in (18, 19, 20):
            shared.setdefault((e.wave, e.path), []).append(e)
        elif e.kind in flying_shared:
            shared.setdefault((e.wave, e.path, 'flying'), []).append(e)
        else:
            groups.append([e])
    for group in shared.values():
        if len(group) > 1 and level.number not in SHARING_LEVELS and take_turn('split group', SPLIT_GROUP_SHARE):
            groups.extend([e] for e in group)
        else:
            groups.append(group)
    groups.sort(key=lambda g: (g[0].wave, g[0].path))
    if span:
        # The groups nearest the ends of the stated span take them exactly;
        # the others must stay inside it.
        for end in span if span[1] < 1e9 else ():
            if need == 0 or any(e.factor == end for e in entries):
                continue
            fits = [g for g in groups if len(g) <= need]
            if not fits:
                break
            group = min(fits, key=lambda g: abs(g[0].factor - end))
            for e in group:
                e.factor = end
            need -= len(group)
            groups.remove(group)
        groups = [g for g in groups if span[0] <= g[0].factor and g[0].factor + 1 <= span[1]]
    # Spread the changes over the level: every other group first.
    order = groups[::2] + groups[1::2]
    serial = 0
    for group in order:
        if need == 0:
            break
        if len(group) > need:
            continue
        serial += 1
        hundredths = 0.01 * ((serial * 37) % 98 + 1)
        for e in group:
            e.factor = round(e.factor + hundredths, 2)
        need -= len(group)
    if need != 0:
        raise SystemExit('level %d: cannot give %d more factors hundredths' % (level.number, need))


