"""Reads the per-level descriptions (levels/theme<N>.txt) into Level objects."""

# Monster kinds below the large ones: the common, flying and splitting kinds.
SMALL_KINDS = set(range(18, 34))


def theme_of(level):
    return 1 if level <= 15 else 2 if level <= 30 else 3 if level <= 50 else 4


def parse_float(text):
    return float(text)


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
