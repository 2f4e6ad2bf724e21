#!/usr/bin/env python3
"""Writes the hostile seeds of the png_image target into corpus/png_image/.

The system PNG library is not instrumented, so the fuzzer cannot find its way into these cases
by itself; as seeds they are replayed on every run. Run again after changing a case.
"""
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "png_image")
SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data, crc=None):
    body = kind + data
    value = zlib.crc32(body) & 0xFFFFFFFF if crc is None else crc
    return struct.pack(">I", len(data)) + body + struct.pack(">I", value)


def ihdr(width, height, depth=8, colour=0, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def rows(width, height, bytes_per_pixel=1, fill=b"\x80"):
    line = b"\x00" + fill * (width * bytes_per_pixel)
    return zlib.compress(line * height, 9)


def png(*chunks):
    return SIGNATURE + b"".join(chunks)


def small_gray():
    return [ihdr(4, 4), chunk(b"IDAT", rows(4, 4))]


def bomb(megabytes):
    return zlib.compress(b"\x00" * (megabytes << 20), 9)


def interlaced_zero_rows(width, height):
    # Adam7 passes of a 1-bit image, all zero: each pass row is a filter byte and its bits.
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
              (0, 1, 1, 2)]
    out = zlib.compressobj(9)
    data = b""
    for x0, y0, dx, dy in passes:
        pass_width = (width - x0 + dx - 1) // dx
        pass_height = (height - y0 + dy - 1) // dy
        if pass_width == 0 or pass_height == 0:
            continue
        line = b"\x00" * (1 + (pass_width + 7) // 8)
        for _ in range(pass_height):
            data += out.compress(line)
    return data + out.flush()


CASES = {
    "iccp_bomb.png": png(ihdr(4, 4), chunk(b"iCCP", b"profile\x00\x00" + bomb(64)),
                         *small_gray()[1:], chunk(b"IEND", b"")),
    "ztxt_bomb.png": png(ihdr(4, 4), chunk(b"zTXt", b"Comment\x00\x00" + bomb(64)),
                         *small_gray()[1:], chunk(b"IEND", b"")),
    "bad_crc.png": png(ihdr(4, 4), chunk(b"IDAT", rows(4, 4), crc=0x12345678),
                       chunk(b"IEND", b"")),
    "lying_ihdr.png": png(ihdr(16384, 16384), chunk(b"IDAT", rows(4, 4)), chunk(b"IEND", b"")),
    "two_ihdr.png": png(ihdr(4, 4), ihdr(4096, 4096), chunk(b"IDAT", rows(4, 4)),
                        chunk(b"IEND", b"")),
    "no_idat.png": png(ihdr(4, 4), chunk(b"IEND", b"")),
    "huge_chunk_length.png": png(ihdr(4, 4), struct.pack(">I", 0x7FFFFFFF) + b"IDAT" +
                                 rows(4, 4)),
    # At the decoder's pixel cap (64 Mi pixels), interlaced; and one row past it.
    "interlaced_at_cap.png": png(ihdr(16384, 4096, depth=1, interlace=1),
                                 chunk(b"IDAT", interlaced_zero_rows(16384, 4096)),
                                 chunk(b"IEND", b"")),
    "interlaced_past_cap.png": png(ihdr(16384, 4097, depth=1, interlace=1),
                                   chunk(b"IDAT", interlaced_zero_rows(16384, 8)),
                                   chunk(b"IEND", b"")),
    "bad_palette_index.png": png(ihdr(4, 4, depth=8, colour=3),
                                 chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00"),
                                 chunk(b"IDAT", rows(4, 4, fill=b"\xc8")), chunk(b"IEND", b"")),
}

if __name__ == "__main__":
    for name, data in CASES.items():
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(data)
        print(f"{name}: {len(data)} bytes")
