#!/usr/bin/python3
"""Renders the card sets and card backs from the SVG decks of kdegames-card-data-kf5.

Usage: make_cards.py KARTEN_DIR WIDTH...

Writes KARTEN_DIR/<NN><design>/ with the 52 faces, leer.bmp and joker.bmp, and
KARTEN_DIR/ruecken/<NN><design>[_2].bmp, for every card width NN given (each a
multiple of 8 from 40 to 96, so that the unit NN / 4 is even).
Every image is NN x NN*3/2 pixels, 24-bit BMP; 0xFF00FF is transparent.

A card is 4 x 6 units (u = NN / 4) and a fan leaves only a strip of one or two
units of it visible: the top of a downward fan, the left of a rightward one,
the bottom or the right of fans that grow up or left. The decks' own corner
index is taller than one unit and too small to read at these sizes, so each
face is put together anew from the deck's parts:
- the deck's blank card (its frame and background),
- our own corner index, sized from the unit: the value in a bold condensed
  face (DejaVu Sans Condensed Bold) with the deck's pip beside it, so that both
  show in the top unit, and the pip again below the value, so that both show in
  the left unit; the same turned in the opposite corner,
- the deck's pips or court figure, scaled into the middle of the card that the
  two corner indexes leave free, with one scale for all pip cards and one for
  all court cards of a deck, so that pips keep one size and place.

Each card is cropped to the pixels of its logical rectangle that are at least
half opaque and stretched to the card's exact size (the decks are about 1:1.36,
our cards 1:1.5). The deck's own corner rounding is replaced by a small one:
cards are copied opaquely while they are dragged or animated, and wide
transparent corners would show there."""
import gzip
import math
import os
import sys
import tempfile
import xml.etree.ElementTree as ET

# fontconfig only ever sees the one face we draw with, so that the cards do not
# depend on which other fonts happen to be installed.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"  # fonts-dejavu-extra
if not os.path.isfile(FONT):
    sys.exit(FONT + ": missing (Debian package fonts-dejavu-extra)")
FONT_DIR = tempfile.TemporaryDirectory(prefix="cardfont")
os.symlink(FONT, os.path.join(FONT_DIR.name, os.path.basename(FONT)))
with open(os.path.join(FONT_DIR.name, "fonts.conf"), "w") as conf:
    conf.write('<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' %
               (FONT_DIR.name, os.path.join(FONT_DIR.name, "cache")))
os.environ["FONTCONFIG_FILE"] = os.path.join(FONT_DIR.name, "fonts.conf")

import gi  # noqa: E402

gi.require_version("Rsvg", "2.0")
from gi.repository import Rsvg  # noqa: E402
import cairo  # noqa: E402

DECKS = "/usr/share/carddecks/"
TRANSPARENT = (0xFF, 0x00, 0xFF)
NUDGED = (0xFE, 0x00, 0xFE)

SUITS = (("herz", "heart"), ("kreuz", "club"), ("karo", "diamond"), ("pik", "spade"))
VALUES = {11: "jack", 12: "queen", 13: "king", 14: "1"}
# The index shows the German value names that the game uses everywhere else.
VALUE_TEXT = {11: "B", 12: "D", 13: "K", 14: "A"}
COURTS = (11, 12, 13)
SVG_NS = "{http://www.w3.org/2000/svg}"

PARIS = "svg-gm-paris/paris.svgz"
# The Paris deck's joker is only a drawing among its definitions; this group
# makes it an element of its own, to be placed on a blank card.
DECK_ADDITIONS = {PARIS: '<g id="our_joker_face"><use xlink:href="#jokerface"/></g>'}


class Design:
    def __init__(self, deck, joker, index_boxes):
        self.deck = deck
        self.joker = joker  # element id; None: the Paris joker drawing on a blank card
        # Where the deck keeps its own corner indexes, as fractions of the card
        # (x0, y0, x1, y1): an element wholly inside one of them is index.
        self.index_boxes = index_boxes


FACE_DESIGNS = {
    "standard": Design("svg-nicu-white/white.svgz", "#black_joker", ((0, 0, 0.27, 0.46), (0.72, 0.54, 1, 1))),
    "klassisch": Design(PARIS, None, ((0, 0, 0.18, 0.26), (0.82, 0.74, 1, 1))),
}
# back name after NN -> (deck file, element)
BACKS = {
    "standard": ("svg-nicu-white/white.svgz", "#back"),
    "standard_2": ("svg-nicu-ornamental/ornamental.svgz", "#back"),
    "klassisch": (PARIS, "#back"),
}


def face_names():
    """(file name, value, suit index, element id) of the 52 faces, suit-major, 2 to ace."""
    for suit, (ours, theirs) in enumerate(SUITS):
        for value in range(2, 15):
            yield "%s%02d.bmp" % (ours, value), value, suit, "%s_%s" % (VALUES.get(value, str(value)), theirs)


class Deck:
    def __init__(self, path, text):
        self.handle = Rsvg.Handle.new_from_data(text)
        ok, width, height = self.handle.get_intrinsic_size_in_pixels()
        if not ok:
            sys.exit(path + ": no size")
        self.viewport = Rsvg.Rectangle()
        self.viewport.x, self.viewport.y = 0.0, 0.0
        self.viewport.width, self.viewport.height = width, height
        self.crops = {}

    def logical_rect(self, element):
        """(x, y, width, height) of element, or None when it draws nothing."""
        ok, _, rect = self.handle.get_geometry_for_layer(element, self.viewport)
        if not ok or rect.width <= 0 or rect.height <= 0:
            return None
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
            rect = self.logical_rect(element)
            if rect is None:
                sys.exit("no element " + element)
            x, y, w, h = rect
            scale = 256 / max(w, h)  # fine enough for the largest card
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


def deck_text(path):
    text = gzip.open(DECKS + path).read()
    extra = DECK_ADDITIONS.get(path, "")
    return with_addition(text, extra) if extra else text


def with_addition(text, extra):
    end = text.rindex(b"</svg>")
    return text[:end] + extra.encode() + text[end:]


def hidden(text, ids):
    """The deck with the elements ids switched off by a style sheet."""
    if not ids:
        return text
    rule = ", ".join("#" + i for i in sorted(ids)) + " { display: none !important }"
    return with_addition(text, '<style type="text/css">' + rule + "</style>")


class FaceParts:
    """The deck split into the parts a face is made of: for each card the ids of
    its frame, index and body children, a deck that draws only the frames (the
    blank cards) and one that draws only the bodies (pips and court figures)."""

    def __init__(self, design):
        text = deck_text(design.deck)
        self.plain = Deck(design.deck, text)
        root = ET.fromstring(text)
        groups = {e.get("id"): e for e in root.iter(SVG_NS + "g") if e.get("id")}
        frames, indexes, bodies = set(), set(), set()
        self.body_extent = {}  # card element -> (x0, y0, x1, y1) of its body, as fractions of the card
        self.top_pip = {}  # suit index -> (element id, y) of the top pip of the two of that suit
        for _, value, suit, card in face_names():
            box = self.plain.opaque_box("#" + card)
            extent = None
            for child_id, part, rect in self.parts_of(design, box, groups[card]):
                if part == "frame":
                    frames.add(child_id)
                elif part == "index":
                    indexes.add(child_id)
                else:
                    bodies.add(child_id)
                    extent = union(extent, fractions(box, rect))
                    if value == 2 and (suit not in self.top_pip or rect[1] < self.top_pip[suit][1]):
                        self.top_pip[suit] = (child_id, rect[1])
            if extent is None:
                sys.exit(card + ": no pips or figure")
            self.body_extent[card] = extent
        self.blanks = Deck(design.deck, hidden(text, indexes | bodies))
        self.bodies = Deck(design.deck, hidden(text, indexes | frames))
        self.group_extent = {}
        for _, value, _, card in face_names():
            group = value in COURTS
            self.group_extent[group] = union(self.group_extent.get(group), self.body_extent[card])

    def parts_of(self, design, box, element):
        """(id, part, rect) of the children of element. A group that reaches
        into an index box is split further (one deck keeps both values of a
        card in one group); an element that draws nothing is counted as index,
        which keeps it out of every part."""
        for child in element:
            child_id = child.get("id")
            rect = self.plain.logical_rect("#" + child_id)
            if rect is None:
                yield child_id, "index", rect
                continue
            x0, y0, x1, y1 = fractions(box, rect)
            if x1 - x0 > 0.95 and y1 - y0 > 0.95:
                yield child_id, "frame", rect
            elif any(x0 >= bx0 and y0 >= by0 and x1 <= bx1 and y1 <= by1 for bx0, by0, bx1, by1 in design.index_boxes):
                yield child_id, "index", rect
            elif child.tag == SVG_NS + "g" and len(child) and all(c.get("id") for c in child) and \
                    any(x0 < bx1 and y0 < by1 and x1 > bx0 and y1 > by0 for bx0, by0, bx1, by1 in design.index_boxes):
                yield from self.parts_of(design, box, child)
            else:
                yield child_id, "body", rect


def fractions(box, rect):
    """rect (x, y, w, h) as fractions (x0, y0, x1, y1) of box (x0, y0, x1, y1)."""
    bx0, by0, bx1, by1 = box
    x, y, w, h = rect
    bw, bh = bx1 - bx0, by1 - by0
    return (x - bx0) / bw, (y - by0) / bh, (x + w - bx0) / bw, (y + h - by0) / bh


def union(a, b):
    if a is None:
        return b
    return min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])


class IndexLayout:
    """Where the corner index of a card of width 4u goes. The value sits in the
    corner cell (u x u); the pip sits once to its right, for the top strip, and
    once below it, for the left strip. Glyphs keep a clear line towards the
    card that covers them, so that its frame never touches them."""

    def __init__(self, width):
        u = width // 4
        self.unit = u
        self.glyph_height = round(0.75 * u)
        self.top = (u - self.glyph_height + 1) // 2
        self.side = max(1, round(0.08 * u))  # clear columns at both sides of a cell

    def cell(self, column, row):
        """(x, y, width, height) of the glyph area of the cell at column, row."""
        u = self.unit
        return column * u + self.side, row * u + self.top, u - 2 * self.side, self.glyph_height


def set_font(context):
    context.select_font_face("DejaVu Sans Condensed", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    options = cairo.FontOptions()
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    context.set_font_options(options)


def draw_value(context, text, cell, colour):
    """Draws the value text to fill the cell's height, centred in its width;
    the characters are packed by their ink and narrowed when they would not
    fit (the 10)."""
    x, y, width, height = cell
    set_font(context)
    context.set_font_size(100)
    cap = context.text_extents("H")
    size = 100 * height / cap.height
    context.set_font_size(size)
    inks = [context.text_extents(c) for c in text]
    gap = max(1.0, height * 0.08) if len(text) > 1 else 0
    total = sum(e.width for e in inks) + gap * (len(text) - 1)
    narrow = min(1.0, width / total)
    left = x + (width - total * narrow) / 2
    context.save()
    context.set_source_rgb(*colour)
    baseline = y + height
    for c, ink in zip(text, inks):
        context.save()
        context.translate(left, baseline)
        context.scale(narrow, 1)
        context.move_to(-ink.x_bearing, 0)
        context.text_path(c)
        context.restore()
        left += (ink.width + gap) * narrow
    context.fill()
    context.restore()


def draw_pip(parts, suit, cell, context):
    """Draws the deck's pip of suit as large as fits the cell, centred."""
    element = "#" + parts.top_pip[suit][0]
    x0, y0, x1, y1 = parts.plain.opaque_box(element)
    x, y, width, height = cell
    scale = min(width / (x1 - x0), height / (y1 - y0))
    w, h = (x1 - x0) * scale, (y1 - y0) * scale
    context.save()
    context.translate(x + (width - w) / 2, y + (height - h) / 2)
    parts.plain.render(element, (x0, y0, x1, y1), w, h, context)
    context.restore()


def pip_colour(parts, suit):
    """The colour of the pip of suit: the middle pixel of a large rendering."""
    element = "#" + parts.top_pip[suit][0]
    surface = parts.plain.render(element, parts.plain.opaque_box(element), 64, 64)
    surface.flush()
    data = surface.get_data()
    offset = 32 * surface.get_stride() + 32 * 4
    b, g, r, a = data[offset:offset + 4]
    return (r / a, g / a, b / a) if a else (0, 0, 0)


def draw_index(parts, value, suit, width, colour):
    """One corner index on a clear card-sized surface."""
    height = width * 3 // 2
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(surface)
    layout = IndexLayout(width)
    draw_value(context, VALUE_TEXT.get(value, str(value)), layout.cell(0, 0), colour)
    draw_pip(parts, suit, layout.cell(1, 0), context)
    draw_pip(parts, suit, layout.cell(0, 1), context)
    firm_edges(surface, 2 * (width // 4), 2 * (width // 4))
    return surface


def firm_edges(surface, width, height):
    """Steepens the coverage of the glyphs in the top left width x height:
    a stem of a pixel or less would otherwise come out as a grey smear."""
    surface.flush()
    stride = surface.get_stride()
    data = surface.get_data()
    for y in range(height):
        for offset in range(y * stride, y * stride + 4 * width, 4):
            a = data[offset + 3]
            if 0 < a < 255:
                firm = min(255, max(0, (a - FIRM_FROM) * 255 // (FIRM_TO - FIRM_FROM)))
                for channel in range(3):
                    data[offset + channel] = data[offset + channel] * firm // a
                data[offset + 3] = firm
    surface.mark_dirty()


# Coverage below FIRM_FROM becomes clear, above FIRM_TO solid; in between it
# is spread out.
FIRM_FROM, FIRM_TO = 40, 170


def body_box(width, courts):
    """Where a group's pips or figures must fit. Pips stay out of the corner
    cells of the indexes: from the second unit to the last but one across, from
    the second to the fifth down, with a small margin. A court figure that
    fills its card may reach further across, up to an eighth of the card from
    its sides, and the index cells are cleared out of it: squeezed between the
    index columns it would lose its face."""
    u = width // 4
    if courts:
        return width / 8, u, width * 7 / 8, 5 * u
    margin = max(1, round(0.1 * u))
    return u + margin, u + margin, 3 * u - margin, 5 * u - margin


def draw_body(parts, card, value, width, context):
    """The card's pips or figure, scaled with its group into the group's box
    and centred on the card: the deck's stretch from its proportions to ours is
    kept, and the whole is shrunk (never grown) until the group's extent fits."""
    height = width * 3 // 2
    box = parts.plain.opaque_box("#" + card)
    courts = value in COURTS
    gx0, gy0, gx1, gy1 = parts.group_extent[courts]
    bx0, by0, bx1, by1 = body_box(width, courts)
    shrink = min(1, (bx1 - bx0) / ((gx1 - gx0) * width), (by1 - by0) / ((gy1 - gy0) * height))
    # The group's extent in pixels after shrinking, centred on the card.
    left = (width - (gx1 - gx0) * width * shrink) / 2
    top = (height - (gy1 - gy0) * height * shrink) / 2
    context.save()
    context.translate(left - gx0 * width * shrink, top - gy0 * height * shrink)
    parts.bodies.render("#" + card, box, width * shrink, height * shrink, context)
    context.restore()


def index_cells(context, width):
    """The path of the three cells of the top left index: the corner, the one
    right of it and the one below it."""
    u = width // 4
    context.rectangle(0, 0, 2 * u, u)
    context.rectangle(0, u, u, u)


def rounded_rect(context, width, height, radius):
    context.new_sub_path()
    context.arc(width - radius, radius, radius, -1.5708, 0)
    context.arc(width - radius, height - radius, radius, 0, 1.5708)
    context.arc(radius, height - radius, radius, 1.5708, 3.1416)
    context.arc(radius, radius, radius, 3.1416, 4.7124)
    context.close_path()


def corner_radius(width):
    # No rounder than at 64 pixels: a larger card is still copied opaquely.
    return max(2, min(width, 64) / 20)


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


def turned(context, width):
    """Turns context by half a circle about the middle of a card of width."""
    context.translate(width, width * 3 // 2)
    context.rotate(math.pi)


def face_image(parts, card, value, suit, width, colour):
    height = width * 3 // 2
    element = "#" + card
    blank = parts.blanks.render(element, parts.plain.opaque_box(element), width, height)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(surface)
    context.set_source_surface(blank)
    context.paint()
    draw_body(parts, card, value, width, context)
    index = draw_index(parts, value, suit, width, colour)
    for turn in (False, True):
        context.save()
        if turn:
            turned(context, width)  # for fans that grow up or left
        index_cells(context, width)
        context.restore()
        context.set_source_surface(blank)
        context.fill()  # whatever of a figure reaches into the index cells
        context.save()
        if turn:
            turned(context, width)
        context.set_source_surface(index)
        context.paint()
        context.restore()
    return square_corners(surface)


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


# The empty place: a light line outside a dark one, so that one of the two
# stands out on any table colour, light or dark (by 4:1 at least, where two
# greys meet); inside it is transparent.
FRAME_OUTER = (0xFF, 0xFF, 0xFF)
FRAME_INNER = (0x20, 0x20, 0x20)


def empty_slot(width):
    height = width * 3 // 2
    line = max(1, round(width / 40))
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    context = cairo.Context(surface)
    context.set_antialias(cairo.ANTIALIAS_NONE)
    radius = max(2, width / 16)
    for inset, colour in ((0, FRAME_OUTER), (line, FRAME_INNER)):
        context.save()
        context.translate(inset + line / 2, inset + line / 2)
        rounded_rect(context, width - 2 * inset - line, height - 2 * inset - line, radius)
        context.set_source_rgb(*(c / 255 for c in colour))
        context.set_line_width(line)
        context.stroke()
        context.restore()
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
        line = data[y * stride:y * stride + width * 4]
        row = bytearray(width * 3)
        # Opaque pixels (nearly all) are copied as they are; only the others
        # need their colour taken out of the premultiplied form.
        row[0::3], row[1::3], row[2::3] = line[0::4], line[1::4], line[2::4]
        alphas = line[3::4]
        for x in range(width):
            a = alphas[x]
            if a == 255:
                continue
            if a < 128:
                rgb = TRANSPARENT
            else:
                b, g, r = line[4 * x:4 * x + 3]
                rgb = (min(255, (r * 255 + a // 2) // a), min(255, (g * 255 + a // 2) // a),
                       min(255, (b * 255 + a // 2) // a))
            row[3 * x:3 * x + 3] = bytes((rgb[2], rgb[1], rgb[0]))
        for x in range(width):
            if row[3 * x:3 * x + 3] == b"\xff\x00\xff" and alphas[x] >= 128:
                row[3 * x:3 * x + 3] = bytes((NUDGED[2], NUDGED[1], NUDGED[0]))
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
    if len(sys.argv) < 3 or not all(w.isdigit() and int(w) % 8 == 0 and 40 <= int(w) <= 96 for w in sys.argv[2:]):
        sys.exit("usage: make_cards.py KARTEN_DIR WIDTH... (multiples of 8 from 40 to 96)")
    karten = sys.argv[1]
    widths = [int(w) for w in sys.argv[2:]]
    decks = {}

    def deck(path):
        if path not in decks:
            decks[path] = Deck(path, deck_text(path))
        return decks[path]

    for design_name, design in FACE_DESIGNS.items():
        parts = FaceParts(design)
        decks[design.deck] = parts.plain
        colours = {suit: pip_colour(parts, suit) for suit in range(4)}
        for width in widths:
            folder = os.path.join(karten, "%d%s" % (width, design_name))
            os.makedirs(folder, exist_ok=True)
            for name, value, suit, card in face_names():
                write_bmp(os.path.join(folder, name), face_image(parts, card, value, suit, width, colours[suit]))
            joker = card_image(parts.plain, design.joker, width) if design.joker else paris_joker(parts.plain, width)
            write_bmp(os.path.join(folder, "joker.bmp"), joker)
            write_bmp(os.path.join(folder, "leer.bmp"), empty_slot(width))
    backs = os.path.join(karten, "ruecken")
    os.makedirs(backs, exist_ok=True)
    for name, (path, element) in BACKS.items():
        for width in widths:
            write_bmp(os.path.join(backs, "%d%s.bmp" % (width, name)), card_image(deck(path), element, width))


main()
