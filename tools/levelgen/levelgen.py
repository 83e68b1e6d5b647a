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
import os
import sys

from balance import balance_table
from descriptions import check_level, parse_file
from derived import draft_level
from easing import ease_levels
from output import write_summaries, write_theme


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
    ease_levels(all_levels, wave_lists)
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
