"""Drafts of levels derived from others: two-path levels whose path 2
repeats path 1, and levels that repeat another level's kinds and counts."""
import copy
import math

from descriptions import SMALL_KINDS, parse_float
from drafting import draft_plain, kind_scale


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
        elif d[0] == 'swapkinds':
            pass  # read by ease_levels; the level it copies trades the same kinds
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
            # No factor below the first wave's.
            e[4] = float(max(f_first, round(base * kind_scale(e[2])))) if e[2] in SMALL_KINDS else float(4 + e[0])
    for w, (_, items) in ((1, level.first), (W, level.last)):
        for _, k, f in items:
            for e in out:
                if e[0] == w and (e[2] == k or (k == 0 and e[2] in SMALL_KINDS)):
                    e[4] = f
    result = [tuple(e) for e in out]
    for pos, entry in sorted(inserts):
        result.insert(pos - 1, entry)
    return result
