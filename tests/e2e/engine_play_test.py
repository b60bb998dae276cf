#!/usr/bin/python3
"""The real tolvern on an X display, played with the mouse and the keyboard:
FreeCell is dealt and saved at once, so that the deal can be read from the save
file; the next start resumes it, two cards are dragged (press, move in steps,
release), an ace is sent with the right button, the key "a" plays what fits
onto the foundations, and the game is saved again. The second save file must
hold exactly the piles that these moves give.

Arguments: STAGE_DIR BINARY_DIR. Works on a copy of the stage. Exit code 77
skips the test when there is no display to run on."""

import os
import shutil
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engine_save_resume_test as base  # noqa: E402  the engine runner and its helpers

fail = base.fail
PATIENCE = "freecell"
SEED = 1  # a deal with an ace on top of a row


class SaveFile:
    """The piles of a save file: a list of records with id, cards and layout."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.at = 76
        links = self.int()
        self.at += 8 * links
        for _ in range(self.int()):
            self.int()
            for _ in range(4):
                self.string()
        self.piles = [self.pile() for _ in range(self.int())]

    def int(self):
        (value,) = struct.unpack_from("<i", self.data, self.at)
        self.at += 4
        return value

    def byte(self):
        value = self.data[self.at]
        self.at += 1
        return value

    def string(self):
        length = self.int()
        text = self.data[self.at:self.at + length]
        self.at += length
        return text.decode("latin-1")

    def pile(self):
        pile = {"letter": self.byte()}
        count = self.byte()
        pile["cards"] = []
        for _ in range(count):
            suit, value, state, _flags = struct.unpack_from("<BbhH", self.data, self.at)
            self.at += 6
            pile["cards"].append((suit, value, state))
        pile["capacity"], pile["x"], pile["y"] = self.int(), self.int(), self.int()
        self.at += 1 + 26
        pile["redeals"] = self.int()
        (pile["flags"],) = struct.unpack_from("<I", self.data, self.at)
        self.at += 4
        pile["direction"] = self.byte()
        self.at += 4 * 6 + 2
        pile["id"] = self.string().strip()
        for _ in range(6):
            self.string()
        self.at += 4 * 8
        return pile


def named(piles, pile_id):
    for index, pile in enumerate(piles):
        if pile["id"] == pile_id:
            return index
    fail("no pile %s in the save file" % pile_id)


def rank(card):
    return 1 if card[1] == 14 else card[1]


def fits_foundation(foundation, card):
    if not foundation["cards"]:
        return rank(card) == 1
    top = foundation["cards"][-1]
    return top[0] == card[0] and rank(top) + 1 == rank(card)


def auto_play(piles):
    """What the key "a" does to FreeCell: round after round, every top card of a
    cell or row that fits goes to the first foundation that takes it."""
    foundations = [i for i, p in enumerate(piles) if p["id"].startswith("g")]
    moved = True
    while moved:
        moved = False
        for source in range(len(piles)):
            if source in foundations or not piles[source]["cards"] or piles[source]["x"] < 0:
                continue
            card = piles[source]["cards"][-1]
            for target in foundations:
                if fits_foundation(piles[target], card):
                    piles[target]["cards"].append(piles[source]["cards"].pop())
                    moved = True
                    break


class PlayTest:
    def __init__(self, stage_source, temp):
        from Xlib import display
        self.display = display.Display()
        self.stage = os.path.join(temp, "stage")
        shutil.copytree(stage_source, self.stage, symlinks=True)
        users = os.path.join(self.stage, "benutzer")
        shutil.rmtree(users, ignore_errors=True)
        os.makedirs(os.path.join(users, base.PLAYER))
        if os.path.exists(os.path.join(self.stage, "datenpfad")):
            os.remove(os.path.join(self.stage, "datenpfad"))
        self.patience = PATIENCE
        columns, rows, _name = base.table_size(os.path.join(self.stage, "spiele", PATIENCE + ".xml"))
        root = self.display.screen().root.get_geometry()
        self.unit = base.expected_unit(columns, rows, root.width, root.height)
        self.width = (columns + 4) * self.unit
        self.height = (rows + 8) * self.unit
        self.save_file = os.path.join(users, base.PLAYER, PATIENCE + ".sav")

    def menu_row(self, row):
        return base.SaveResumeTest.menu_row(self, row)

    def save_and_read(self, engine):
        engine.key("Escape")
        time.sleep(0.5)
        engine.click_at(*self.menu_row(3))
        if engine.result() >> 16 != 3:
            fail("saving through the menu did not end the game as saved")
        return SaveFile(self.save_file).piles

    def top_card_point(self, pile):
        """The middle of the top card of a pile fanned downwards by 2 units."""
        u = self.unit
        shown = max(len(pile["cards"]) - 1, 0)
        return pile["x"] * u + 2 * u, (pile["y"] + 2 * shown) * u + 3 * u

    def drag(self, engine, source, target):
        """Press on the source's top card, move in steps to the target, release."""
        x, y = self.top_card_point(source)
        tx, ty = self.top_card_point(target)
        engine.move_to(x, y)
        engine.xdotool("mousedown", 1)
        time.sleep(0.2)
        for step in range(1, 9):
            engine.xdotool("mousemove", "--window", engine.window.id,
                           x + (tx - x) * step // 8, y + (ty - y) * step // 8)
            time.sleep(0.05)
        time.sleep(0.2)
        engine.xdotool("mouseup", 1)
        time.sleep(0.5)

    def run(self):
        first = base.Engine(self, SEED)
        first.point_into_window()
        piles = self.save_and_read(first)

        rows = [i for i, p in enumerate(piles) if p["id"].startswith("r")]
        cells = [i for i, p in enumerate(piles) if p["id"].startswith("z")]
        with_ace = [i for i in rows if rank(piles[i]["cards"][-1]) == 1]
        if not with_ace:
            fail("the deal of seed %d has no ace on top of a row" % SEED)
        ace_row = with_ace[0]
        # Rows whose top card covers an ace or a two: freed, they feed auto-play.
        others = [i for i in rows if i != ace_row and len(piles[i]["cards"]) > 1
                  and rank(piles[i]["cards"][-2]) <= 2]
        if len(others) < 2:
            fail("the deal of seed %d has no two rows with an ace or a two below the top" % SEED)

        second = base.Engine(self, 99)  # resumes the saved deal
        second.point_into_window()
        expected = [dict(p, cards=list(p["cards"])) for p in piles]
        # Two rows give their top cards to the first two free cells.
        for source, cell in zip(others[:2], cells[:2]):
            self.drag(second, expected[source], expected[cell])
            expected[cell]["cards"].append(expected[source]["cards"].pop())
        # The ace goes to the first foundation with the right button.
        second.move_to(*self.top_card_point(expected[ace_row]))
        second.xdotool("click", 3)
        time.sleep(1.0)
        first_foundation = named(expected, "g1")
        expected[first_foundation]["cards"].append(expected[ace_row]["cards"].pop())
        second.key("a")
        time.sleep(5.0)  # the moves are animated
        laid = sum(len(p["cards"]) for p in expected if p["id"].startswith("g"))
        auto_play(expected)
        if sum(len(p["cards"]) for p in expected if p["id"].startswith("g")) == laid:
            fail("nothing for auto-play to do in this deal")

        saved = self.save_and_read(second)
        for want, got in zip(expected, saved):
            if want["cards"] != got["cards"]:
                fail("pile %s holds %r, expected %r" % (want["id"], got["cards"], want["cards"]))
        if [p["cards"] for p in saved] == [p["cards"] for p in piles]:
            fail("the moves changed nothing")
        return 0


def main():
    if len(sys.argv) < 3:
        fail("usage: engine_play_test.py STAGE_DIR BINARY_DIR")
    if not os.environ.get("DISPLAY") or shutil.which("xdotool") is None:
        return base.SKIP
    try:
        from Xlib import display
        display.Display().close()
    except Exception:
        return base.SKIP
    if not os.path.exists(os.path.join(sys.argv[1], "tolvern")):
        fail("no tolvern in the stage")
    with tempfile.TemporaryDirectory(prefix="engine_play_") as temp:
        return PlayTest(sys.argv[1], temp).run()


if __name__ == "__main__":
    sys.exit(main())
