"""Choices that steer drafted lists towards the shape of the whole table:
which kind a free entry takes, how counts are traded, and the shares of
each. The drafts are deterministic: every share is taken in turn, in level
order, never at random."""


# Elsewhere than in the levels whose factors are all whole a share of the
# free entries gets hundredths, unless the level states their number.
NONWHOLE_SHARE = 0.545
# Share of the levels of stated monsters per wave that spread their entries
# evenly over the waves.
EVEN_WAVES_SHARE = 0.5
# Share of the open large waves that get a third large group.
THIRD_LARGE_SHARE = 0.35
# Share of the waves opened by kinds 32-33 whose next entry is one of them too.
FLYER_WAVE_SHARE = 0.6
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
# The same for the extra groups of large monsters.
LARGE_SHARES = {36: 0.22, 37: 0.19, 38: 0.08, 39: 0.33, 40: 0.17, 41: 0.05}

# Pairs of counts traded for pairs of the same sum, and the share of the
# chances each trade takes: the table favours 8 and 2, 4 and 10 over runs of 5.
COUNT_TRADES = [((7, 5), (8, 4), 1.0), ((7, 7), (8, 6), 0.3), ((7, 7), (10, 4), 0.25), ((6, 6), (8, 4), 0.2),
                ((6, 6), (10, 2), 0.04), ((5, 5), (8, 2), 0.13), ((5, 5), (4, 6), 0.04), ((4, 4), (2, 6), 0.08)]

# Running state over the levels drafted so far: choices made per kind (and
# named counters), the choices each kind could expect by its share, and the
# credit of each share taken in turn.
drafted_kinds = {}
expected = {}
trade_credit = {}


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
