"""Brings the drafted wave lists of the whole table to the shape it states:
entries per kind, wave sizes, pairs of kinds 18-20 and their shared factors,
kind 31 beside them, the counts used most, whole factors and the multiples
of kinds 31-33.

Works on the entries the drafts left free (not stated, not in a level's first
or last wave) of levels no other level repeats, and only in ways every
per-level rule survives: a kind changes to another kind the level already
sends, its factor following the wave's base; an entry moves to another wave
of its path; two counts of one wave (theme 1) or one path trade for two of
the same sum; a factor gains or loses its hundredths, or moves to or off the
stated multiple, where the level states no number of such factors.
"""
from collections import Counter

PLAIN = (18, 19, 20)
SPECIAL = (31, 32, 33)
SPLIT = (21, 23, 25, 27, 29)
LARGE = tuple(range(36, 42))

STATED_KINDS = {18: 436, 19: 429, 20: 424, 21: 21, 23: 14, 25: 8, 27: 16, 29: 4, 31: 335, 32: 343,
                33: 283, 35: 34, 36: 73, 37: 55, 38: 51, 39: 83, 40: 78, 41: 38}
STATED_COUNTS = {5: 981, 10: 309, 6: 242, 4: 238, 1: 234, 2: 209, 8: 208}
STATED_ENTRIES = 2740
STATED_WHOLE = 1893
# Drafted large kinds stand at their wave's base factor divided by this.
LARGE_FACTOR_DIVISOR = 25.0
# Highest factor of kinds 35-41 in each theme.
LARGE_FACTOR_CAP = {1: 60, 2: 82, 3: 200, 4: 200}
# Waves (and paths) with two or more entries of kinds 18-20, and entries of
# kinds 31 and 32-33 within 0.01 of 1.2 and 0.7 times their wave's kinds 18-20.
STATED_PLAIN_PAIRS = 376
# Waves holding two, three and more than three entries.
STATED_WAVE_SIZES = {2: 733, 3: 245, 4: 94}
STATED_SHARING = 317
STATED_NEAR_RATIO = {31: 53, 32: 61}
# Entries of kind 31 in a wave (and path) with kinds 18-20.
STATED_31_BESIDE_PLAIN = 176
# Levels whose lists repeat, or are repeated by, another level's.
TIED_LEVELS = {4, 15, 26, 51, 53, 57, 58, 63}
# Levels whose kinds 18-20 of one wave and path share one factor.
SHARING_LEVELS = {4, 6, 7, 10, 15, 17, 19, 20, 22, 24, 29, 30} | set(range(31, 51))
# Draft lines that tie factors to a formula the balancer must not disturb.
FORMULA_LINES = {'pattern', 'decimals', 'scaled', 'hundredths', 'shared-flying'}
# Theme-3 waves where one kind stands twice, as (level, wave, kind); no
# other wave of that theme repeats a kind on one path.
STATED_TWINS = {(33, 2, 32), (35, 24, 33), (39, 20, 18), (39, 21, 32), (47, 20, 33), (50, 1, 18)}
# Levels whose factors are all whole numbers.
ALL_WHOLE = {15} | set(range(31, 51))


def scale_of(kind):
    return 1.2 if kind == 31 else 0.7 if kind in (32, 33) else 1.0


def kind_class(kind):
    for group in (PLAIN, (32, 33), LARGE):
        if kind in group:
            return group
    return (kind,)


def is_whole(value):
    return value == int(value)


def wave_base(rows, index):
    """Factor of kinds 18-20 in the entry's wave and path, else its own base."""
    w, p, k, _, f = rows[index]
    for i, r in enumerate(rows):
        if i != index and r[0] == w and r[1] == p and r[2] in PLAIN:
            return r[4], True
    return f / scale_of(k), False


def factor_as_kind(rows, index, kind):
    """The entry's factor were it of that kind: its wave's base times the
    kind's multiple, whole if the old factor was whole, else with hundredths."""
    old = rows[index][4]
    base, shared = wave_base(rows, index)
    if kind in PLAIN and shared:
        value = base
    else:
        value = base * scale_of(kind)
        value = float(round(value)) if is_whole(old) else round(value, 2)
        if not is_whole(old) and is_whole(value):
            value = round(value + 0.01, 2)
    if kind in SPLIT:
        value = max(value, 20.0)
    return value


class LevelView:
    """One level's rows and what may change in them."""

    def __init__(self, level, rows):
        self.level = level
        self.number = level.number
        self.rows = rows
        self.kinds = set(int(k) for k in level.expect['kinds'].split(','))
        self.lo, self.hi = (int(v) for v in level.expect['counts'].split('-'))
        lines = set(d[0] for d in level.draft or [])
        self.formula = bool(lines & FORMULA_LINES)
        self.stated_nonwhole = level.nonwhole is not None
        self.per_wave = bool(level.small_per_wave)
        # Kinds that split and whose waves the description states.
        # Entries may move between waves of one path where nothing ties the
        # waves' sizes or the list's positions.
        self.movable = not self.per_wave and not level.strays and not self.formula and \
            not any(d[0] in ('sizes', 'fixcount', 'alone', 'poskind') for d in level.draft or [])
        self.pinned = set(int(d[3]) for d in level.draft or [] if d[0] == 'fix') & set(SPLIT)
        # The gate cycle bonus reads the kind at position W + 1.
        self.gate_row = rows[level.waves] if int(level.columns[8]) == 1 else None
        self.free_rows = set(id(rows[i]) for i in level.free if rows[i] is not self.gate_row)

    @property
    def free(self):
        return [i for i, r in enumerate(self.rows) if id(r) in self.free_rows]

    def count_of(self, kind):
        return sum(1 for r in self.rows if r[2] == kind)

    def plain_in(self, wave, path):
        return [r for r in self.rows if r[0] == wave and r[1] == path and r[2] in PLAIN]

    def wave_base(self, index):
        return wave_base(self.rows, index)

    def new_factor(self, index, kind):
        return factor_as_kind(self.rows, index, kind)

    def change_kind(self, index, kind):
        """Gives the entry another kind, if every rule of the level survives."""
        row = self.rows[index]
        old = row[2]
        if kind not in self.kinds or self.count_of(old) < 2 or old in (35,) or old > 41:
            return False
        if kind in self.pinned or old in self.pinned:
            return False
        if kind_class(old) == kind_class(kind):
            if self.number == 47 and 32 in (old, kind):
                return False  # its kind 32 follows a stated multiple
            factor = row[4]
        elif old in LARGE:
            # A large group turns small only beside another large group, so
            # that its wave stays a wave of large kinds.
            w, p = row[0], row[1]
            beside = [r for i, r in enumerate(self.rows) if i != index and r[0] == w and r[1] == p]
            smalls = [r for r in beside if 18 <= r[2] <= 33]
            if self.formula or self.per_wave or self.level.large or kind not in PLAIN + SPECIAL or not smalls or \
                    not any(r[2] > 34 for r in beside) or not self.lo <= row[3] <= self.hi:
                return False
            plain = [r for r in smalls if r[2] in PLAIN]
            base = plain[0][4] if plain else smalls[0][4] / scale_of(smalls[0][2])
            factor = base if kind in PLAIN and plain else float(round(base * scale_of(kind)))
            if self.stated_nonwhole and not is_whole(factor):
                return False
        elif kind in LARGE:
            # A small group turns large only in a wave that already holds one.
            w, p = row[0], row[1]
            beside = [r for i, r in enumerate(self.rows) if i != index and r[0] == w and r[1] == p]
            if self.formula or self.per_wave or self.level.large or old not in PLAIN + SPECIAL or row[3] > 5 \
                    or not any(r[2] in LARGE for r in beside):
                return False
            base, _ = self.wave_base(index)
            factor = float(min(LARGE_FACTOR_CAP[self.level.theme], max(2, round(base / LARGE_FACTOR_DIVISOR))))
            if self.stated_nonwhole and not is_whole(row[4]):
                return False
        else:
            if self.formula or old not in PLAIN + SPECIAL + SPLIT or kind not in PLAIN + SPECIAL + SPLIT:
                return False
            factor = self.new_factor(index, kind)
            if self.stated_nonwhole and is_whole(factor) != is_whole(row[4]):
                return False
        row[2], row[4] = kind, factor
        return True


def all_rows(views, others):
    return [r for v in views.values() for r in v.rows] + others


def balance_kinds(views, others):
    while True:
        have = Counter(r[2] for r in all_rows(views, others))
        over = sorted((k for k in STATED_KINDS if have[k] > STATED_KINDS[k]),
                      key=lambda k: (STATED_KINDS[k] - have[k], k))
        under = sorted((k for k in STATED_KINDS if have[k] < STATED_KINDS[k]),
                       key=lambda k: (have[k] - STATED_KINDS[k], k))
        if not any(try_kind(views, k, j) for k in over for j in under) and \
                not any(try_chain(views, k, j) for k in over for j in under):
            return


def snapshot(views):
    return [(v, list(v.rows), [(r, list(r)) for r in v.rows]) for v in views.values()]


def restore(saved):
    for view, order, values in saved:
        view.rows[:] = order
        for row, value in values:
            row[:] = value


def try_chain(views, old, new):
    """Old kind to new through a third kind that ends where it started."""
    for middle in sorted(STATED_KINDS):
        if middle in (old, new):
            continue
        saved = snapshot(views)
        if try_kind(views, middle, new) and try_kind(views, old, middle):
            return True
        restore(saved)
    return False


def try_kind(views, old, new):
    # The level with the most entries of the old kind gives one up first.
    for view in sorted(views.values(), key=lambda v: (-v.count_of(old), v.number)):
        for i in view.free:
            if view.rows[i][2] == old and view.change_kind(i, new):
                return True
    return False


def count_deviation(hist):
    others = sum(n for c, n in hist.items() if c not in STATED_COUNTS)
    stated_others = STATED_ENTRIES - sum(STATED_COUNTS.values())
    return sum(abs(hist[c] - n) for c, n in STATED_COUNTS.items()) + abs(others - stated_others)


def trade_groups(view):
    """Free entries of kinds 18-33 whose counts may trade with each other."""
    groups = {}
    for i in view.free:
        w, p, k = view.rows[i][:3]
        if 18 <= k <= 33:
            groups.setdefault((w, p) if view.per_wave else p, []).append(i)
    return list(groups.values())


def keeps_limits(view, changes):
    counts = [r[3] for r in view.rows]
    for i, c in changes:
        counts[i] = c
    return min(counts) == view.lo and max(counts) == view.hi


def balance_counts(views, others):
    trades = [((a, b), (c, a + b - c)) for a in range(1, 16) for b in range(a, 16)
              for c in range(1, a + b) if c <= a + b - c and (c, a + b - c) != (a, b)]
    while True:
        hist = Counter(r[3] for r in all_rows(views, others))
        now = count_deviation(hist)
        gains = []
        for before, after in trades:
            trial = hist.copy()
            for c in before:
                trial[c] -= 1
            for c in after:
                trial[c] += 1
            gain = now - count_deviation(trial)
            if gain > 0:
                gains.append((-gain, before, after))
        if not any(try_trade(views, before, after) for _, before, after in sorted(gains)):
            return


def try_trade(views, before, after):
    for view in views.values():
        if not all(view.lo <= c <= view.hi for c in after):
            continue
        for group in trade_groups(view):
            first = next((i for i in group if view.rows[i][3] == before[0]), None)
            second = next((i for i in group if i != first and view.rows[i][3] == before[1]), None)
            if first is None or second is None:
                continue
            changes = [(first, after[0]), (second, after[1])]
            if keeps_limits(view, changes):
                for i, c in changes:
                    view.rows[i][3] = c
                return True
    return False


def rising_counts(views):
    """Along each path the larger groups come first, while the factors are low."""
    for view in views.values():
        if view.per_wave:
            continue
        for group in trade_groups(view):
            for i, c in zip(group, sorted((view.rows[i][3] for i in group), reverse=True)):
                view.rows[i][3] = c


def balance_whole(views, others):
    whole = sum(1 for r in all_rows(views, others) if is_whole(r[4]))
    need = whole - STATED_WHOLE
    open_views = [v for v in views.values()
                  if not v.stated_nonwhole and not v.formula and v.number not in ALL_WHOLE]
    # Kinds 31-33 carry no shared factor, so they change one by one; those at
    # the stated multiple of their wave's factor keep it.
    candidates = [(i % 7, v.number, i, v) for v in open_views for i in v.free
                  if v.rows[i][2] in SPECIAL and not near_ratio(v, v.rows[i])]
    serial = 0
    for _, _, i, view in sorted(candidates, key=lambda c: c[:3]):
        if need == 0:
            return
        row = view.rows[i]
        if need > 0 and is_whole(row[4]):
            serial += 1
            row[4] = round(row[4] + 0.01 * ((serial * 37) % 98 + 1), 2)
            need -= 1
        elif need < 0 and not is_whole(row[4]) and round(row[4]) >= 1:
            row[4] = float(round(row[4]))
            need += 1


def balance_table(levels, wave_lists):
    views = {}
    others = {}
    for level in levels:
        if level.free and level.number not in TIED_LEVELS:
            views[level.number] = LevelView(level, [list(r) for r in wave_lists[level.number]])
        else:
            others[level.number] = list(wave_lists[level.number])
    rest = [r for rows in others.values() for r in rows]
    balance_kinds(views, rest)
    balance_wave_sizes(views, others)
    balance_plain_pairs(views, others)
    balance_31_beside_plain(views, others)
    balance_counts(views, rest)
    rising_counts(views)
    balance_sharing(views, others)
    balance_whole(views, rest)
    balance_ratios(views, others)
    separate_twins(views)
    for number, view in views.items():
        wave_lists[number] = [tuple(r) for r in view.rows]


def plain_groups(views, others):
    groups = Counter()
    for number, rows in list(others.items()) + [(n, v.rows) for n, v in views.items()]:
        for r in rows:
            if r[2] in PLAIN:
                groups[(number, r[0], r[1])] += 1
    return groups


def balance_plain_pairs(views, others):
    """Trades a kind 31-33 entry beside a lone entry of kinds 18-20 for a lone
    entry of kinds 18-20 elsewhere, so that the first wave holds a pair."""
    need = STATED_PLAIN_PAIRS - sum(1 for n in plain_groups(views, others).values() if n >= 2)
    while need > 0 and pair_once(views):
        need -= 1


def pair_once(views):
    for a in views.values():
        for i in a.free:
            row = a.rows[i]
            if row[2] not in SPECIAL or len(a.plain_in(row[0], row[1])) != 1:
                continue
            for b in views.values():
                for j in b.free:
                    other = b.rows[j]
                    if other[2] not in PLAIN or len(b.plain_in(other[0], other[1])) == 2 or \
                            (b is a and other[:2] == row[:2]):
                        continue
                    special, plain = row[2], other[2]
                    saved = (list(row), list(other))
                    if a.change_kind(i, plain):
                        if b.change_kind(j, special):
                            return True
                        row[:] = saved[0]
    return False


def near(rows, row):
    plain = [r for r in rows if r[0] == row[0] and r[1] == row[1] and r[2] in PLAIN]
    return bool(plain) and abs(row[4] - plain[0][4] * scale_of(row[2])) <= 0.01 + 1e-4


def near_ratio(view, row):
    return near(view.rows, row)


def balance_ratios(views, others):
    """Sets kinds 31-33 to the exact multiple of their wave's kinds 18-20
    until as many stand there as stated."""
    lists = list(others.values()) + [v.rows for v in views.values()]
    for kinds, stated in ((31,), STATED_NEAR_RATIO[31]), ((32, 33), STATED_NEAR_RATIO[32]):
        have = sum(1 for rows in lists for r in rows if r[2] in kinds and near(rows, r))
        for view in views.values():
            if view.formula:
                continue
            for i in view.free:
                r = view.rows[i]
                plain = view.plain_in(r[0], r[1])
                if r[2] not in kinds or not plain:
                    continue
                if have > stated and near_ratio(view, r):
                    r[4] += 1.0
                    have -= 1
                elif have < stated and not near_ratio(view, r):
                    factor = round(plain[0][4] * scale_of(r[2]), 2)
                    if is_whole(factor) == is_whole(r[4]):
                        r[4] = factor
                        have += 1


def balance_sharing(views, others):
    """Moves apart the factors of kinds 18-20 in waves (and paths) free to
    differ until as many share one factor as stated."""
    lists = list(others.values()) + [v.rows for v in views.values()]
    have = 0
    for rows in lists:
        groups = {}
        for r in rows:
            if r[2] in PLAIN:
                groups.setdefault((r[0], r[1]), []).append(r[4])
        have += sum(1 for g in groups.values() if len(g) >= 2 and len(set(g)) == 1)
    for view in views.values():
        if view.formula or view.number in SHARING_LEVELS:
            continue
        for i in view.free:
            r = view.rows[i]
            plain = view.plain_in(r[0], r[1])
            if have <= STATED_SHARING or r[2] not in PLAIN or len(plain) < 2 or \
                    len(set(x[4] for x in plain)) != 1 or r is not plain[-1]:
                continue
            r[4] += 1.0
            have -= 1


def size_histogram(views, others):
    sizes = Counter()
    for rows in list(others.values()) + [v.rows for v in views.values()]:
        for n in Counter(r[0] for r in rows).values():
            sizes[min(n, 4)] += 1
    return sizes


def balance_wave_sizes(views, others):
    """Moves a free entry from one wave of three to another, so that one wave
    holds two and the other four, until the table has as many of each as stated."""
    while True:
        sizes = size_histogram(views, others)
        if sizes[3] - STATED_WAVE_SIZES[3] < 2 or sizes[2] >= STATED_WAVE_SIZES[2] or \
                sizes[4] >= STATED_WAVE_SIZES[4]:
            return
        if not any(move_once(view) for view in views.values() if view.movable):
            return


def move_once(view):
    per_wave = Counter(r[0] for r in view.rows)
    last = view.level.waves
    for i in view.free:
        row = view.rows[i]
        w, p, k = row[0], row[1], row[2]
        alone_on_path = sum(1 for r in view.rows if r[0] == w and r[1] == p) == 1
        if per_wave[w] != 3 or not 18 <= k <= 33 or alone_on_path:
            continue
        for target in sorted(t for t in per_wave if per_wave[t] == 3 and t not in (1, w, last)):
            beside = [r for r in view.rows if r[0] == target and r[1] == p]
            smalls = [r for r in beside if 18 <= r[2] <= 33]
            if not smalls or any(r[2] == k for r in beside):
                continue
            plain = [r for r in smalls if r[2] in PLAIN]
            if k in PLAIN and plain:
                factor = plain[0][4]
            else:
                base = plain[0][4] if plain else smalls[0][4] / scale_of(smalls[0][2])
                factor = max(base * scale_of(k), 20.0) if k in SPLIT else base * scale_of(k)
                factor = float(round(factor)) if is_whole(row[4]) else round(factor, 2)
            if is_whole(factor) != is_whole(row[4]):
                continue
            view.rows.remove(row)
            place = max(j for j, r in enumerate(view.rows) if r[0] == target and r[1] == p and 18 <= r[2] <= 33)
            row[0], row[4] = target, factor
            view.rows.insert(place + 1, row)
            return True
    return False


def count_31_beside_plain(views, others):
    total = 0
    for rows in list(others.values()) + [v.rows for v in views.values()]:
        plain = set((r[0], r[1]) for r in rows if r[2] in PLAIN)
        total += sum(1 for r in rows if r[2] == 31 and (r[0], r[1]) in plain)
    return total


def balance_31_beside_plain(views, others):
    """Trades kind 31 beside two or more entries of kinds 18-20 for the lone
    entry of kinds 18-20 of a wave without kinds 32-33, keeping every total."""
    need = count_31_beside_plain(views, others) - STATED_31_BESIDE_PLAIN
    while need > 0 and lone_31_once(views):
        need -= 1


def lone_31_once(views):
    for a in views.values():
        for i in a.free:
            row = a.rows[i]
            if row[2] != 31 or len(a.plain_in(row[0], row[1])) < 2:
                continue
            for b in views.values():
                for j in b.free:
                    other = b.rows[j]
                    wave = [r for r in b.rows if r[0] == other[0] and r[1] == other[1]]
                    last_plain = max(r[0] for r in b.rows if r[2] in PLAIN)
                    if other[2] not in PLAIN or sum(1 for r in wave if r[2] in PLAIN) != 1 or \
                            any(r[2] in (31, 32, 33) for r in wave) or other[0] == last_plain:
                        continue
                    saved = snapshot(views)
                    if a.change_kind(i, other[2]) and b.change_kind(j, 31):
                        return True
                    restore(saved)
    return False


def kinds_in(view, wave, path, besides=None):
    return set(r[2] for i, r in enumerate(view.rows) if r[0] == wave and r[1] == path and i != besides)


def twins(view):
    """Free positions whose kind already stands in their wave and path."""
    groups = {}
    for i, r in enumerate(view.rows):
        if (view.number, r[0], r[2]) not in STATED_TWINS:
            groups.setdefault(tuple(r[:3]), []).append(i)
    found = []
    for group in groups.values():
        free = [i for i in group if id(view.rows[i]) in view.free_rows]
        # One of the group stays; a fixed one if there is one.
        found.extend(free[1:] if len(free) == len(group) else free)
    return sorted(found)


def give_back(views, taken, given, skip):
    """Another free entry of the given kind turns to the taken one, so that
    the table keeps its entries per kind."""
    for view in sorted(views.values(), key=lambda v: (v.level.theme == 3, v.number)):
        for j in view.free:
            row = view.rows[j]
            if row is skip or row[2] != given or taken in kinds_in(view, row[0], row[1], j):
                continue
            if view.change_kind(j, taken):
                return True
    return False


def separate_twins(views):
    for view in views.values():
        if view.level.theme != 3:
            continue
        for i in twins(view):
            w, p, k = view.rows[i][:3]
            choices = sorted(view.kinds - kinds_in(view, w, p), key=lambda j: (kind_class(j) != kind_class(k), j))
            for kind in choices:
                saved = snapshot(views)
                if view.change_kind(i, kind) and give_back(views, k, kind, view.rows[i]):
                    break
                restore(saved)
