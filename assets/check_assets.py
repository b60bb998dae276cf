#!/usr/bin/python3
"""Fails the build when the staged card images or sounds are not what the
programs load, or when a fanned card could not be told from another.

Usage: check_assets.py STAGE_DIR --widths NN... --designs NAME... --backs NAME...

Every folder of STAGE_DIR/karten except ruecken is a card set NN<design> and
must hold all 54 of its images; each set needs its back ruecken/NN<design>.bmp;
every image under karten must be a 24-bit uncompressed BMP of NN x NN*3/2
pixels. Every width and design given must be there as a set, every back name
given as ruecken/NN<back>.bmp.

A fan shows only a strip of one unit (u = NN / 4) of a card that another
covers: its top, when the fan grows down, or its left side, when it grows
right. In each such strip the index of each face must have ink and differ
from that of every other value of its suit and of every other suit of its
value, so that a fanned card can always be read.

Both sounds must be Ogg Vorbis streams."""
import argparse
import os
import sys

SUITS = ("herz", "kreuz", "karo", "pik")
VALUES = range(2, 15)


def set_files():
    return ["leer.bmp", "joker.bmp"] + ["%s%02d.bmp" % (s, v) for s in SUITS for v in VALUES]


def read_bmp(path):
    """(data, problem): the file's bytes, and None when it is a 24-bit
    uncompressed BMP, else why not."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[0:2] != b"BM":
        return data, "not a BMP file"
    if word(data, 14) != 40 or word(data, 26, 2) != 1 or word(data, 28, 2) != 24 or word(data, 30) != 0:
        return data, "not an uncompressed 24-bit BMP"
    return data, None


def word(data, offset, size=4):
    return int.from_bytes(data[offset:offset + size], "little", signed=True)


def bmp_problem(path, width, height):
    """None when path is a 24-bit uncompressed BMP of width x height, else why not."""
    data, problem = read_bmp(path)
    if problem:
        return problem
    if (word(data, 18), abs(word(data, 22))) != (width, height):
        return "%dx%d instead of %dx%d" % (word(data, 18), abs(word(data, 22)), width, height)
    if len(data) < word(data, 10) + ((width * 3 + 3) & ~3) * height:
        return "pixel data cut short"
    return None


def card_width(name):
    if len(name) < 3 or not name[:2].isdigit() or int(name[:2]) % 4:
        return None
    return int(name[:2])


def check_image(path, name, problems):
    width = card_width(name)
    if width is None:
        problems.append(path + ": the name does not begin with a card width")
        return False
    problem = bmp_problem(path, width, width * 3 // 2)
    if problem:
        problems.append(path + ": " + problem)
    return problem is None


def pixels(path, box):
    """The colour bytes of the rectangle box (x0, y0, x1, y1) of a 24-bit BMP,
    row by row from the top."""
    x0, y0, x1, y1 = box
    with open(path, "rb") as f:
        data = f.read()
    height, start = word(data, 22), word(data, 10)
    row_size = (word(data, 18) * 3 + 3) & ~3
    rows = []
    for y in range(y0, y1):
        stored = height - 1 - y if height > 0 else y
        rows.append(data[start + stored * row_size + 3 * x0:start + stored * row_size + 3 * x1])
    return b"".join(rows)


def ink(strip):
    """How many pixels' worth of the strip is darker than paper: a channel
    below half counts a third of a pixel (red print is dark in two of three)."""
    return sum(strip.translate(DARK)) / 3


DARK = bytes(1 if v < 128 else 0 for v in range(256))


def difference(a, b):
    """How far two strips differ, in pixels that turn from paper to black."""
    return sum(map(abs, map(int.__sub__, a, b))) / (3 * 255)


def index_regions(width):
    """The index in the strips that a tight fan leaves visible, as rectangles
    (x0, y0, x1, y1): the top unit of the first two units across, when the fan
    grows down, and the left unit of the first two units down, when it grows
    right. The card's frame at its outer edge is left out."""
    u = width // 4
    edge = max(2, u // 8)
    return {"top": (edge, edge, 2 * u, u), "left": (edge, edge, u, 2 * u)}


def check_fan_strips(folder, width, problems):
    """Each index region has ink and tells its card from the others of its suit
    and of its value. The closest pair, an 8 and a B, differs by about a third
    of a pixel for each pixel of the unit; a fifth is the least allowed."""
    u = width // 4
    least_ink, least_difference = u * u / 10, u / 5
    for strip, box in index_regions(width).items():
        regions = {(s, v): pixels(os.path.join(folder, "%s%02d.bmp" % (s, v)), box) for s in SUITS for v in VALUES}
        for (suit, value), region in regions.items():
            if ink(region) < least_ink:
                problems.append("%s/%s%02d.bmp: the index in the %s strip is blank" % (folder, suit, value, strip))
        pairs = [((s, a), (s, b)) for s in SUITS for a in VALUES for b in VALUES if a < b]
        pairs += [((a, v), (b, v)) for v in VALUES for i, a in enumerate(SUITS) for b in SUITS[i + 1:]]
        for one, other in pairs:
            if difference(regions[one], regions[other]) < least_difference:
                problems.append("%s: the index in the %s strip of %s%02d looks like that of %s%02d" %
                                (folder, strip, one[0], one[1], other[0], other[1]))


def check_cards(karten, expected, problems):
    widths, designs, backs = expected
    sets = sorted(e for e in os.listdir(karten) if e != "ruecken")
    for name in ["%d%s" % (w, d) for w in widths for d in designs]:
        if name not in sets:
            problems.append(os.path.join(karten, name) + ": missing")
    backs_folder = os.path.join(karten, "ruecken")
    for name in ["%d%s.bmp" % (w, b) for w in widths for b in backs]:
        if not os.path.isfile(os.path.join(backs_folder, name)):
            problems.append(os.path.join(backs_folder, name) + ": missing")
    for name in sets:
        folder = os.path.join(karten, name)
        complete = True
        for file in set_files():
            path = os.path.join(folder, file)
            if not os.path.isfile(path):
                problems.append(path + ": missing")
                complete = False
            else:
                complete = check_image(path, name, problems) and complete
        if complete:
            check_fan_strips(folder, card_width(name), problems)
        if not os.path.isfile(os.path.join(backs_folder, name + ".bmp")):
            problems.append(os.path.join(backs_folder, name + ".bmp") + ": missing")
    for file in sorted(os.listdir(backs_folder)):
        if file.endswith(".bmp"):
            check_image(os.path.join(backs_folder, file), file, problems)


def check_sound(path, problems):
    if not os.path.isfile(path):
        problems.append(path + ": missing")
        return
    with open(path, "rb") as f:
        head = f.read(64)
    # The first page of an Ogg Vorbis stream starts with the Vorbis
    # identification header.
    packet = 27 + head[26] if len(head) > 26 else 0
    if head[0:4] != b"OggS" or head[packet:packet + 7] != b"\x01vorbis":
        problems.append(path + ": not an Ogg Vorbis file")


def main():
    parser = argparse.ArgumentParser(description="Checks the staged card images and sounds.")
    parser.add_argument("stage")
    parser.add_argument("--widths", nargs="+", type=int, required=True)
    parser.add_argument("--designs", nargs="+", required=True)
    parser.add_argument("--backs", nargs="+", required=True)
    arguments = parser.parse_args()
    problems = []
    karten = os.path.join(arguments.stage, "karten")
    if not os.path.isdir(os.path.join(karten, "ruecken")):
        sys.exit(os.path.join(karten, "ruecken") + ": missing")
    check_cards(karten, (arguments.widths, arguments.designs, arguments.backs), problems)
    for sound in ("legen.ogg", "misch.ogg"):
        check_sound(os.path.join(arguments.stage, "snd", sound), problems)
    if problems:
        sys.exit("\n".join(problems))


main()
