#!/usr/bin/env python3
"""Expands the per-level descriptions in levels/*.txt into the C++ level data.

Writes Classes/levels/data/LevelsTheme<N>.cpp (the rows the level table is
built from) and tools/levelcheck/LevelSummaries.cpp (what the validator checks
each level against). Levels with a `draft` section get a wave list drafted
deterministically from the section's directives and the level's `expect` lines.

Usage: levelgen.py [--root REPO] [--check]
  --check  exit 1 when a generated file differs from the one on disk.
"""
import argparse
import math
import os
import sys

from balance import ALL_WHOLE, LARGE_FACTOR_DIVISOR, SHARING_LEVELS, balance_table

SMALL_KINDS = set(range(18, 34))
# Factor of kinds 18-20 in the last wave, per theme, where the level's last
# wave does not tell it.
DEFAULT_LAST_FACTOR = {1: 1000.0, 2: 1800.0, 3: 2000.0, 4: 2500.0}
# Elsewhere than in the levels whose factors are all whole a share of the
# free entries gets hundredths, unless the level states their number.
NONWHOLE_SHARE = 0.545
# Share of the levels of stated monsters per wave that spread their entries
# evenly over the waves.
EVEN_WAVES_SHARE = 0.5
# Share of the open large waves that get a third large group.
THIRD_LARGE_SHARE = 0.35
# Share of the waves with one entry of kinds 18-20 that take a second one.
PLAIN_PAIR_SHARE = 0.45
# Share of the groups of kinds 18-20 (one wave and path) that, in levels free
# to, take hundredths entry by entry and so no longer share one factor.
SPLIT_GROUP_SHARE = 0.3
# Shares of the kinds given to free entries, over all drafted levels: each
# free entry takes the level's kind that lags its share most, so that kinds
# 18-20 come more often than 31-33, as in the levels given in full.
SMALL_SHARES = {18: 0.175, 19: 0.175, 20: 0.175, 31: 0.16, 32: 0.165, 33: 0.125,
                21: 0.05, 23: 0.05, 25: 0.02, 27: 0.06}
LARGE_SHARES = {36: 0.22, 37: 0.19, 38: 0.08, 39: 0.33, 40: 0.17, 41: 0.05}
drafted_kinds = {}
expected = {}


def take_turn(name, share):
    """True for the given share of the calls under one name, evenly spread."""
    credit = trade_credit.get(name, 0.0) + share
    trade_credit[name] = credit - 1.0 if credit >= 1.0 else credit
    return credit >= 1.0


def spreads_evenly(level):
    """Whether a level of stated monsters per wave spreads its entries evenly
    over the waves (a share of them do; the others favour their big waves)."""
    return take_turn('even waves', EVEN_WAVES_SHARE)


def lagging_kind(kinds, shares):
    """The kind furthest behind its share of the choices it took part in;
    counts the choice."""
    total = sum(shares.get(k, 0.05) for k in kinds)
    for k in kinds:
        expected[k] = expected.get(k, 0.0) + shares.get(k, 0.05) / total
    kind = min(kinds, key=lambda k: (drafted_kinds.get(k, 0) - expected[k], kinds.index(k)))
    drafted_kinds[kind] = drafted_kinds.get(kind, 0) + 1
    return kind


def theme_of(level):
    return 1 if level <= 15 else 2 if level <= 30 else 3 if level <= 50 else 4


def parse_float(text):
    return float(text)


def fmt_float(value):
    """Shortest decimal text that reads back as the same double."""
    if value == int(value):
        return '%d' % int(value)
    text = repr(value)
    return text


class Level:
    def __init__(self, number):
        self.number = number
        self.theme = theme_of(number)
        self.columns = None
        self.towers = []
        self.missions = []
        self.expect = {}
        self.first = None
        self.last = None
        self.large = []
        self.large_waves = []
        self.small_per_wave = []
        self.nonwhole = None
        self.entries = None
        self.draft = None
        self.strays = []
        self.free = set()

    @property
    def waves(self):
        return int(self.columns[0])


def parse_factor_list(tokens):
    mode = tokens[0]
    items = []
    for tok in tokens[1:]:
        parts = tok.split(':')
        if mode == 'exact':
            items.append((int(parts[0]), int(parts[1]), parse_float(parts[2])))
        else:
            items.append((0, int(parts[0]), parse_float(parts[1])))
    return mode == 'exact', items


def tokenize_mission(line):
    head, sep, rest = line.partition('"')
    tokens = head.split()
    if sep:
        text = rest[:rest.rindex('"')]
        tokens.append(('text', text))
    return tokens


def parse_file(path):
    levels = []
    level = None
    mode = None
    with open(path) as handle:
        for number, raw in enumerate(handle, 1):
            try:
                level, mode = parse_line(path, raw, level, mode, levels)
            except (ValueError, IndexError, StopIteration, AttributeError) as error:
                raise SystemExit('%s:%d: cannot read %r (%s)' % (path, number, raw.strip(), error))
    return levels


def parse_line(path, raw, level, mode, levels):
    line = raw.split('#', 1)[0].rstrip() if not raw.lstrip().startswith(('timed',)) else raw.rstrip()
    if not line.strip():
        return level, mode
    tokens = line.split()
    key = tokens[0]
    if key == 'level':
        level = Level(int(tokens[1]))
        levels.append(level)
        mode = None
    elif key == 'end':
        mode = None
    elif mode == 'entries':
        w, p, k, c, f = tokens
        level.entries.append((int(w), int(p), int(k), int(c), parse_float(f)))
    elif mode == 'draft':
        level.draft.append(tokens)
    elif key == 'columns':
        if len(tokens) != 11:
            raise ValueError('columns take 10 values')
        level.columns = tokens[1:]
    elif key == 'towers':
        level.towers = [int(t) for t in tokens[1:]]
    elif key in ('tower', 'timed'):
        mission = tokenize_mission(line.strip())
        if len(mission) != 8:
            raise ValueError('missions take 7 values')
        level.missions.append(mission)
    elif key == 'expect':
        it = iter(tokens[1:])
        for name in it:
            level.expect[name] = next(it)
    elif key == 'expect-first':
        level.first = parse_factor_list(tokens[1:])
    elif key == 'expect-last':
        level.last = parse_factor_list(tokens[1:])
    elif key == 'expect-large':
        level.large = [] if tokens[1] == 'none' else [
            tuple(parse_float(v) if i == 3 else int(v) for i, v in enumerate(t.split(':')))
            for t in tokens[1:]]
    elif key == 'expect-largewaves':
        level.large_waves = [int(t) for t in tokens[1:]]
    elif key == 'expect-nonwhole':
        level.nonwhole = int(tokens[1])
    elif key == 'expect-smallperwave':
        level.small_per_wave = [int(t) for t in tokens[1:]]
    elif key == 'entries':
        level.entries = []
        mode = 'entries'
    elif key == 'draft':
        level.draft = []
        mode = 'draft'
    else:
        raise SystemExit('%s: unknown line: %s' % (path, line))
    return level, mode


# ---------------------------------------------------------------- drafting

class DraftEntry:
    def __init__(self, wave, path, kind, count, factor, fixed):
        self.wave, self.path, self.kind = wave, path, kind
        self.count, self.factor, self.fixed = count, factor, fixed
        self.given = factor is not None


def kind_scale(kind):
    """Factor of a kind relative to the wave's base factor of kinds 18-20."""
    if kind == 31:
        return 1.2
    if kind in (32, 33, 34):
        return 0.7
    return 1.0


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

    layout = {1: set(range(1, W + 1)), 2: set(range(1, W + 1)) if two_path else set()}
    split = None
    sizes = {}
    fixes = []
    alone = set()
    poskinds = []
    fixcount = None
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
        return float(min(200, max(2, round(base(w) / divisor))))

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
            # Kinds 31-33 at 1.2 and 0.7 times a whole base, to the hundredth.
            return round(round(base(w)) * kind_scale(kind), 2)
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

    # Large entries given one by one (theme 1).
    for (w, k, c, f) in level.large:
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
    if shape and not level.small_per_wave and not level.large and not getattr(level, 'mirrored', False):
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
        for e in entries:
            if fixcount[0] <= e.wave <= fixcount[1] and e.count is None:
                e.count = fixcount[2]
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
                free_small = [e for e in entries if e.path == p and not e.fixed and e.kind in SMALL_KINDS]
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

    rows = [((e.wave, e.path, e.kind, e.count, e.factor), not e.fixed and 1 < e.wave < W) for e in entries]
    for pos, entry in sorted(level.strays):
        rows.insert(pos - 1, (entry, False))
    # Positions the table balancer may still change.
    level.free = set(i for i, (_, free) in enumerate(rows) if free)
    return [row for row, _ in rows]


MIRROR_KEYS = ('mirror', 'p2kind', 'p2factor', 'p2drop', 'p2add')


def draft_level(level, drafted):
    keys = set(d[0] for d in level.draft)
    if 'copyof' in keys:
        return draft_copy(level, drafted)
    if 'mirror' in keys:
        return draft_mirrored(level, drafted)
    return shaped(draft_plain, level, drafted)


def shaped(draft, level, drafted):
    """Drafts with the table-shaping choices, or without them where they
    leave no room for the level's stated counts."""
    try:
        return draft(level, drafted)
    except SystemExit:
        return draft(level, drafted, shape=False)


def draft_mirrored(level, drafted):
    """Drafts path 1, then path 2 as its copy with the stated differences."""
    import copy
    split = next((d for d in level.draft if d[0] == 'split'), None)
    ex = level.expect
    path_one = copy.copy(level)
    path_one.expect = dict(ex)
    path_one.expect['entries'] = str(int(ex['entries']) - int(ex['path2']))
    path_one.expect['path2'] = '0'
    if split:
        path_one.expect['monsters'] = split[1]
    path_one.first = (level.first[0], [x for x in level.first[1] if x[0] in (0, 1)])
    path_one.last = (level.last[0], [x for x in level.last[1] if x[0] in (0, 1)])
    path_one.draft = [d for d in level.draft if d[0] not in MIRROR_KEYS + ('split', 'layout')
                      and not (d[0] == 'fix' and d[2] == '2')]
    path_one.strays = []
    path_one.mirrored = True
    first = shaped(draft_plain, path_one, drafted)

    result = []
    for w in range(1, level.waves + 1):
        ones = [e for e in first if e[0] == w]
        twos = [[w, 2, k, c, f] for (_, _, k, c, f) in ones]
        for d in level.draft:
            if d[0] not in MIRROR_KEYS[1:] or int(d[1]) != w:
                continue
            kind = int(d[2])
            if d[0] == 'p2add':
                twos.append([w, 2, kind, int(d[3]), parse_float(d[4])])
                continue
            target = next((e for e in twos if e[2] == kind and not (len(e) > 5)), None)
            if target is None:
                raise SystemExit('level %d: wave %d has no kind %d to change' % (level.number, w, kind))
            if d[0] == 'p2kind':
                target[2] = int(d[3])
                if len(d) > 4:
                    target[4] = parse_float(d[4])
                target.append('changed')
            elif d[0] == 'p2factor':
                target[4] = parse_float(d[3])
                target.append('changed')
            elif d[0] == 'p2drop':
                twos.remove(target)
        result.extend(ones)
        result.extend(tuple(e[:5]) for e in twos)
    return result


def draft_copy(level, drafted):
    """A level that repeats another level's kinds and counts with factors of its own."""
    source = None
    inserts = []
    changes = {}
    f_first = f_last = None
    for d in level.draft:
        if d[0] == 'copyof':
            source = drafted[int(d[1])]
        elif d[0] == 'insert':
            pos, w, p, k, c = (int(v) for v in d[1:6])
            inserts.append((pos, (w, p, k, c, parse_float(d[6]))))
        elif d[0] == 'setwave':
            changes[int(d[1])] = [tuple(int(v) for v in t.split(':')) for t in d[2:]]
        elif d[0] == 'factors':
            f_first, f_last = parse_float(d[1]), parse_float(d[2])
        else:
            raise SystemExit('level %d: unknown copy line %s' % (level.number, d))
    W = level.waves
    out = []
    for (w, p, k, c, _) in source:
        if w in changes:
            if changes[w] is None:
                continue
            for (kind, count) in changes[w]:
                out.append([w, p, kind, count, None])
            changes[w] = None
            continue
        out.append([w, p, k, c, None])
    for w, k, c, f in level.large:
        for e in out:
            if e[0] == w and e[2] == k and e[3] == c and e[4] is None:
                e[4] = f
                break
    for e in out:
        if e[4] is None:
            base = f_first * math.pow(f_last / f_first, (e[0] - 1) / (W - 1))
            e[4] = float(round(base * kind_scale(e[2]))) if e[2] in SMALL_KINDS else float(4 + e[0])
    for w, (_, items) in ((1, level.first), (W, level.last)):
        for _, k, f in items:
            for e in out:
                if e[0] == w and (e[2] == k or (k == 0 and e[2] in SMALL_KINDS)):
                    e[4] = f
    result = [tuple(e) for e in out]
    for pos, entry in sorted(inserts):
        result.insert(pos - 1, entry)
    return result


def make_nonwhole(entries, wanted, W, level, span=None):
    """Gives exactly `wanted` entries a factor with hundredths. Kinds 31-33
    change one by one; kinds 18-20 of a wave and path change together, so that
    they keep sharing one factor."""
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


def spread(entries, total, lo, hi, level, shape=False):
    """Shares `total` monsters among the entries, favouring the counts the
    table uses most (5, then 10, 4, 8, 2, 6)."""
    n = len(entries)
    if n == 0:
        if total != 0:
            raise SystemExit('level %d: %d monsters left without entries' % (level.number, total))
        return
    if total < n * lo or total > n * hi:
        raise SystemExit('level %d: %d monsters do not fit %d entries of %d-%d'
                         % (level.number, total, n, lo, hi))
    counts = [min(max(5, lo), hi)] * n
    diff = total - sum(counts)
    turn = 0

    def step(targets, direction):
        nonlocal diff, turn
        for goal in targets:
            for j in range(n):
                i = (turn + j) % n
                change = goal - counts[i]
                if lo <= goal <= hi and change * direction > 0 and abs(change) <= abs(diff):
                    counts[i] = goal
                    diff -= change
                    turn = i + 1
                    return True
        for j in range(n):
            i = (turn + j) % n
            if lo <= counts[i] + direction <= hi:
                counts[i] += direction
                diff -= direction
                turn = i + 1
                return True
        return False

    while diff > 0 and step((10, 8, 6), 1):
        pass
    while diff < 0 and step((4, 2), -1):
        pass
    for e, count in zip(entries, counts):
        e.count = count


# Pairs of counts traded for pairs of the same sum, and the share of the
# chances each trade takes: the table favours 8 and 2, 4 and 10 over runs of 5.
COUNT_TRADES = [((7, 5), (8, 4), 1.0), ((7, 7), (8, 6), 0.3), ((7, 7), (10, 4), 0.25), ((6, 6), (8, 4), 0.2), ((6, 6), (10, 2), 0.04),
                ((5, 5), (8, 2), 0.13), ((5, 5), (4, 6), 0.04), ((4, 4), (2, 6), 0.08)]
trade_credit = {}


def reshape_entries(entries, lo, hi):
    counts = [e.count for e in entries]
    reshape_counts(counts, lo, hi)
    for e, count in zip(entries, counts):
        e.count = count


def reshape_counts(counts, lo, hi):
    """Trades pairs of counts (same sum) towards the table's count shares."""
    for before, after, rate in COUNT_TRADES:
        if not all(lo <= c <= hi for c in after):
            continue
        i = 0
        while i < len(counts):
            j = next((j for j in range(i + 1, len(counts))
                      if sorted((counts[i], counts[j])) == sorted(before)), None)
            if j is not None:
                credit = trade_credit.get(before + after, 0.0) + rate
                if credit >= 1.0:
                    credit -= 1.0
                    counts[i], counts[j] = after
                trade_credit[before + after] = credit
            i += 1


def fix_extremes(entries, cmin, cmax, level, per_wave):
    """Moves monsters between free entries until both count limits occur."""
    movable = [e for e in entries if not e.fixed and e.kind in SMALL_KINDS]
    pinned = set()

    def groups():
        key = (lambda e: (e.wave, e.path)) if per_wave else (lambda e: e.path)
        out = {}
        for e in movable:
            if id(e) not in pinned:
                out.setdefault(key(e), []).append(e)
        return [list(reversed(group)) for group in out.values()]

    lo = max(cmin, 1)
    for limit in (cmax, cmin):
        if any(e.count == limit for e in entries):
            continue
        done = False
        for group in groups():
            if len(group) < 2:
                continue
            rest = sum(e.count for e in group) - limit
            n = len(group) - 1
            if n * lo <= rest <= n * cmax:
                group[0].count = limit
                pinned.add(id(group[0]))
                base, extra = divmod(rest, n)
                for i, e in enumerate(group[1:]):
                    e.count = base + (1 if i < extra else 0)
                done = True
                break
        if not done:
            raise SystemExit('level %d: count %d cannot be placed' % (level.number, limit))


# ---------------------------------------------------------------- output

def cpp_float(value):
    text = fmt_float(value)
    if '.' not in text and 'e' not in text:
        text += '.0'
    return text + 'f'


def cpp_text(text):
    return '"%s"' % text.replace('\\', '\\\\').replace('"', '\\"')


def mission_row(tokens):
    kind = tokens[0]
    typ, big, small, reward = tokens[1:5]
    fourth, target = tokens[5], tokens[6]
    last = tokens[7]
    if kind == 'tower':
        return '{false, %s, %s, %s, %s, %s, 0.0f, %s, %s, nullptr}' % (
            typ, big, small, reward, fourth, target, last)
    text = 'nullptr' if last == 'none' else cpp_text(last[1])
    return '{true, %s, %s, %s, %s, 0, %s, %s, 0, %s}' % (
        typ, big, small, reward, cpp_float(float(fourth)), target, text)


HEADER = '// Generated by tools/levelgen/levelgen.py from tools/levelgen/levels/theme%d.txt.\n// Edit the description and run the tool again; do not edit by hand.\n'


def write_theme(theme, levels, wave_lists):
    out = [HEADER % theme, '#include "levels/LevelRows.h"', '']
    for lv in levels:
        out.append('static const WaveEntryRow kLevel%dEntries[] = {' % lv.number)
        for (w, p, k, c, f) in wave_lists[lv.number]:
            out.append('    {%d, %d, %d, %d, %s},' % (w, p, k, c, cpp_float(f)))
        out.append('};')
        out.append('')
    out.append('extern const LevelRow kTheme%dLevels[] = {' % theme)
    for lv in levels:
        c = lv.columns
        W, gold, interval, pause, obst, x, y, limit, gate, gatehp = c
        towers = ', '.join(str(t) for t in lv.towers)
        two_path = any(e[1] == 2 for e in wave_lists[lv.number])
        out.append('    {%d, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s, %s,' % (
            lv.number, lv.theme, W, gold, interval, pause, cpp_float(float(obst)),
            cpp_float(float(x)), cpp_float(float(y)), limit, 'true' if gate == '1' else 'false', gatehp))
        out.append('     {%s}, %d, %s, kLevel%dEntries, %d,' % (
            towers, len(lv.towers), 'true' if two_path else 'false', lv.number, len(wave_lists[lv.number])))
        out.append('     {%s,' % mission_row(lv.missions[0]))
        out.append('      %s,' % mission_row(lv.missions[1]))
        out.append('      %s}},' % mission_row(lv.missions[2]))
    out.append('};')
    out.append('')
    out.append('extern const int kTheme%dLevelCount = %d;' % (theme, len(levels)))
    return '\n'.join(out) + '\n'


def write_summaries(levels):
    out = ['// Generated by tools/levelgen/levelgen.py from tools/levelgen/levels/*.txt.',
           '// Edit the descriptions and run the tool again; do not edit by hand.', '',
           '#include "LevelSummary.h"', '', 'const LevelSummary kLevelSummaries[] = {']
    for lv in levels:
        ex = lv.expect
        kinds = ex['kinds'].split(',')
        lo, hi = ex['counts'].split('-')

        def flist(items):
            return '{%s}' % ', '.join('{%d, %d, %s}' % (p, k, cpp_float(f)) for p, k, f in items) if items else '{}'
        large = '{%s}' % ', '.join('{%d, 1, %d, %d, %s}' % (w, k, c, cpp_float(f)) for w, k, c, f in lv.large) \
            if lv.large else '{}'
        out.append('    {%d, %s, %s, %s, {%s}, %d, %s, %s,' % (
            lv.number, ex['entries'], ex['path2'], ex['monsters'], ', '.join(kinds), len(kinds), lo, hi))
        out.append('     %s, %s, %d, %s, %s, %d,' % (
            'true' if lv.first[0] else 'false', flist(lv.first[1]), len(lv.first[1]),
            'true' if lv.last[0] else 'false', flist(lv.last[1]), len(lv.last[1])))
        out.append('     {%s}, %d, {%s}, %d, %s, %d, %d, %s},' % (
            ', '.join(str(w) for w in lv.large_waves), len(lv.large_waves),
            ', '.join(str(n) for n in lv.small_per_wave), len(lv.small_per_wave),
            large, len(lv.large), -1 if lv.nonwhole is None else lv.nonwhole,
            'true' if lv.draft is not None else 'false'))
    out.append('};')
    out.append('')
    out.append('const int kLevelSummaryCount = %d;' % len(levels))
    return '\n'.join(out) + '\n'


def check_level(lv, theme):
    problems = []
    if lv.theme != theme:
        problems.append('belongs to theme %d' % lv.theme)
    if lv.columns is None:
        problems.append('has no columns')
    if not 1 <= len(lv.towers) <= 7:
        problems.append('offers %d tower kinds' % len(lv.towers))
    if len(lv.missions) != 3:
        problems.append('has %d missions' % len(lv.missions))
    for key in ('entries', 'path2', 'monsters', 'kinds', 'counts'):
        if key not in lv.expect:
            problems.append('states no %s' % key)
    if lv.first is None or lv.last is None:
        problems.append('states no first or last wave')
    if (lv.entries is None) == (lv.draft is None):
        problems.append('needs either entries or a draft')
    if problems:
        raise SystemExit('level %d: %s' % (lv.number, '; '.join(problems)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.normpath(os.path.join(here, '..', '..')))
    parser.add_argument('--check', action='store_true')
    args = parser.parse_args()

    all_levels = []
    outputs = {}
    wave_lists = {}
    themes = {}
    for theme in range(1, 5):
        themes[theme] = parse_file(os.path.join(here, 'levels', 'theme%d.txt' % theme))
        for lv in themes[theme]:
            check_level(lv, theme)
            wave_lists[lv.number] = lv.entries if lv.entries is not None else draft_level(lv, wave_lists)
        all_levels.extend(themes[theme])
    balance_table(all_levels, wave_lists)
    for theme, levels in themes.items():
        outputs[os.path.join(args.root, 'Classes', 'levels', 'data', 'LevelsTheme%d.cpp' % theme)] = \
            write_theme(theme, levels, wave_lists)
    outputs[os.path.join(args.root, 'tools', 'levelcheck', 'LevelSummaries.cpp')] = write_summaries(all_levels)

    stale = []
    for path, text in outputs.items():
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            stale.append(path)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w') as handle:
                    handle.write(text)
    if args.check and stale:
        print('out of date: ' + ', '.join(stale))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
