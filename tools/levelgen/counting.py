"""Shares monsters among the entries of a drafted list: spread counts,
place the stated lowest and highest counts, and give a stated number of
entries one count."""
from descriptions import SMALL_KINDS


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


def fix_extremes(entries, cmin, cmax, level, per_wave):
    """Moves monsters between free entries until both count limits occur."""
    movable = [e for e in entries if not e.fixed and not e.locked and e.kind in SMALL_KINDS]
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


def force_count(entries, count, number, lo, hi, level):
    """Trades counts between the entries (same sum) until exactly `number`
    of them have `count`; those are then locked. The level's lowest and
    highest counts stay where they are."""
    entries = [e for e in entries if e.count not in (lo, hi) or e.count == count]
    def have():
        return [e for e in entries if e.count == count]
    while len(have()) < number:
        pair = next(((a, b) for a in entries if a.count != count for b in entries
                     if b is not a and b.count != count and lo <= a.count + b.count - count <= hi), None)
        if pair is None:
            raise SystemExit('level %d: cannot give %d entries count %d' % (level.number, number, count))
        a, b = pair
        a.count, b.count = count, a.count + b.count - count
    while len(have()) > number:
        a = have()[-1]
        b = next((b for b in entries if b.count not in (count, count - 1) and lo <= b.count + 1 <= hi
                  and b.count + 1 != count), None)
        if b is None or not lo <= count - 1:
            raise SystemExit('level %d: cannot keep %d entries of count %d' % (level.number, number, count))
        a.count, b.count = count - 1, b.count + 1
    for e in have():
        e.locked = True
