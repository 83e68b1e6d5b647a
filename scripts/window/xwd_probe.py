#!/usr/bin/env python3
"""Reads a window dump of xwd (ZPixmap, 24 or 32 bits a pixel, no colour map
needed) and prints or checks pixels, or writes it as a PNG.

  xwd_probe.py DUMP.xwd png OUT.png
  xwd_probe.py DUMP.xwd pixel X,Y ...             (window pixels, origin top left)
  xwd_probe.py DUMP.xwd expect X,Y #RRGGBB [TOL]   exits 1 when the colour differs
"""
import struct
import sys
import zlib


def read_xwd(path):
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 100:
        raise ValueError('not a window dump')
    fields = struct.unpack('>25I', data[:100])
    header_size, version, pixmap_format, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError('unsupported window dump')
    if width <= 0 or height <= 0 or width > 16384 or height > 16384:
        raise ValueError('bad size')
    start = header_size + ncolors * 12
    if start + bytes_per_line * height > len(data):
        raise ValueError('short window dump')
    step = bits_per_pixel // 8
    order = '<' if byte_order == 0 else '>'

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    shifts = [(m, shift(m)) for m in (red_mask, green_mask, blue_mask)]

    def pixel(x, y):
        if not (0 <= x < width and 0 <= y < height):
            raise ValueError('pixel %d,%d outside %dx%d' % (x, y, width, height))
        o = start + y * bytes_per_line + x * step
        raw = data[o:o + step] + (b'\0' if step == 3 else b'')
        value = struct.unpack(order + 'I', raw)[0]
        return tuple((value & m) >> s for m, s in shifts)

    return width, height, pixel


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(bytes(rows), 6)))
        f.write(chunk(b'IEND', b''))


def point(text):
    x, y = text.split(',')
    return int(x), int(y)


def main(args):
    if len(args) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    width, height, pixel = read_xwd(args[0])
    verb = args[1]
    if verb == 'png':
        write_png(args[2], width, height, pixel)
        return 0
    if verb == 'pixel':
        for text in args[2:]:
            print(text, '#%02x%02x%02x' % pixel(*point(text)))
        return 0
    if verb == 'expect' and len(args) >= 4:
        want = int(args[3].lstrip('#'), 16)
        want = ((want >> 16) & 255, (want >> 8) & 255, want & 255)
        tolerance = int(args[4]) if len(args) > 4 else 24
        seen = pixel(*point(args[2]))
        if all(abs(a - b) <= tolerance for a, b in zip(seen, want)):
            return 0
        print('pixel %s is #%02x%02x%02x, expected %s' % ((args[2],) + seen + (args[3],)), file=sys.stderr)
        return 1
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == '__main__':
    try:
        sys.exit(main(sys.argv[1:]))
    except (OSError, ValueError, struct.error) as failure:
        print('xwd_probe: %s' % failure, file=sys.stderr)
        sys.exit(2)
