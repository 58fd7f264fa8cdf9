#!/usr/bin/env python3
"""Writes the control's built-in GIF resources. Run again after changing a picture:
    python3 animation/resources/make_gifs.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def lzw(pixels, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = []  # (code, width)
    size = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    codes.append((clear, size))
    current = (pixels[0],)
    for p in pixels[1:]:
        candidate = current + (p,)
        if candidate in table:
            current = candidate
            continue
        codes.append((table[current], size))
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            codes.append((clear, size))
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_code_size + 1
        current = (p,)
    codes.append((table[current], size))
    codes.append((end, size))
    out, acc, bits = bytearray(), 0, 0
    for code, width in codes:
        acc |= code << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return bytes(out + b"\x00")


def gif(width, height, palette, frames, loops=0):
    bits = max(1, (len(palette) - 1).bit_length())
    table = b"".join(bytes(c) for c in palette) + b"\x00\x00\x00" * ((1 << bits) - len(palette))
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80 | (bits - 1), 0, 0) + table)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", loops) + b"\x00"
    for delay, disposal, transparent, pixels in frames:
        flags = (disposal << 2) | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + struct.pack("<BHB", flags, delay, transparent or 0) + b"\x00"
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        code_size = max(2, bits)
        out += bytes([code_size]) + sub_blocks(lzw(pixels, code_size))
    return bytes(out + b"\x3b")


def spinner():
    """Eight dots on a ring; one bright dot runs round it."""
    size, steps = 32, 8
    palette = [(255, 255, 255), (200, 200, 210), (30, 110, 200)]
    frames = []
    for step in range(steps):
        pixels = []
        for y in range(size):
            for x in range(size):
                colour = 0
                for dot in range(steps):
                    a = 2 * math.pi * dot / steps
                    cx, cy = 16 + 10 * math.cos(a), 16 + 10 * math.sin(a)
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 9:
                        colour = 2 if dot == step else 1
                pixels.append(colour)
        frames.append((8, 2, 0, pixels))
    return gif(size, size, palette, frames)


def leaf():
    """A single still picture: a green leaf on a light background."""
    w, h = 24, 16
    palette = [(245, 245, 235), (60, 150, 60), (30, 90, 30), (0, 0, 0)]
    pixels = []
    for y in range(h):
        for x in range(w):
            u, v = (x - 12) / 10, (y - 8) / 6
            inside = u * u + v * v <= 1
            pixels.append(2 if inside and y == 8 else 1 if inside else 0)
    return gif(w, h, palette, [(0, 1, None, pixels)])


if __name__ == "__main__":
    for name, data in (("spinner.gif", spinner()), ("leaf.gif", leaf())):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
