#!/usr/bin/env python3
"""Checks pixels of a PNG written by the program: png_probe.py FILE X,Y=R,G,B[~TOL] ...

Reads 8-bit RGB or RGBA PNGs with the standard library only, so the check does not share code with
the writer it checks.
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: unsupported PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def main():
    path, probes = sys.argv[1], sys.argv[2:]
    width, height, channels, rows = read_png(path)
    failed = False
    for probe in probes:
        where, want = probe.split("=")
        tol = 12
        if "~" in want:
            want, tol = want.split("~")
            tol = int(tol)
        x, y = (int(v) for v in where.split(","))
        expected = [int(v) for v in want.split(",")]
        got = list(rows[y][x * channels:x * channels + 3])
        if any(abs(g - e) > tol for g, e in zip(got, expected)):
            print(f"pixel {x},{y}: got {got}, expected {expected} ±{tol}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
