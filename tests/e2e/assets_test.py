#!/usr/bin/python3
"""Checks the staged card sets, backs and sounds: the exact file names, the
image format and size, see-through corners and frames, the two Ogg Vorbis
samples with their lengths, and that the build's own check refuses a set whose
fanned cards could not be read.

Usage: assets_test.py STAGE_DIR BINARY_DIR"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

STAGE = sys.argv[1] if len(sys.argv) > 1 else "."
KARTEN = os.path.join(STAGE, "karten")
WIDTHS = (40, 48, 56, 64, 72, 80, 96)
DESIGNS = ("standard", "klassisch")
BACK_NAMES = ("standard", "standard_2", "klassisch")
MAGENTA = (0xFF, 0x00, 0xFF)
FRAME_OUTER = (0xFF, 0xFF, 0xFF)
FRAME_INNER = (0x20, 0x20, 0x20)
# Table colours a player may choose: the default, dark green and blue, and the
# extremes. A line stands out when its contrast is 3:1 or more, the least that
# is asked of graphics beside text.
TABLE_COLOURS = (0xFFDD55, 0x006400, 0x1E5AA0, 0x808080, 0xFFFFFF, 0x000000)

FACES = ["%s%02d.bmp" % (suit, value) for suit in ("herz", "kreuz", "karo", "pik") for value in range(2, 15)]


class Bmp:
    """A 24-bit BMP read into rows of (r, g, b), top row first."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        assert data[0:2] == b"BM", path + ": not a BMP"

        def word(offset, size=4):
            return int.from_bytes(data[offset:offset + size], "little", signed=True)

        assert word(14) == 40 and word(28, 2) == 24 and word(30) == 0, path + ": not 24-bit BI_RGB"
        self.width, height, start = word(18), word(22), word(10)
        self.height = abs(height)
        row_size = (self.width * 3 + 3) & ~3
        assert len(data) >= start + row_size * self.height, path + ": short"
        self.rows = []
        for y in range(self.height):
            stored = self.height - 1 - y if height > 0 else y
            row = data[start + stored * row_size:start + stored * row_size + self.width * 3]
            self.rows.append([(row[x + 2], row[x + 1], row[x]) for x in range(0, self.width * 3, 3)])

    def pixel(self, x, y):
        return self.rows[y][x]

    def count(self, colour):
        return sum(row.count(colour) for row in self.rows)


def card_images():
    """(path, width) of every staged image that shows a card or a back."""
    for width in WIDTHS:
        for design in DESIGNS:
            for name in FACES + ["joker.bmp"]:
                yield os.path.join(KARTEN, "%d%s" % (width, design), name), width
        for back in BACK_NAMES:
            yield os.path.join(KARTEN, "ruecken", "%d%s.bmp" % (width, back)), width


class CardSets(unittest.TestCase):
    def test_folders_hold_exactly_the_sets_and_backs(self):
        sets = {"%d%s" % (w, d) for w in WIDTHS for d in DESIGNS}
        self.assertEqual(set(os.listdir(KARTEN)), sets | {"ruecken"})
        for name in sets:
            self.assertEqual(sorted(os.listdir(os.path.join(KARTEN, name))),
                             sorted(FACES + ["leer.bmp", "joker.bmp"]), name)
        backs = {"%d%s.bmp" % (w, b) for w in WIDTHS for b in BACK_NAMES}
        self.assertEqual(set(os.listdir(os.path.join(KARTEN, "ruecken"))), backs)

    def test_cards_are_four_by_six_units_with_clear_corners_only(self):
        for path, width in card_images():
            with self.subTest(path=path):
                image = Bmp(path)
                self.assertEqual((image.width, image.height), (width, width * 3 // 2))
                last_x, last_y = image.width - 1, image.height - 1
                for x, y in ((0, 0), (last_x, 0), (0, last_y), (last_x, last_y)):
                    self.assertEqual(image.pixel(x, y), MAGENTA, "corner %d,%d" % (x, y))
                # Cards are copied opaquely while dragged: only the corner tips may be clear.
                self.assertLessEqual(image.count(MAGENTA), 16)

    def test_empty_slot_is_a_light_and_a_dark_frame_on_transparent(self):
        for width in WIDTHS:
            for design in DESIGNS:
                with self.subTest(width=width, design=design):
                    image = Bmp(os.path.join(KARTEN, "%d%s" % (width, design), "leer.bmp"))
                    self.assertEqual((image.width, image.height), (width, width * 3 // 2))
                    line = max(1, round(width / 40))
                    middle_x, middle_y = width // 2, image.height // 2
                    for outer, inner in (((middle_x, 0), (middle_x, line)), ((0, middle_y), (line, middle_y)),
                                         ((width - 1, middle_y), (width - 1 - line, middle_y)),
                                         ((middle_x, image.height - 1), (middle_x, image.height - 1 - line))):
                        self.assertEqual(image.pixel(*outer), FRAME_OUTER)
                        self.assertEqual(image.pixel(*inner), FRAME_INNER)
                    self.assertEqual(image.pixel(middle_x, 2 * line), MAGENTA)
                    self.assertEqual(image.pixel(middle_x, middle_y), MAGENTA)
                    self.assertEqual(image.count(FRAME_OUTER) + image.count(FRAME_INNER) + image.count(MAGENTA),
                                     width * image.height)

    def test_one_of_the_frame_lines_stands_out_on_every_table(self):
        def luminance(rgb):
            def linear(c):
                c /= 255
                return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
            r, g, b = (linear(c) for c in rgb)
            return 0.2126 * r + 0.7152 * g + 0.0722 * b

        def contrast(a, b):
            light, dark = sorted((luminance(a), luminance(b)), reverse=True)
            return (light + 0.05) / (dark + 0.05)

        for table in TABLE_COLOURS:
            rgb = (table >> 16, (table >> 8) & 0xFF, table & 0xFF)
            with self.subTest(table="%06X" % table):
                self.assertGreaterEqual(max(contrast(rgb, FRAME_OUTER), contrast(rgb, FRAME_INNER)), 3.0)

    def test_every_face_of_a_set_differs(self):
        for width in WIDTHS:
            for design in DESIGNS:
                folder = os.path.join(KARTEN, "%d%s" % (width, design))
                digests = set()
                for name in FACES + ["joker.bmp"]:
                    with open(os.path.join(folder, name), "rb") as f:
                        digests.add(hashlib.sha1(f.read()).digest())
                self.assertEqual(len(digests), 53, folder)


CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "check_assets.py")


def paint(path, x0, y0, x1, y1, rgb):
    """Fills the rectangle (x0, y0)-(x1, y1), x1 and y1 exclusive, of a 24-bit
    bottom-up BMP file with rgb."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    width, height, start = (int.from_bytes(data[o:o + 4], "little") for o in (18, 22, 10))
    row_size = (width * 3 + 3) & ~3
    for y in range(y0, y1):
        row = start + (height - 1 - y) * row_size
        data[row + 3 * x0:row + 3 * x1] = bytes((rgb[2], rgb[1], rgb[0])) * (x1 - x0)
    with open(path, "wb") as f:
        f.write(data)


class BuildCheck(unittest.TestCase):
    """The check on a stage of one staged set, 40standard, spoilt in one way."""

    def setUp(self):
        self.stage = tempfile.mkdtemp(prefix="assets_check_")
        self.set = os.path.join(self.stage, "karten", "40standard")
        shutil.copytree(os.path.join(KARTEN, "40standard"), self.set)
        os.makedirs(os.path.join(self.stage, "karten", "ruecken"))
        for back in ("40standard", "40standard_2"):
            shutil.copy(os.path.join(KARTEN, "ruecken", back + ".bmp"), os.path.join(self.stage, "karten", "ruecken"))
        shutil.copytree(os.path.join(STAGE, "snd"), os.path.join(self.stage, "snd"))

    def tearDown(self):
        shutil.rmtree(self.stage)

    def check(self, widths=("40",)):
        return subprocess.run([sys.executable, CHECK, self.stage, "--widths", *widths, "--designs", "standard",
                               "--backs", "standard", "standard_2"], capture_output=True, text=True)

    def test_the_staged_set_passes(self):
        result = self.check()
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_a_face_without_its_index_is_refused(self):
        paint(os.path.join(self.set, "pik07.bmp"), 0, 0, 20, 20, (0xFF, 0xFF, 0xFF))
        result = self.check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("pik07.bmp: the index in the top strip is blank", result.stderr)
        self.assertIn("pik07.bmp: the index in the left strip is blank", result.stderr)

    def test_two_faces_that_show_the_same_strip_are_refused(self):
        # The top unit of the 3 over that of the 2: in a downward fan they look alike.
        shutil.copy(os.path.join(self.set, "herz03.bmp"), os.path.join(self.set, "herz02.bmp"))
        paint(os.path.join(self.set, "herz02.bmp"), 0, 10, 40, 60, (0xFF, 0xFF, 0xFF))
        result = self.check()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("the index in the top strip of herz02 looks like that of herz03", result.stderr)

    def test_a_missing_size_is_refused(self):
        result = self.check(("40", "96"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(os.path.join("karten", "96standard") + ": missing", result.stderr)
        self.assertIn(os.path.join("ruecken", "96standard_2.bmp") + ": missing", result.stderr)


def vorbis_length(path):
    """Seconds of an Ogg Vorbis file: the last page's granule position over the
    sample rate of the identification header."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[0:4] == b"OggS", path + ": no Ogg page"
    packet = 27 + data[26]
    assert data[packet:packet + 7] == b"\x01vorbis", path + ": no Vorbis stream"
    rate = int.from_bytes(data[packet + 12:packet + 16], "little")
    last = data.rindex(b"OggS")
    samples = int.from_bytes(data[last + 6:last + 14], "little")
    return samples / rate


class Sounds(unittest.TestCase):
    def test_laying_is_a_short_snap(self):
        self.assertLess(vorbis_length(os.path.join(STAGE, "snd", "legen.ogg")), 0.5)

    def test_shuffling_lasts_about_a_second(self):
        length = vorbis_length(os.path.join(STAGE, "snd", "misch.ogg"))
        self.assertGreater(length, 0.7)
        self.assertLess(length, 1.5)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
