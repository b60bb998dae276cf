// Every patience of the library won from a fixed deal. A search over what a
// player's hand can do (drag a card or run onto a pile, click a pile, click it
// with the right button), made with the engine's own functions on copies of the
// table, finds a way to the winning score; the headless engine, given those
// moves as mouse input, must then end with the result line of a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "game_start.h"
#include "headless_support.h"
#include "main_loop.h"
#include "moves.h"
#include "play_support.h"
#include "player_input.h"
#include "rules.h"
#include "save_game.h"
#include "sequence.h"

namespace {

namespace fs = std::filesystem;

struct HandMove {
    enum Kind { drag, click, rightClick } kind;
    int32_t pile;
    int32_t slot = 0;
    int32_t onto = 0;
};

// What tells two tables apart for the search: every card with its face, and
// the pile fields that moves and rules change (a click may choose a start
// value without moving a card).
uint64_t tableKey() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[static_cast<size_t>(i)];
        mix(0x100u + pile.count);
        for (int k = 0; k < pile.count; ++k) {
            const Card& c = pile.cards[static_cast<size_t>(k)];
            mix((static_cast<uint64_t>(c.suit) << 24) | (static_cast<uint64_t>(c.value & 0xFF) << 16) |
                static_cast<uint64_t>(c.state & 0xFF));
        }
        mix(static_cast<uint64_t>(pile.redeals) ^ (static_cast<uint64_t>(pile.variable) << 20) ^
            (static_cast<uint64_t>(pile.flags & 0x60u) << 40));
        mix(0x10000u + (static_cast<uint64_t>(pile.startSuit & 0xFF) << 8) +
            static_cast<uint64_t>(pile.startValue & 0xFF));
    }
    return h;
}

bool onTable(const Pile& pile) {
    return pile.gridX >= 0 && pile.gridY >= 0;
}

int32_t topSlot(int32_t pile) {
    return std::max(0, engine.piles[static_cast<size_t>(pile)].count - 1);
}

// The cell a press on the pile finds: its top card, or its empty place.
CardPosition pressedCell(int32_t pile, int32_t slot) {
    const Pile& p = engine.piles[static_cast<size_t>(pile)];
    if (p.count == 0) return {pile, 0, Card{}};
    return {pile, slot, p.cards[static_cast<size_t>(slot)]};
}

bool anyRecordFor(RuleEvent button) {
    for (int32_t i = 1; i <= engine.actionRuleCount; ++i)
        if (engine.actionRules[static_cast<size_t>(i)].triggers & button) return true;
    return false;
}

// A press as the table input handles it, up to the drag: press rules, click
// rules, the redeal of an empty pile. True when the press was used up there.
bool pressOnPile(RuleEvent button, CardPosition cell) {
    return pressPile(button, cell).taken != PressTaken::nothing;
}

void apply(const HandMove& move) {
    if (move.kind != HandMove::drag) {
        pressOnPile(move.kind == HandMove::click ? eventLeftButton : eventRightButton,
                    pressedCell(move.pile, topSlot(move.pile)));
        refreshTable();
        return;
    }
    CardPosition cell = pressedCell(move.pile, move.slot);
    if (pressOnPile(eventLeftButton, cell)) return;
    CardPosition target = pressedCell(move.onto, topSlot(move.onto));
    dropRun(cell, target);
    refreshTable();
}

// The moves worth trying on the table as it lies: drags that the move check
// accepts, and clicks that the description gives a meaning.
std::vector<HandMove> candidates() {
    std::vector<HandMove> toGoal, others, clicks;
    bool leftRecords = anyRecordFor(eventLeftButton);
    bool rightRecords = anyRecordFor(eventRightButton);
    for (int32_t p = 1; p <= engine.pileCount; ++p) {
        const Pile& pile = engine.piles[static_cast<size_t>(p)];
        if (!onTable(pile)) continue;
        CardPosition cell = pressedCell(p, topSlot(p));
        CardPosition nothing;
        bool clickable = pile.targetList != 0 || (pile.count == 0 && pile.redeals != 0) ||
                         (leftRecords && runRules(eventLeftButton, cell, nothing, 0) != 0);
        if (clickable) clicks.push_back({HandMove::click, p});
        if (rightRecords && pile.count > 0 && runRules(eventRightButton, cell, nothing, 0) != 0)
            clicks.push_back({HandMove::rightClick, p});
        if (pile.count == 0 || pile.targetList != 0) continue;
        int32_t lowest = pile.visible < pile.count ? pile.count - pile.visible : 0;
        for (int32_t s = pile.count - 1; s >= lowest; --s) {
            CardPosition source = {p, s, pile.cards[static_cast<size_t>(s)]};
            if (canPickUp(source) != -1) continue;
            for (int32_t q = 1; q <= engine.pileCount; ++q) {
                const Pile& to = engine.piles[static_cast<size_t>(q)];
                if (q == p || !onTable(to)) continue;
                CardPosition target = pressedCell(q, topSlot(q));
                int32_t allowed = checkMove(source, target);
                if (allowed == 0 || allowed == -2) continue;
                HandMove move{HandMove::drag, p, s, q};
                ((to.flags & flagAutoTarget) || pile.moveRule == "einzeln" ? toGoal : others).push_back(move);
            }
        }
    }
    toGoal.insert(toGoal.end(), others.begin(), others.end());
    toGoal.insert(toGoal.end(), clicks.begin(), clicks.end());
    return toGoal;
}

// How promising a table looks: points first, then few face-down cards, few low
// cards buried under others and few cards lying out of order on the card below
// them by their pile's own rules.
int64_t promise() {
    int64_t value = 1000 * static_cast<int64_t>(engine.points);
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& pile = engine.piles[static_cast<size_t>(i)];
        if (pile.count == 0) {
            // An empty place that takes any card is worth much, one for a king less.
            value += pile.startSuit == -1 ? 40 : (pile.startSuit != 0 || pile.startValue != 0 ? 15 : 2);
            continue;
        }
        if ((pile.flags & flagAutoTarget) || pile.moveRule == "einzeln") {
            for (int k = 0; k < pile.count; ++k)
                value -= pile.cards[static_cast<size_t>(k)].state == faceDown ? 30 : 0;
            continue;
        }
        // Cards below the deepest run a hand could lift are stuck until it goes.
        int32_t lift = pile.count - 1;
        while (lift > 0 && canPickUp({i, lift - 1, pile.cards[static_cast<size_t>(lift - 1)]}) == -1) --lift;
        for (int k = 0; k < pile.count; ++k) {
            const Card& card = pile.cards[static_cast<size_t>(k)];
            if (card.state == faceDown)
                value -= 30;
            else if (k < lift)
                value -= 5;
            // Low cards under many others hold a game up the longest.
            int32_t rank = card.value == 14 ? 1 : card.value;
            if (rank > 0) value -= (pile.count - 1 - k) * (14 - rank);
            if (k == 0) continue;
            Pile pair = makeTemporaryPile(-1, 0, pile.endValue, pile.suitRule, pile.valueRule, "", "", 209,
                                          pile.flags, {pile.cards[static_cast<size_t>(k - 1)], card});
            pair.cards[0].state = 0;
            if (isValidSequence(pair) == 0) value -= 10;
        }
    }
    return value;
}

// The part of the table that moves and rules change, packed small, so that
// many tables of a search fit in memory.
struct PackedTable {
    std::vector<int32_t> fields;
    std::vector<Card> cards;
    std::vector<std::string> rules; // rules may change a pile's own rule words and refill list
};

PackedTable pack() {
    PackedTable t;
    t.fields = {engine.stopFlags, engine.points, engine.undoAvailable};
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        const Pile& p = engine.piles[static_cast<size_t>(i)];
        t.fields.insert(t.fields.end(), {p.count, static_cast<int32_t>(p.flags), p.redeals, p.variable,
                                         p.startSuit, p.startValue, p.capacity, p.visible, p.endValue});
        t.cards.insert(t.cards.end(), p.cards.begin(), p.cards.begin() + p.count);
        t.rules.insert(t.rules.end(), {p.suitRule, p.valueRule, p.moveRule, p.insertRule, p.refillFrom});
    }
    return t;
}

void unpack(const PackedTable& t) {
    engine.stopFlags = t.fields[0];
    engine.points = t.fields[1];
    engine.undoAvailable = t.fields[2];
    size_t f = 3;
    size_t c = 0;
    for (int32_t i = 1; i <= engine.pileCount; ++i) {
        Pile& p = engine.piles[static_cast<size_t>(i)];
        int32_t count = t.fields[f];
        p.flags = static_cast<uint32_t>(t.fields[f + 1]);
        p.redeals = t.fields[f + 2];
        p.variable = t.fields[f + 3];
        p.startSuit = t.fields[f + 4];
        p.startValue = t.fields[f + 5];
        p.capacity = t.fields[f + 6];
        p.visible = static_cast<uint8_t>(t.fields[f + 7]);
        p.endValue = t.fields[f + 8];
        f += 9;
        size_t r = 5 * static_cast<size_t>(i - 1);
        p.suitRule = t.rules[r];
        p.valueRule = t.rules[r + 1];
        p.moveRule = t.rules[r + 2];
        p.insertRule = t.rules[r + 3];
        p.refillFrom = t.rules[r + 4];
        std::fill(p.cards.begin(), p.cards.end(), Card{});
        std::copy_n(t.cards.begin() + static_cast<std::ptrdiff_t>(c), count, p.cards.begin());
        p.count = static_cast<uint8_t>(count);
        c += static_cast<size_t>(count);
    }
}

// Greedy best-first: the most promising table not yet expanded is expanded
// next, whatever its depth, and no table is visited twice.
struct Search {
    explicit Search(size_t limit) : nodeLimit(limit) {}

    size_t nodeLimit;
    size_t nodes = 0;
    std::vector<HandMove> path;
    int32_t bestPoints = -1000000;

    struct Node {
        PackedTable table;
        size_t parent;
        HandMove move;
    };

    bool run() {
        // Searching draws nothing: the table is drawn only for the replay.
        engine.redrawEnabled = 0;
        std::vector<Node> tree;
        std::unordered_set<uint64_t> seen{tableKey()};
        std::vector<std::pair<int64_t, size_t>> frontier; // a heap on promise
        tree.push_back({pack(), 0, {HandMove::click, 0}});
        frontier.push_back({promise(), 0});
        while (!frontier.empty() && nodes < nodeLimit) {
            std::pop_heap(frontier.begin(), frontier.end());
            size_t index = frontier.back().second;
            frontier.pop_back();
            ++nodes;
            unpack(tree[index].table);
            for (const HandMove& move : candidates()) {
                apply(move);
                engine.redrawEnabled = 0;
                bestPoints = std::max(bestPoints, engine.points);
                if (seen.insert(tableKey()).second) {
                    tree.push_back({pack(), index, move});
                    if (engine.points >= engine.pointsMax) return finish(tree);
                    frontier.push_back({promise(), tree.size() - 1});
                    std::push_heap(frontier.begin(), frontier.end());
                }
                unpack(tree[index].table);
            }
        }
        return false;
    }

    bool finish(const std::vector<Node>& tree) {
        for (size_t i = tree.size() - 1; i != 0; i = tree[i].parent) path.push_back(tree[i].move);
        std::reverse(path.begin(), path.end());
        return true;
    }
};

std::string scriptOf(const HandMove& move, double& ms) {
    ms += 500;
    switch (move.kind) {
    case HandMove::drag: {
        Point at = pixelOfSlot(move.pile, move.slot);
        return dragScript(ms, at, dropPoint(at, move.pile, move.slot, move.onto));
    }
    case HandMove::click:
        return clickScript(ms, pixelOfTop(move.pile));
    case HandMove::rightClick:
        return clickScript(ms, pixelOfTop(move.pile), 2);
    }
    return "";
}

struct LibraryCase {
    const char* patience;
    int32_t ruleSet;
    int32_t seed;
    size_t nodeLimit;
    // A choice the player makes first, where the search would have too many:
    // a click on this pile's top card.
    const char* firstClick = nullptr;
};

class LibraryTable : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(STAGE_DIR); // no player: nothing is saved
    }
    void TearDown() override {
        plat::memory::reset();
        fs::current_path(previous);
    }

    // The table as the engine deals it for -r and -z, after its game start rules.
    void start(const LibraryCase& c) {
        ASSERT_NO_FATAL_FAILURE(startShippedTable(c.patience, c.ruleSet, c.seed));
        CardPosition first{1, 0, engine.piles[1].cards[0]};
        CardPosition none;
        runRules(eventGameStart, first, none, -1);
        // Every rule walk pauses a virtual millisecond per record; a far event
        // keeps the memory backend from taking a long search for a hang.
        ASSERT_TRUE(plat::memory::loadScript("1000000000 move 1 1\n"));
    }

    // The hand's moves replayed on the engine from a fresh deal, each written
    // as mouse input for the table as it lies before it.
    std::string handScript(const LibraryCase& c, const std::vector<HandMove>& moves) {
        start(c);
        double ms = 100;
        std::string script = "0 move 1 1\n";
        for (size_t i = 0; i < moves.size(); ++i) {
            script += scriptOf(moves[i], ms);
            // Every move found changes the table; one that leaves it as it was was refused.
            uint64_t before = tableKey();
            apply(moves[i]);
            EXPECT_NE(tableKey(), before) << "move " << i << " from pile " << moves[i].pile << " refused";
            // The game is won by the last move, not before it.
            if (i + 1 < moves.size()) {
                EXPECT_LT(engine.points, engine.pointsMax) << "won at move " << i;
            }
        }
        EXPECT_EQ(engine.points, engine.pointsMax);
        return script;
    }

    std::string runHeadless(const LibraryCase& c, const std::string& script) {
        HeadlessProgram program("tolvern_library");
        int code = -1;
        return program.run(std::string(c.patience) + " -r " + std::to_string(c.ruleSet) + " -z " +
                               std::to_string(c.seed),
                           script, code);
    }

    fs::path previous;
};

class LibraryWin : public LibraryTable, public ::testing::WithParamInterface<LibraryCase> {};

// A click that redeals a pile which shuffles draws from the engine's random
// generator, whose sequence the search's own tries use up.
bool shuffles(const HandMove& move) {
    const Pile& pile = engine.piles[static_cast<size_t>(move.pile)];
    return move.kind == HandMove::click && pile.count == 0 && pile.redeals != 0 &&
           (pile.flags & flagShuffleOnRedeal);
}

TEST_P(LibraryWin, IsWonByTheHand) {
    const LibraryCase& c = GetParam();
    // The moves are found in stretches that end at a shuffle: each stretch is
    // searched from the table that the moves so far, made afresh from the
    // deal, really give, so that the random draws are those of a real game.
    std::vector<HandMove> moves;
    if (c.firstClick != nullptr) {
        ASSERT_NO_FATAL_FAILURE(start(c));
        moves.push_back({HandMove::click, pileNamed(c.firstClick)});
    }
    for (;;) {
        ASSERT_NO_FATAL_FAILURE(start(c));
        ASSERT_GT(engine.pointsMax, 0);
        for (const HandMove& move : moves) apply(move);
        Search search(c.nodeLimit);
        ASSERT_TRUE(search.run()) << c.patience << ": no win found in " << search.nodes << " tables, best "
                                  << search.bestPoints << " of " << engine.pointsMax;
        ASSERT_NO_FATAL_FAILURE(start(c));
        for (const HandMove& move : moves) apply(move);
        bool shuffled = false;
        for (const HandMove& move : search.path) {
            shuffled = shuffles(move);
            apply(move);
            moves.push_back(move);
            if (shuffled) break;
        }
        if (!shuffled) break;
    }
    std::string script = handScript(c, moves);
    EXPECT_EQ(runHeadless(c, script), resultLine(outcomeWon, engine.points)) << moves.size() << " moves";
}

// A patience won in more than one rule set names the later ones.
std::string caseName(const ::testing::TestParamInfo<LibraryCase>& info) {
    std::string name = info.param.patience;
    return info.param.ruleSet > 1 ? name + "_" + std::to_string(info.param.ruleSet) : name;
}

INSTANTIATE_TEST_SUITE_P(
    Library, LibraryWin,
    ::testing::Values(LibraryCase{"baeckerdutzend", 0, 1, 20000}, LibraryCase{"bakers_game", 1, 1, 20000},
                      LibraryCase{"belagerte_burg", 1, 4, 20000}, LibraryCase{"belagerte_burg", 2, 7, 20000},
                      LibraryCase{"blumengarten", 1, 5, 30000}, LibraryCase{"canfield", 2, 1, 20000},
                      LibraryCase{"doppel_klondike", 0, 6, 32000}, LibraryCase{"drei_gipfel", 0, 1, 20000},
                      LibraryCase{"faecher", 0, 2, 20000}, LibraryCase{"festung", 0, 2, 20000},
                      LibraryCase{"freecell_stufen", 0, 1, 20000}, LibraryCase{"limited", 0, 4, 45000},
                      LibraryCase{"lucas", 0, 3, 20000}, LibraryCase{"monte_carlo", 1, 6, 10000},
                      LibraryCase{"monte_carlo", 2, 5, 40000}, LibraryCase{"monte_carlo", 3, 1, 40000},
                      LibraryCase{"napoleons_quadrat", 0, 7, 30000}, LibraryCase{"pyramide", 1, 3, 20000},
                      LibraryCase{"pyramide", 3, 3, 20000}, LibraryCase{"rechenpatience", 0, 7, 20000},
                      LibraryCase{"schoene_lucie", 1, 11, 20000}, LibraryCase{"schwarzes_loch", 0, 3, 20000},
                      LibraryCase{"seahaven", 0, 2, 20000}, LibraryCase{"skat_klondike", 0, 1, 20000},
                      LibraryCase{"skorpion", 0, 4, 20000}, LibraryCase{"spanische_patience", 0, 1, 20000},
                      LibraryCase{"strassen_und_gassen", 0, 8, 20000}, LibraryCase{"yukon", 1, 6, 20000},
                      LibraryCase{"yukon", 2, 6, 20000}, LibraryCase{"yukon", 3, 6, 20000},
                      LibraryCase{"klondike_joker", 3, 7, 40000},
                      LibraryCase{"vier_jahreszeiten", 1, 1, 20000},
                      LibraryCase{"vier_jahreszeiten", 2, 3, 20000},
                      LibraryCase{"vier_jahreszeiten", 3, 1, 20000}, LibraryCase{"doublets", 0, 1, 20000},
                      LibraryCase{"olymp", 0, 1, 20000}, LibraryCase{"luecken", 0, 4, 20000},
                      LibraryCase{"bienenkorb", 1, 1, 20000}, LibraryCase{"bienenkorb", 2, 1, 20000},
                      LibraryCase{"belagerte_burg", 3, 1, 20000}, LibraryCase{"schachbrett", 1, 3, 20000},
                      LibraryCase{"schachbrett", 2, 5, 20000}, LibraryCase{"blumengarten", 2, 20, 30000},
                      LibraryCase{"schoene_lucie", 2, 11, 20000}, LibraryCase{"klondike", 1, 12, 20000},
                      LibraryCase{"klondike", 3, 12, 20000}, LibraryCase{"russische_patience", 0, 18, 40000},
                      // Three times through the stock (the first rule set) a deal is
                      // next to never won: every card gets three chances of one in
                      // thirteen. Dealt freely, the customary way, most deals come out.
                      LibraryCase{"dreizehn", 2, 35, 40000}),
    caseName);

// House rules of their own: a base value or a base card chosen by a click
// before play (the choice is the player's, made first), stock and waste
// changing roles, rows that keep the order they lie in.
INSTANTIATE_TEST_SUITE_P(Variants, LibraryWin,
                         ::testing::Values(LibraryCase{"belagerte_burg", 4, 7, 20000, "l2"},
                                           LibraryCase{"belagerte_burg", 5, 4, 20000},
                                           LibraryCase{"belagerte_burg", 6, 7, 20000, "l2"},
                                           LibraryCase{"vier_jahreszeiten", 4, 1, 20000}),
                         caseName);

// ---- the games of rows built downwards --------------------------------------

// Some games are won too rarely for a search over the engine's own tables: the
// stock of Vierzig Räuber and its kin is dealt once, and a single card moves at
// a time. A plain model of such a game searches far quicker; its moves are then
// made with the engine's functions and played on the headless engine.
struct RowGame {
    enum Build { sameSuit, otherColour, anySuit, otherSuit } build;
    bool runs;          // an ordered run moves as a whole
    bool emptyTakesAny; // else an empty row stays empty
    enum Stock { noStock, toWaste, toEveryRow } stock;
    bool emptyTakesKing = false;       // a king, or a run from a king, fills an empty row
    bool dealsWithoutGaps = false;     // no deal while some rows are empty and others not
    bool stockFillsGaps = false;       // while the stock lasts, no row moves into an empty one
    bool foundationsAlternate = false; // foundations build in alternating colours, not by suit
    bool sparesOrderedRows = false;    // a row in order from a king gives its card to an open waste
};

struct RowGameCase {
    LibraryCase library;
    RowGame game;
};

// A card of the model: suit * 16 + rank, the ace lowest.
using RowCard = uint8_t;
int suitOf(RowCard c) {
    return c >> 4;
}
int rankOf(RowCard c) {
    return c & 15;
}
RowCard rowCard(const Card& card) {
    return static_cast<RowCard>(card.suit * 16 + (card.value == 14 ? 1 : card.value));
}

struct RowTable {
    std::vector<std::vector<RowCard>> rows; // bottom first
    std::vector<uint8_t> down;              // face-down cards at the bottom of each row
    std::vector<RowCard> stock;             // the next card dealt last
    std::vector<RowCard> waste;
    std::vector<RowCard> foundations; // the top card of each, 0 while empty
};

class RowSolver {
  public:
    RowSolver(const RowGame& game, size_t nodeLimit) : game(game), nodeLimit(nodeLimit) {
        for (int32_t p = 1; p <= engine.pileCount; ++p) {
            const Pile& pile = engine.piles[static_cast<size_t>(p)];
            std::vector<RowCard> cards;
            for (int k = 0; k < pile.count; ++k) cards.push_back(rowCard(pile.cards[static_cast<size_t>(k)]));
            if (pile.id.rfind(" r", 0) == 0) {
                rowPile.push_back(p);
                uint8_t faceDownCards = 0;
                while (faceDownCards < pile.count && pile.cards[faceDownCards].state == faceDown)
                    ++faceDownCards;
                table.rows.push_back(cards);
                table.down.push_back(faceDownCards);
            } else if (pile.id.rfind(" g", 0) == 0) {
                foundationPile.push_back(p);
                table.foundations.push_back(cards.empty() ? 0 : cards.back());
            } else if (pile.id == " talon ") {
                stockPile = p;
                table.stock = cards;
            } else if (pile.id == " abwurf ") {
                wastePile = p;
                table.waste = cards;
            }
        }
        size_t cards = table.stock.size() + table.waste.size();
        for (const auto& row : table.rows) cards += row.size();
        for (RowCard top : table.foundations) cards += static_cast<size_t>(rankOf(top));
        copies = cards > 52 ? 2 : 1;
    }

    bool solve() { return search(); }

    std::vector<HandMove> path;
    size_t nodes = 0;
    int32_t best = 0;

  private:
    bool fitsOn(RowCard lower, RowCard upper) const {
        if (rankOf(lower) != rankOf(upper) + 1) return false;
        switch (game.build) {
        case RowGame::sameSuit:
            return suitOf(lower) == suitOf(upper);
        case RowGame::otherColour:
            return suitOf(lower) % 2 != suitOf(upper) % 2;
        case RowGame::anySuit:
            return true;
        case RowGame::otherSuit:
            return suitOf(lower) != suitOf(upper);
        }
        return false;
    }

    int foundationFor(RowCard c) const {
        for (size_t f = 0; f < table.foundations.size(); ++f) {
            RowCard top = table.foundations[f];
            if (top == 0 ? rankOf(c) == 1 : rankOf(top) + 1 == rankOf(c) && foundationFits(top, c))
                return static_cast<int>(f);
        }
        return -1;
    }

    bool foundationFits(RowCard top, RowCard c) const {
        return game.foundationsAlternate ? suitOf(top) % 2 != suitOf(c) % 2 : suitOf(top) == suitOf(c);
    }

    // A card that no card left on the table could be laid on goes up at once.
    bool safeToFoundation(RowCard c) const {
        if (rankOf(c) <= 2) return true;
        if (game.foundationsAlternate) {
            // The colours on a foundation alternate, so its top card tells the
            // colour of every card below it: count the cards one lower and of
            // the other colour that are up already.
            int up = 0;
            for (RowCard top : table.foundations) {
                if (top == 0 || rankOf(top) < rankOf(c) - 1) continue;
                if ((suitOf(top) + rankOf(top) - rankOf(c) + 1) % 2 != suitOf(c) % 2) ++up;
            }
            return up == 2 * copies;
        }
        int needed = 0;
        int up = 0;
        for (int suit = 1; suit <= 4; ++suit) {
            RowCard below = static_cast<RowCard>(suit * 16 + rankOf(c) - 1);
            if (!fitsOn(c, below)) continue;
            needed += copies;
            for (RowCard top : table.foundations)
                if (top != 0 && suitOf(top) == suit && rankOf(top) >= rankOf(below)) ++up;
        }
        return up == needed;
    }

    int32_t score() const {
        int32_t n = 0;
        for (RowCard top : table.foundations) n += rankOf(top);
        return n;
    }

    uint64_t key() const {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&h](uint64_t v) {
            h ^= v;
            h *= 1099511628211ull;
        };
        for (size_t r = 0; r < table.rows.size(); ++r) {
            mix(0x1000u + table.down[r]);
            for (RowCard c : table.rows[r]) mix(c);
        }
        mix(0x2000u + table.stock.size());
        for (RowCard c : table.waste) mix(c);
        for (RowCard c : table.foundations) mix(0x3000u + c);
        return h;
    }

    // The highest king of the row with an ordered run on it up to the top.
    bool orderedFromKing(const std::vector<RowCard>& row) const {
        size_t k = row.size();
        while (k > 0 && rankOf(row[k - 1]) != 13) --k;
        if (k == 0) return false;
        for (size_t i = k; i < row.size(); ++i)
            if (!fitsOn(row[i - 1], row[i])) return false;
        return true;
    }

    // Where the part of a row that a hand may lift starts.
    size_t liftable(size_t r) const {
        const std::vector<RowCard>& row = table.rows[r];
        size_t k = row.size() - 1;
        if (!game.runs) return k;
        while (k > table.down[r] && fitsOn(row[k - 1], row[k])) --k;
        return k;
    }

    void takeFromRow(size_t r, size_t k) {
        table.rows[r].resize(k);
        if (table.down[r] > 0 && table.down[r] == table.rows[r].size()) --table.down[r];
    }

    struct Step {
        int from; // a row, or -1 for the waste, or -2 for the stock
        size_t slot;
        int onto; // a row, or -1 - f for foundation f
        int order;
    };

    void make(const Step& step) {
        std::vector<RowCard> moved;
        if (step.from == -2) {
            if (game.stock == RowGame::toWaste) {
                table.waste.push_back(table.stock.back());
                table.stock.pop_back();
            } else {
                // The spared rows' cards go first, all of them judged by the
                // table as it lay before the click.
                std::vector<bool> spared(table.rows.size(), false);
                for (size_t r = 0; r < table.rows.size() && game.sparesOrderedRows; ++r) {
                    spared[r] = orderedFromKing(table.rows[r]);
                    if (spared[r] && !table.stock.empty()) {
                        table.waste.push_back(table.stock.back());
                        table.stock.pop_back();
                    }
                }
                for (size_t r = 0; r < table.rows.size(); ++r) {
                    if (table.stock.empty()) break;
                    if (spared[r]) continue;
                    table.rows[r].push_back(table.stock.back());
                    table.stock.pop_back();
                }
            }
            return;
        }
        if (step.from == -1) {
            moved.push_back(table.waste[step.slot]);
            table.waste.erase(table.waste.begin() + static_cast<std::ptrdiff_t>(step.slot));
        } else {
            auto& row = table.rows[static_cast<size_t>(step.from)];
            moved.assign(row.begin() + static_cast<std::ptrdiff_t>(step.slot), row.end());
            takeFromRow(static_cast<size_t>(step.from), step.slot);
        }
        if (step.onto < 0)
            table.foundations[static_cast<size_t>(-1 - step.onto)] = moved.back();
        else
            table.rows[static_cast<size_t>(step.onto)].insert(
                table.rows[static_cast<size_t>(step.onto)].end(), moved.begin(), moved.end());
    }

    HandMove handMove(const Step& step) const {
        if (step.from == -2) return {HandMove::click, stockPile};
        int32_t from = step.from == -1 ? wastePile : rowPile[static_cast<size_t>(step.from)];
        int32_t slot = static_cast<int32_t>(step.slot);
        int32_t onto = step.onto < 0 ? foundationPile[static_cast<size_t>(-1 - step.onto)]
                                     : rowPile[static_cast<size_t>(step.onto)];
        return {HandMove::drag, from, slot, onto};
    }

    std::vector<Step> steps() const {
        std::vector<Step> all;
        size_t rows = table.rows.size();
        // Foundations first; a safe one is the only step worth taking.
        auto toFoundation = [&](int from, size_t slot, RowCard c) {
            int f = foundationFor(c);
            if (f < 0) return false;
            all.push_back({from, slot, -1 - f, 1000});
            return safeToFoundation(c);
        };
        // Only the top card of a waste plays, any card of an open one.
        size_t wasteFirst = game.sparesOrderedRows || table.waste.empty() ? 0 : table.waste.size() - 1;
        for (size_t i = table.waste.size(); i-- > wasteFirst;)
            if (toFoundation(-1, i, table.waste[i])) return {all.back()};
        for (size_t r = 0; r < rows; ++r) {
            const auto& row = table.rows[r];
            if (row.size() > table.down[r] && toFoundation(static_cast<int>(r), row.size() - 1, row.back()))
                return {all.back()};
        }
        int firstEmpty = -1;
        for (size_t r = 0; r < rows; ++r)
            if (table.rows[r].empty() && firstEmpty < 0) firstEmpty = static_cast<int>(r);
        for (size_t r = 0; r < rows; ++r) {
            const auto& row = table.rows[r];
            if (row.size() <= table.down[r]) continue;
            for (size_t k = liftable(r); k < row.size(); ++k) {
                bool reveals = k == table.down[r] && k > 0;
                bool empties = k == 0;
                // A card already lying on its next one is moved only to free that one.
                bool settled = k > table.down[r] && fitsOn(row[k - 1], row[k]);
                for (size_t t = 0; t < rows; ++t) {
                    if (t == r) continue;
                    const auto& onto = table.rows[t];
                    int order = 100 + (reveals ? 300 : 0) + (empties ? 200 : 0) - (settled ? 150 : 0);
                    if (onto.empty()) {
                        if (game.stockFillsGaps && !table.stock.empty()) continue;
                        bool takes = game.emptyTakesAny || (game.emptyTakesKing && rankOf(row[k]) == 13);
                        if (!takes || empties || static_cast<int>(t) != firstEmpty) continue;
                        order -= 80;
                    } else if (!fitsOn(onto.back(), row[k])) {
                        continue;
                    }
                    all.push_back({static_cast<int>(r), k, static_cast<int>(t), order + static_cast<int>(k)});
                }
            }
        }
        for (size_t i = wasteFirst; i < table.waste.size(); ++i) {
            RowCard c = table.waste[i];
            for (size_t t = 0; t < rows; ++t) {
                const auto& onto = table.rows[t];
                int order = 250;
                if (onto.empty()) {
                    bool takes = game.emptyTakesAny || (game.emptyTakesKing && rankOf(c) == 13);
                    if (!takes || static_cast<int>(t) != firstEmpty) continue;
                    order = 120;
                } else if (!fitsOn(onto.back(), c)) {
                    continue;
                }
                all.push_back({-1, i, static_cast<int>(t), order});
            }
        }
        if (!table.stock.empty() && dealAllowed()) all.push_back({-2, 0, 0, 0});
        std::stable_sort(all.begin(), all.end(),
                         [](const Step& a, const Step& b) { return a.order > b.order; });
        return all;
    }

    bool dealAllowed() const {
        if (!game.dealsWithoutGaps) return true;
        size_t empty = 0;
        for (const auto& row : table.rows) empty += row.empty() ? 1 : 0;
        return empty == 0 || empty == table.rows.size();
    }

    bool search() {
        int32_t points = score();
        best = std::max(best, points);
        if (points == 13 * static_cast<int32_t>(table.foundations.size())) return true;
        // A win takes a few hundred moves; a path far longer only wanders.
        if (++nodes > nodeLimit || path.size() > 1500 || !seen.insert(key()).second) return false;
        for (const Step& step : steps()) {
            RowTable before = table;
            path.push_back(handMove(step));
            make(step);
            if (search()) return true;
            path.pop_back();
            table = std::move(before);
        }
        return false;
    }

    RowGame game;
    size_t nodeLimit;
    RowTable table;
    std::vector<int32_t> rowPile, foundationPile;
    int32_t stockPile = 0, wastePile = 0;
    int copies = 1;
    std::unordered_set<uint64_t> seen;
};

class LibraryWinOfRows : public LibraryTable, public ::testing::WithParamInterface<RowGameCase> {};

TEST_P(LibraryWinOfRows, IsWonByTheHand) {
    const RowGameCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.library));
    RowSolver solver(c.game, c.library.nodeLimit);
    ASSERT_TRUE(solver.solve()) << c.library.patience << ": no win found in " << solver.nodes
                                << " tables, best " << solver.best;
    std::string script = handScript(c.library, solver.path);
    EXPECT_EQ(runHeadless(c.library, script), resultLine(outcomeWon, engine.points))
        << solver.path.size() << " moves";
}

INSTANTIATE_TEST_SUITE_P(
    Library, LibraryWinOfRows,
    ::testing::Values(
        RowGameCase{{"vierzig_raeuber", 0, 36, 500000}, {RowGame::sameSuit, false, true, RowGame::toWaste}},
        RowGameCase{{"maria", 0, 29, 500000}, {RowGame::otherColour, false, true, RowGame::toWaste}},
        RowGameCase{{"rot_und_schwarz", 0, 1, 500000},
                    {RowGame::otherColour, true, true, RowGame::toWaste, false, false, false, true}},
        RowGameCase{{"kaiser", 1, 25, 500000}, {RowGame::otherColour, false, true, RowGame::toWaste}},
        RowGameCase{{"kaiser", 2, 25, 500000}, {RowGame::otherColour, false, true, RowGame::toWaste}},
        RowGameCase{{"zigeuner", 1, 1, 500000}, {RowGame::otherColour, true, true, RowGame::toEveryRow}},
        RowGameCase{{"zigeuner", 2, 1, 500000},
                    {RowGame::otherColour, true, true, RowGame::toEveryRow, false, true}},
        RowGameCase{{"zigeuner", 3, 8, 3000000},
                    {RowGame::otherColour, true, true, RowGame::toEveryRow, false, false, true}},
        RowGameCase{{"miss_milligan", 1, 1, 500000},
                    {RowGame::otherColour, true, false, RowGame::toEveryRow, true}},
        RowGameCase{
            {"miss_milligan", 2, 11, 3000000},
            {RowGame::otherColour, true, false, RowGame::toEveryRow, true, false, false, false, true}},
        RowGameCase{{"gute_messe", 0, 14, 500000}, {RowGame::anySuit, false, false, RowGame::noStock}},
        RowGameCase{{"indianer", 0, 1, 500000}, {RowGame::otherSuit, false, true, RowGame::toWaste}}),
    [](const ::testing::TestParamInfo<RowGameCase>& info) {
        std::string name = info.param.library.patience;
        int32_t ruleSet = info.param.library.ruleSet;
        return ruleSet > 1 ? name + "_" + std::to_string(ruleSet) : name;
    });

// ---- Strategie ----------------------------------------------------------------

// Strategie lays the whole talon out on eight rows before anything is built,
// so no search over points finds its way. A row in which no card lies on a
// lower one always clears once the talon is out: the cards that are wanted
// first lie on top. The hand lays each card on the row whose top card is the
// lowest one not below it, or on an empty row, and an ace on the next empty
// foundation; then it clears the rows. No moves: this deal needs more rows.
std::vector<HandMove> layOutInFallingRows() {
    auto rank = [](const Card& card) { return card.value == 14 ? 1 : int32_t(card.value); };
    int32_t talon = pileNamed("talon");
    int32_t shown = pileNamed("karte");
    std::vector<int32_t> rowPile, foundationPile;
    for (int i = 1; i <= 8; ++i) rowPile.push_back(pileNamed("r" + std::to_string(i)));
    for (int i = 1; i <= 4; ++i) foundationPile.push_back(pileNamed("g" + std::to_string(i)));
    const Pile& stock = engine.piles[static_cast<size_t>(talon)];
    std::vector<Card> cards(stock.cards.begin(), stock.cards.begin() + stock.count);
    std::vector<std::vector<Card>> rows(8);
    std::vector<int32_t> foundationOf(5, 0), height(5, 0);
    size_t aces = 0;
    std::vector<HandMove> moves;
    while (!cards.empty()) {
        Card card = cards.back();
        cards.pop_back();
        moves.push_back({HandMove::click, talon});
        if (rank(card) == 1) {
            foundationOf[card.suit] = foundationPile[aces++];
            height[card.suit] = 1;
            moves.push_back({HandMove::drag, shown, 0, foundationOf[card.suit]});
            continue;
        }
        int best = -1;
        for (int r = 0; r < 8; ++r)
            if (!rows[r].empty() && rank(rows[r].back()) >= rank(card) &&
                (best < 0 || rank(rows[r].back()) < rank(rows[best].back())))
                best = r;
        for (int r = 0; r < 8 && best < 0; ++r)
            if (rows[r].empty()) best = r;
        if (best < 0) return {};
        rows[best].push_back(card);
        moves.push_back({HandMove::drag, shown, 0, rowPile[best]});
    }
    for (bool cleared = true; cleared;) {
        cleared = false;
        for (int r = 0; r < 8; ++r) {
            if (rows[r].empty() || rank(rows[r].back()) != height[rows[r].back().suit] + 1) continue;
            const Card card = rows[r].back();
            moves.push_back(
                {HandMove::drag, rowPile[r], int32_t(rows[r].size()) - 1, foundationOf[card.suit]});
            rows[r].pop_back();
            ++height[card.suit];
            cleared = true;
        }
    }
    for (const auto& row : rows)
        if (!row.empty()) return {};
    return moves;
}

// Both rule sets: the second turns the talon's cards by its rule and sends
// each ace straight to a foundation, as the hand does anyway.
TEST_F(LibraryTable, StrategieIsWonByTheHand) {
    for (int32_t ruleSet : {1, 2}) {
        const LibraryCase c{"strategie", ruleSet, 1, 0};
        ASSERT_NO_FATAL_FAILURE(start(c));
        std::vector<HandMove> moves = layOutInFallingRows();
        ASSERT_FALSE(moves.empty()) << "the deal needs more than eight rows";
        std::string script = handScript(c, moves);
        EXPECT_EQ(runHeadless(c, script), resultLine(outcomeWon, engine.points))
            << "rule set " << ruleSet << ", " << moves.size() << " moves";
    }
}

} // namespace
