"""Easing a wave lowers its factors and keeps what the table counts of them."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tools', 'levelgen'))

from descriptions import Level  # noqa: E402
from easing import ease_levels  # noqa: E402


def level_with(draft, waves=4, number=40):
    level = Level(number)
    level.columns = [str(waves)] + ['0'] * 9
    level.draft = [line.split() for line in draft]
    return level


def ease(rows, draft, waves=4):
    level = level_with(draft, waves)
    lists = {level.number: rows}
    ease_levels([level], lists)
    return lists[level.number]


class EasingTest(unittest.TestCase):
    def test_wave_keeps_its_shape(self):
        rows = [(1, 1, 18, 5, 10.0),
                (2, 1, 18, 5, 300.0), (2, 1, 19, 5, 300.0),  # shared factor
                (2, 1, 31, 5, 360.0),                         # 1.2 times the wave's kinds 18-20
                (2, 1, 32, 5, 250.37),                        # off the multiple, with hundredths
                (2, 1, 36, 2, 12.0),
                (3, 1, 20, 5, 500.0), (4, 1, 35, 1, 9.0)]
        out = ease(rows, ['ease 2 0.5'])
        wave = [r for r in out if r[0] == 2]
        plain, special, flying, large = wave[0][4], wave[2][4], wave[3][4], wave[4][4]
        self.assertEqual(wave[0][4], wave[1][4])
        self.assertLess(plain, 300.0)
        self.assertEqual(plain, int(plain))
        self.assertLessEqual(abs(special - plain * 1.2), 0.01 + 1e-4)
        self.assertNotEqual(flying, int(flying))
        self.assertGreater(abs(flying - plain * 0.7), 0.01)
        self.assertEqual(large, 6.0)
        self.assertEqual([r for r in out if r[0] != 2], [r for r in rows if r[0] != 2])
        self.assertEqual([r[:4] for r in out], [r[:4] for r in rows])

    def test_named_kinds_and_stated_entries_stay(self):
        rows = [(1, 1, 18, 5, 10.0), (2, 1, 18, 5, 300.0), (2, 1, 36, 2, 12.0), (2, 1, 37, 1, 20.0),
                (3, 1, 38, 1, 8.0)]
        out = ease(rows, ['fix 2 1 37 1 20', 'ease 2 0.5 36 37'], waves=3)
        self.assertEqual(out[1][4], 300.0)
        self.assertEqual(out[2][4], 6.0)
        self.assertEqual(out[3][4], 20.0)

    def test_large_factors_stop_at_the_theme_floor(self):
        rows = [(1, 1, 18, 5, 10.0), (2, 1, 39, 2, 3.0), (3, 1, 38, 1, 8.0)]
        self.assertEqual(ease(rows, ['ease 2 0.1'], waves=3)[1][4], 2.0)

    def test_first_and_last_waves_and_bad_scales_are_refused(self):
        rows = [(1, 1, 18, 5, 10.0), (2, 1, 18, 5, 300.0), (3, 1, 38, 1, 8.0)]
        for line in ('ease 1 0.5', 'ease 3 0.5', 'ease 2 1.5', 'ease 2 0'):
            with self.assertRaises(SystemExit, msg=line):
                ease(list(rows), [line], waves=3)

    def test_counts_trade_on_each_path_but_stated_ones_stay(self):
        rows = [(1, 1, 18, 5, 10.0), (1, 2, 18, 5, 10.0),
                (2, 1, 37, 1, 3.0), (2, 2, 38, 1, 3.0),
                (3, 1, 21, 4, 520.0), (3, 2, 27, 4, 520.0), (3, 1, 35, 3, 2.0)]
        out = ease(rows, ['swapcounts 3 21 2 37', 'swapcounts 3 27 2 38'], waves=3)
        self.assertEqual([r[3] for r in out], [5, 5, 4, 4, 1, 1, 3])
        across = ease(rows, ['swapcounts 2:1 37 1:2 18'], waves=3)
        self.assertEqual([r[3] for r in across], [5, 1, 5, 1, 4, 4, 3])
        # Kind 35, a pair no path holds, and a count the description states.
        for draft in (['swapcounts 3 35 2 37'], ['swapcounts 3 21 2 38'],
                      ['fix 2 1 37 1 3', 'swapcounts 3 21 2 37']):
            with self.assertRaises(SystemExit, msg=draft[-1]):
                ease(list(rows), draft, waves=3)


if __name__ == '__main__':
    unittest.main()
