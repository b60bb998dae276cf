#!/usr/bin/python3
"""Fails the build when the staged card images or sounds are not what the
programs load.

Usage: check_assets.py STAGE_DIR

Every folder of STAGE_DIR/karten except ruecken is a card set NN<design> and
must hold all 54 of its images; each set needs its back ruecken/NN<design>.bmp;
every image under karten must be a 24-bit uncompressed BMP of NN x NN*3/2
pixels. Both sounds must be Ogg Vorbis streams."""
import os
import sys

SUITS = ("herz", "kreuz", "karo", "pik")


def set_files():
    return ["leer.bmp", "joker.bmp"] + ["%s%02d.bmp" % (s, v) for s in SUITS for v in range(2, 15)]


def bmp_problem(path, width, height):
    """None when path is a 24-bit uncompressed BMP of width x height, else why not."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[0:2] != b"BM":
        return "not a BMP file"

    def word(offset, size=4):
        return int.from_bytes(data[offset:offset + size], "little", signed=True)

    if word(14) != 40 or word(26, 2) != 1 or word(28, 2) != 24 or word(30) != 0:
        return "not an uncompressed 24-bit BMP"
    if (word(18), abs(word(22))) != (width, height):
        return "%dx%d instead of %dx%d" % (word(18), abs(word(22)), width, height)
    if len(data) < word(10) + ((width * 3 + 3) & ~3) * height:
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
        return
    problem = bmp_problem(path, width, width * 3 // 2)
    if problem:
        problems.append(path + ": " + problem)


def check_cards(karten, problems):
    sets = sorted(e for e in os.listdir(karten) if e != "ruecken")
    if not sets:
        problems.append(karten + ": no card sets")
    backs = os.path.join(karten, "ruecken")
    for name in sets:
        folder = os.path.join(karten, name)
        for file in set_files():
            path = os.path.join(folder, file)
            if not os.path.isfile(path):
                problems.append(path + ": missing")
            else:
                check_image(path, name, problems)
        if not os.path.isfile(os.path.join(backs, name + ".bmp")):
            problems.append(os.path.join(backs, name + ".bmp") + ": missing")
    for file in sorted(os.listdir(backs)):
        if file.endswith(".bmp"):
            check_image(os.path.join(backs, file), file, problems)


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
    if len(sys.argv) != 2:
        sys.exit("usage: check_assets.py STAGE_DIR")
    stage = sys.argv[1]
    problems = []
    check_cards(os.path.join(stage, "karten"), problems)
    for sound in ("legen.ogg", "misch.ogg"):
        check_sound(os.path.join(stage, "snd", sound), problems)
    if problems:
        sys.exit("\n".join(problems))


main()
