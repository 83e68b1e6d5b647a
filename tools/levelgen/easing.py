"""Eases single waves of a drafted list once the whole table is balanced:
`ease WAVE SCALE [KIND...]` in a draft section scales the factors of the
wave (of the kinds named, else of every kind) down, and `swapcounts WAVE KIND
WAVE KIND` trades the counts of two entries (the first of each kind in its
wave, on each path that holds both, or on the path that WAVE:PATH names), so
that a late wave sends fewer of its strongest monsters or an early one more
of its large ones; `swapkinds WAVE KIND WAVE KIND` trades the kinds of two
such entries of kinds 18-20 and 31-33, each factor following its wave's
base, so that a wave holds a kind the level states for it while the table
keeps its count of each kind.

Only entries the level does not state change. Every factor keeps what the
table counts of it: a whole factor stays whole and one with hundredths keeps
them, entries that shared a factor still share one, and kinds 31-33 stay at
(or off) the multiple of their wave's kinds 18-20 where they stood."""
from balance import PLAIN, SPECIAL, factor_as_kind, is_whole, scale_of
from descriptions import SMALL_KINDS, parse_float

# Lowest factor an eased entry takes: that of kinds 21-29, of kinds 18-33,
# and of the large kinds in each theme (the lowest whole factor its range
# allows).
SPLIT_FLOOR = 20.0
SMALL_FLOOR = 2.0
LARGE_FLOOR = {1: 4.0, 2: 1.0, 3: 2.0, 4: 1.0}
# Steps tried around the scaled factor of kinds 18-20, nearest first.
SEARCH_STEPS = 60


def ease_levels(levels, wave_lists):
    for level in levels:
        eased = [(int(d[1]), parse_float(d[2]), set(int(k) for k in d[3:]))
                 for d in level.draft or [] if d[0] == 'ease']
        swaps = [(place(d[1]), int(d[2]), place(d[3]), int(d[4])) for d in level.draft or [] if d[0] == 'swapcounts']
        kind_swaps = [(place(d[1]), int(d[2]), place(d[3]), int(d[4]))
                      for d in level.draft or [] if d[0] == 'swapkinds']
        if not eased and not swaps and not kind_swaps:
            continue
        rows = [list(r) for r in wave_lists[level.number]]
        stated = stated_rows(level, rows)
        for wave, scale, kinds in eased:
            if wave in (1, level.waves) or not 0 < scale <= 1:
                raise SystemExit('level %d: cannot ease wave %d by %s' % (level.number, wave, scale))
            for path in (1, 2):
                group = [r for i, r in enumerate(rows) if r[0] == wave and r[1] == path and i not in stated
                         and (not kinds or r[2] in kinds)]
                if group:
                    ease_group(level, [r for r in rows if r[0] == wave and r[1] == path], group, scale)
        for swap in swaps:
            swap_counts(level, rows, stated_counts(level), *swap)
        for swap in kind_swaps:
            swap_kinds(level, rows, stated, *swap)
        wave_lists[level.number] = [tuple(r) for r in rows]


def stated_counts(level):
    """(wave, kind) of the entries whose count the description states."""
    return set((int(d[1]), int(d[3])) for d in level.draft or [] if d[0] == 'fix' and d[4] != '*')


def place(token):
    """WAVE, or WAVE:PATH for an entry of that path only."""
    wave, _, path = token.partition(':')
    return int(wave), int(path) if path else None


def swap_counts(level, rows, stated, place_a, kind_a, place_b, kind_b):
    """Trades the counts on every path that holds both entries, or of the
    entries on the paths named."""
    (wave_a, path_a), (wave_b, path_b) = place_a, place_b
    for kind, wave in ((kind_a, wave_a), (kind_b, wave_b)):
        if (wave, kind) in stated or kind == 35 or kind > 41 or level.small_per_wave:
            raise SystemExit('level %d: cannot trade the count of kind %d in wave %d' % (level.number, kind, wave))

    def entry(wave, path, kind):
        return next((r for r in rows if r[0] == wave and r[2] == kind and path in (None, r[1])), None)
    if path_a or path_b:
        pairs = [[entry(wave_a, path_a, kind_a), entry(wave_b, path_b, kind_b)]]
    else:
        pairs = [[entry(wave_a, path, kind_a), entry(wave_b, path, kind_b)] for path in (1, 2)]
    traded = False
    for pair in pairs:
        if None not in pair:
            pair[0][3], pair[1][3] = pair[1][3], pair[0][3]
            traded = True
    if not traded:
        raise SystemExit('level %d: no path holds kind %d in wave %d and kind %d in wave %d'
                         % (level.number, kind_a, wave_a, kind_b, wave_b))


def swap_kinds(level, rows, stated, place_a, kind_a, place_b, kind_b):
    """Trades the kinds of two entries of kinds 18-20 and 31-33 on every path
    that holds both, or on the paths named; each takes its new kind's factor
    in its wave."""
    (wave_a, path_a), (wave_b, path_b) = place_a, place_b

    def entry(wave, path, kind):
        return next((i for i, r in enumerate(rows) if r[0] == wave and r[2] == kind and path in (None, r[1])), None)
    if path_a or path_b:
        pairs = [(entry(wave_a, path_a, kind_a), entry(wave_b, path_b, kind_b))]
    else:
        pairs = [(entry(wave_a, path, kind_a), entry(wave_b, path, kind_b)) for path in (1, 2)]
    pairs = [pair for pair in pairs if None not in pair]
    if not pairs or kind_a == kind_b or not {kind_a, kind_b} <= set(PLAIN + SPECIAL):
        raise SystemExit('level %d: cannot trade kind %d in wave %d for kind %d in wave %d'
                         % (level.number, kind_a, wave_a, kind_b, wave_b))
    for a, b in pairs:
        if a in stated or b in stated:
            raise SystemExit('level %d: the description states the factor of kind %d in wave %d or of kind %d '
                             'in wave %d' % (level.number, kind_a, wave_a, kind_b, wave_b))
        factor_a, factor_b = factor_as_kind(rows, a, kind_b), factor_as_kind(rows, b, kind_a)
        rows[a][2], rows[a][4] = kind_b, factor_a
        rows[b][2], rows[b][4] = kind_a, factor_b


def stated_rows(level, rows):
    """Positions of entries whose factor the description states."""
    stated = set()
    fixed = [(int(d[1]), int(d[2]), int(d[3]), parse_float(d[5]))
             for d in level.draft or [] if d[0] == 'fix' and d[5] != '*']
    fixed += [(w, 1, k, f) for (w, k, c, f) in level.large]
    for i, (w, p, k, c, f) in enumerate(rows):
        if (w, p, k, f) in fixed or w in (1, level.waves):
            stated.add(i)
    return stated


def lower(value, scale, floor):
    """The value scaled down, whole if it was whole, else with hundredths."""
    if is_whole(value):
        return max(floor, float(round(value * scale)))
    eased = max(floor + 0.01, round(value * scale, 2))
    return eased if not is_whole(eased) else round(eased + 0.01, 2)


def near(value, plain, kind):
    return abs(value - plain * scale_of(kind)) <= 0.01 + 1e-4


def ease_group(level, wave_rows, group, scale):
    """Scales one wave and path's free entries, keeping their shape."""
    plain = [r for r in wave_rows if r[2] in PLAIN]
    lead = plain[0][4] if plain else None
    was_near = {id(r): lead is not None and r[2] in (31, 32, 33) and near(r[4], lead, r[2]) for r in group}
    mapped = {}
    for r in group:
        floor = LARGE_FLOOR[level.theme] if r[2] not in SMALL_KINDS else SPLIT_FLOOR if 21 <= r[2] <= 29 else SMALL_FLOOR
        if r[4] not in mapped:
            mapped[r[4]] = lower(r[4], scale, floor)
    if lead is None or plain[0] not in group:
        for r in group:
            r[4] = mapped[r[4]]
        return
    step = 1.0 if is_whole(lead) else 0.01
    for n in range(SEARCH_STEPS):
        offset = (n + 1) // 2 * step * (1 if n % 2 else -1)
        new_lead = round(mapped[lead] + offset, 2)
        if new_lead < SMALL_FLOOR or is_whole(new_lead) != is_whole(lead):
            continue
        trial = dict(mapped)
        trial[lead] = new_lead
        values = {}
        for r in group:
            if was_near[id(r)]:
                values[id(r)] = round(new_lead * scale_of(r[2]), 2)
            else:
                values[id(r)] = trial[r[4]]
        if all(is_whole(values[id(r)]) == is_whole(r[4]) and
               (r[2] not in (31, 32, 33) or near(values[id(r)], new_lead, r[2]) == was_near[id(r)])
               for r in group):
            for r in group:
                r[4] = values[id(r)]
            return
    raise SystemExit('level %d: wave %d cannot be eased by %s and keep its shape' % (level.number, group[0][0], scale))
