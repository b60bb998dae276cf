#!/usr/bin/python3
"""Renders the card sets and card backs from the SVG decks of kdegames-card-data-kf5.

Usage: make_cards.py KARTEN_DIR

Writes KARTEN_DIR/<NN><design>/ with the 52 faces, leer.bmp and joker.bmp, and
KARTEN_DIR/ruecken/<NN><design>[_2].bmp, for the card widths NN = 40, 48, 56, 64.
Every image is NN x NN*3/2 pixels, 24-bit BMP; 0xFF00FF is transparent.

Each card is cropped to the pixels of its logical rectangle that are at least
half opaque and stretched to the card's exact size (the decks are about 1:1.36,
our cards 1:1.5). The deck's own corner rounding is replaced by a small one:
cards are copied opaquely while they are dragged or animated, and wide
transparent corners would show there."""
import gzip
import os
import sys

import gi

gi.require_version("Rsvg", "2.0")
from gi.repository import Rsvg  # noqa: E402
import cairo  # noqa: E402

DECKS = "/usr/share/carddecks/"
WIDTHS = (40, 48, 56, 64)
TRANSPARENT = (0xFF, 0x00, 0xFF)
NUDGED = (0xFE, 0x00, 0xFE)
FRAME_COLOUR = (0x55, 0x55, 0x55)

SUITS = (("herz", "heart"), ("kreuz", "club"), ("karo", "diamond"), ("pik", "spade"))
VALUES = {11: "jack", 12: "queen", 13: "king", 14: "1"}

PARIS = "svg-gm-paris/paris.svgz"
# The Paris deck's joker is only a drawing among its definitions; this group
# makes it an element of its own, to be placed on a blank card.
DECK_ADDITIONS = {PARIS: '<g id="our_joker_face"><use xlink:href="#jokerface"/></g>'}

# design name -> (deck file, joker element; None: the Paris joker drawing on a blank card)
FACE_DESIGNS = {
    "standard": ("svg-nicu-white/white.svgz", "#black_joker"),
    "klassisch": (PARIS, None),
}
# back name after NN -> (deck file, element)
BACKS = {
    "standard": ("svg-nicu-white/white.svgz", "#back"),
    "standard_2": ("svg-nicu-ornamental/ornamental.svgz", "#back"),
    "klassisch": (PARIS, "#back"),
}


def face_names():
    """(file name, element id) of the 52 faces, suit-major, 2 to ace."""
    for ours, theirs in SUITS:
        for value in range(2, 15):
            yield "%s%02d.bmp" % (ours, value), "#%s_%s" % (VALUES.get(value, str(value)), theirs)


class Deck:
    def __init__(self, path, extra=""):
        text = gzip.open(DECKS + path).read()
        if extra:
            end = text.rindex(b"</svg>")
            text = text[:end] + extra.encode() + text[end:]
        self.handle = Rsvg.Handle.new_from_data(text)
        ok, width, height = self.handle.get_intrinsic_size_in_pixels()
        if not ok:
            sys.exit(path + ": no size")
        self.viewport = Rsvg.Rectangle()
        self.viewport.x, self.viewport.y = 0.0, 0.0
        self.viewport.width, self.viewport.height = width, height
        self.crops = {}

    def logical_rect(self, element):
        ok, _, rect = self.handle.get_geometry_for_layer(element, self.viewport)
        if not ok or rect.width <= 0 or rect.height <= 0:
            sys.exit("no element " + element)
        return rect.x, rect.y, rect.width, rect.height

    def render(self, element, box, width, height, context=None):
        """Draws element so that box (x0, y0, x1, y1) fills width x height."""
        if context is None:
            surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
            context = cairo.Context(surface)
        x0, y0, x1, y1 = box
        context.save()
        context.scale(width / (x1 - x0), height / (y1 - y0))
        context.translate(-x0, -y0)
        self.handle.render_layer(context, element, self.viewport)
        context.restore()
        return context.get_target()

    def opaque_box(self, element):
        """The logical rectangle of element shrunk to its pixels with alpha >= 128."""
        if element not in self.crops:
            x, y, w, h = self.logical_rect(element)
            scale = 256 / w  # fine enough for the largest card
            cols, rows = int(w * scale) + 1, int(h * scale) + 1
            surface = self.render(element, (x, y, x + cols / scale, y + rows / scale), cols, rows)
            surface.flush()
            alpha = bytes(surface.get_data())[3::4]
            stride = surface.get_stride() // 4
            solid = bytes(1 if a >= 128 else 0 for a in range(256))
            mask = alpha.translate(solid)
            used_rows = [r for r in range(rows) if 1 in mask[r * stride:r * stride + cols]]
            used_cols = [c for c in range(cols) if 1 in mask[c:rows * stride:stride]]
            if not used_rows or not used_cols:
                sys.exit("empty element " + element)
            self.crops[element] = (x + used_cols[0] / scale, y + used_rows[0] / scale,
                                   x + (used_cols[-1] + 1) / scale, y + (used_rows[-1] + 1) / scale)
        return self.crops[element]


def rounded_rect(context, width, height, radius):
    context.new_sub_path()
    context.arc(width - radius, radius, radius, -1.5708, 0)
    context.arc(width - radius, height - radius, radius, 0, 1.5708)
    context.arc(radius, height - radius, radius, 1.5708, 3.1416)
    context.arc(radius, radius, radius, 3.1416, 4.7124)
    context.close_path()


def corner_radius(width):
    return max(2, width / 20)


def edge_colour(surface):
    """The colour of the card's left edge half way down (its frame)."""
    surface.flush()
    stride = surface.get_stride()
    data = surface.get_data()
    offset = (surface.get_height() // 2) * stride
    b, g, r, a = data[offset:offset + 4]
    return (r / a, g / a, b / a) if a else (0, 0, 0)


def square_corners(surface):
    """Fills the deck's wide rounded corners with the card's edge colour and cuts
    the card to a small corner radius, so that a pixel or so of each corner is
    clear, whatever the deck's own corners."""
    width, height = surface.get_width(), surface.get_height()
    result = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(result)
    context.push_group()
    context.set_source_rgb(*edge_colour(surface))
    context.paint()
    context.set_source_surface(surface)
    context.paint()
    context.pop_group_to_source()
    rounded_rect(context, width, height, corner_radius(width))
    context.fill()
    return result


def card_image(deck, element, width):
    height = width * 3 // 2
    return square_corners(deck.render(element, deck.opaque_box(element), width, height))


def paris_joker(deck, width):
    height = width * 3 // 2
    card = deck.render("#king_club", deck.opaque_box("#king_club"), width, height)
    blank = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(blank)
    context.set_source_rgb(*edge_colour(card))
    context.paint()
    frame = max(1, width // 40)
    context.rectangle(frame, frame, width - 2 * frame, height - 2 * frame)
    context.set_source_rgb(1, 1, 1)
    context.fill()
    x0, y0, x1, y1 = deck.opaque_box("#our_joker_face")
    margin = width / 10
    inner_w, inner_h = width - 2 * margin, height - 2 * margin
    scale = min(inner_w / (x1 - x0), inner_h / (y1 - y0))
    face_w, face_h = (x1 - x0) * scale, (y1 - y0) * scale
    context.translate((width - face_w) / 2, (height - face_h) / 2)
    deck.render("#our_joker_face", (x0, y0, x1, y1), face_w, face_h, context)
    return square_corners(blank)


def empty_slot(width):
    """A thin rounded frame in FRAME_COLOUR; everything else transparent."""
    height = width * 3 // 2
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(surface)
    context.set_antialias(cairo.ANTIALIAS_NONE)
    context.translate(0.5, 0.5)
    rounded_rect(context, width - 1, height - 1, max(2, width / 16))
    context.set_source_rgb(*(c / 255 for c in FRAME_COLOUR))
    context.set_line_width(1)
    context.stroke()
    return surface


def bmp_bytes(surface):
    """24-bit bottom-up BMP of surface: alpha < 128 becomes 0xFF00FF, an opaque
    0xFF00FF becomes 0xFE00FE so that it stays visible."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    row_size = (width * 3 + 3) & ~3
    pad = bytes(row_size - width * 3)
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for offset in range(y * stride, y * stride + width * 4, 4):
            b, g, r, a = data[offset:offset + 4]
            if a < 128:
                rgb = TRANSPARENT
            else:
                rgb = (min(255, (r * 255 + a // 2) // a), min(255, (g * 255 + a // 2) // a),
                       min(255, (b * 255 + a // 2) // a))
                if rgb == TRANSPARENT:
                    rgb = NUDGED
            row += bytes((rgb[2], rgb[1], rgb[0]))
        rows.append(bytes(row) + pad)
    pixels = b"".join(rows)
    header = b"BM" + (54 + len(pixels)).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
    info = b"".join(n.to_bytes(4, "little") for n in (40, width, height)) + (1).to_bytes(2, "little") + \
        (24).to_bytes(2, "little") + bytes(4) + len(pixels).to_bytes(4, "little") + \
        (2835).to_bytes(4, "little") * 2 + bytes(8)
    return header + info + pixels


def write_bmp(path, surface):
    # Write next to the target and rename, so that an interrupted build never
    # leaves a half image that looks up to date.
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(bmp_bytes(surface))
    os.replace(temporary, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_cards.py KARTEN_DIR")
    karten = sys.argv[1]
    decks = {}

    def deck(path):
        if path not in decks:
            decks[path] = Deck(path, DECK_ADDITIONS.get(path, ""))
        return decks[path]

    for design, (path, joker) in FACE_DESIGNS.items():
        for width in WIDTHS:
            folder = os.path.join(karten, "%d%s" % (width, design))
            os.makedirs(folder, exist_ok=True)
            for name, element in face_names():
                write_bmp(os.path.join(folder, name), card_image(deck(path), element, width))
            joker_image = card_image(deck(path), joker, width) if joker else paris_joker(deck(path), width)
            write_bmp(os.path.join(folder, "joker.bmp"), joker_image)
            write_bmp(os.path.join(folder, "leer.bmp"), empty_slot(width))
    backs = os.path.join(karten, "ruecken")
    os.makedirs(backs, exist_ok=True)
    for name, (path, element) in BACKS.items():
        for width in WIDTHS:
            write_bmp(os.path.join(backs, "%d%s.bmp" % (width, name)), card_image(deck(path), element, width))


main()
