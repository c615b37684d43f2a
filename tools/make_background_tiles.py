#!/usr/bin/env python3
"""Writes the page tiles of resources/Backgrounds: small grey patterns of our
own design, drawn here so that they can be made again."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "resources", "Backgrounds")


def png(width, height, pixel):
    rows = b"".join(
        b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


TILES = {
    # Fine squared paper: a light line every 16 points.
    "grid": (16, 16, lambda x, y: (200, 210, 225) if x == 0 or y == 0 else (250, 250, 252)),
    # Dotted paper.
    "dots": (12, 12, lambda x, y: (190, 190, 190) if x == 6 and y == 6 else (252, 252, 250)),
}

if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    for name, (w, h, pixel) in TILES.items():
        with open(os.path.join(FOLDER, name + ".png"), "wb") as out:
            out.write(png(w, h, pixel))
        # The same tile for screens of twice the density.
        with open(os.path.join(FOLDER, name + "@2x.png"), "wb") as out:
            out.write(png(w * 2, h * 2, lambda x, y, p=pixel: p(x // 2, y // 2)))
