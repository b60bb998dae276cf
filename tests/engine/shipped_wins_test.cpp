// Every shipped patience won from a fixed deal: a small solver of the test
// finds the moves on a plain model of the dealt table, the engine's own move
// functions replay them to the winning score, and the headless engine, given
// the same moves as mouse input, ends with the result line of a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "game_start.h"
#include "headless_support.h"
#include "main_loop.h"
#include "moves.h"
#include "play_support.h"
#include "rules.h"
#include "save_game.h"

namespace {

namespace fs = std::filesystem;

// One hand movement: a drag of the run from a slot onto a pile, a left click on
// a pile's top card (or its empty place), or a right-button send.
struct Move {
    enum Kind { drag, click, send } kind;
    int32_t pile;
    int32_t slot = 0;
    int32_t onto = 0;
};

int32_t topSlot(int32_t pile) {
    return std::max(0, engine.piles[pile].count - 1);
}

CardPosition positionOf(int32_t pile, int32_t slot) {
    return {pile, slot, engine.piles[pile].cards[slot]};
}

// The script lines of a move, for the table as it lies before it. Each starts
// well after the last one, so that its animation has ended.
std::string scriptOf(const Move& move, double& ms) {
    ms += 500;
    Point at = pixelOfSlot(move.pile, move.slot);
    switch (move.kind) {
    case Move::drag:
        return dragScript(ms, at, dropPoint(at, move.pile, move.slot, move.onto));
    case Move::click:
        return clickScript(ms, pixelOfTop(move.pile));
    case Move::send:
        return clickScript(ms, at, 2);
    }
    return "";
}

// Makes a move with the engine's functions, as the press would.
bool replay(const Move& move) {
    CardPosition source = positionOf(move.pile, move.slot);
    if (move.kind == Move::click) {
        CardPosition clicked = positionOf(move.pile, topSlot(move.pile));
        if (engine.piles[move.pile].count == 0) clicked.card = {};
        pressPile(eventLeftButton, clicked);
        return true;
    }
    int32_t onto = move.onto;
    if (move.kind == Move::send)
        for (onto = 1; onto <= engine.pileCount; ++onto)
            if (fitsAutoRule(source, onto) != 0) break;
    CardPosition target = positionOf(onto, topSlot(onto));
    return dropRun(source, target).moved == -1;
}

class ShippedWinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous = fs::current_path();
        fs::current_path(STAGE_DIR); // read only: no player, so nothing is saved
    }
    void TearDown() override {
        plat::memory::reset();
        fs::current_path(previous);
    }

    // The table of a shipped patience as the engine deals it for -r and -z.
    void start(const std::string& name, int32_t ruleSet, int32_t seed) {
        patience = name;
        this->ruleSet = ruleSet;
        this->seed = seed;
        startShippedTable(name, ruleSet, seed);
    }

    // Replays the moves on the engine, writing the script of the hand as it
    // goes, and expects the winning score at the end.
    void replayToWin(const std::vector<Move>& moves) {
        ASSERT_FALSE(moves.empty()) << "the solver found no win for this deal";
        double ms = 100;
        for (size_t i = 0; i < moves.size(); ++i) {
            handScript += scriptOf(moves[i], ms);
            ASSERT_TRUE(replay(moves[i])) << "move " << i << " of pile " << moves[i].pile << " refused";
            if (i + 1 < moves.size()) {
                ASSERT_LT(engine.points, engine.pointsMax) << "won at move " << i;
            }
        }
        EXPECT_EQ(engine.points, engine.pointsMax);
        // Enter closes the message of a win, where the description has one.
        handScript += std::to_string(ms + 2000) + " key ENTER\n";
    }

    // The same hand on the headless engine: it must end with a win.
    void expectHeadlessWin() {
        HeadlessProgram program("tolvern_win");
        int code = -1;
        EXPECT_EQ(program.run(patience + " -r " + std::to_string(ruleSet) + " -z " + std::to_string(seed),
                              handScript, code),
                  resultLine(outcomeWon, engine.pointsMax))
            << "exit code " << code;
    }

    fs::path previous;
    std::string patience;
    int32_t ruleSet = 0;
    int32_t seed = 0;
    std::string handScript;
};

// ---- plain models and their solvers ----------------------------------------

int32_t pileOf(const std::string& id) {
    return pileNamed(id);
}

// Golf: the top card of a row goes onto the waste when its value is one above
// or below, the ace lying between king and two; otherwise the stock deals one.
std::vector<Move> solveGolf() {
    std::array<std::vector<int>, 7> rows;
    for (int r = 0; r < 7; ++r) {
        const Pile& pile = engine.piles[pileOf("r" + std::to_string(r + 1))];
        for (int i = 0; i < pile.count; ++i) rows[r].push_back(pile.cards[i].value);
    }
    const Pile& stock = engine.piles[pileOf("talon")];
    std::vector<int> deal; // in the order the stock deals them
    for (int i = stock.count - 1; i >= 0; --i) deal.push_back(stock.cards[i].value);
    const Pile& waste = engine.piles[pileOf("abwurf")];
    int firstTop = waste.cards[waste.count - 1].value;

    std::array<int, 7> height{};
    for (int r = 0; r < 7; ++r) height[r] = static_cast<int>(rows[r].size());
    std::set<std::vector<int>> seen;
    std::vector<Move> path;
    std::function<bool(int, size_t)> search = [&](int top, size_t dealt) {
        if (std::all_of(height.begin(), height.end(), [](int h) { return h == 0; })) return true;
        std::vector<int> key(height.begin(), height.end());
        key.push_back(top);
        key.push_back(static_cast<int>(dealt));
        if (!seen.insert(key).second) return false;
        for (int r = 0; r < 7; ++r) {
            if (height[r] == 0) continue;
            int card = rows[r][height[r] - 1];
            int d = std::abs(card - top);
            if (d != 1 && d != 12) continue;
            --height[r];
            path.push_back({Move::send, pileOf("r" + std::to_string(r + 1)), height[r]});
            if (search(card, dealt)) return true;
            path.pop_back();
            ++height[r];
        }
        if (dealt < deal.size()) {
            path.push_back({Move::click, pileOf("talon")});
            if (search(deal[dealt], dealt + 1)) return true;
            path.pop_back();
        }
        return false;
    };
    return search(firstTop, 0) ? path : std::vector<Move>{};
}

// A card of the plain models: suit * 16 + value.
using PlainCard = int;
int suitOf(PlainCard c) {
    return c / 16;
}
int valueOf(PlainCard c) {
    return c % 16;
}
bool red(PlainCard c) {
    return suitOf(c) % 2 == 1;
}
// The foundations count aces as the lowest card.
int rankOf(PlainCard c) {
    return valueOf(c) == 14 ? 1 : valueOf(c);
}
// A joker that has taken no card's place yet; once laid it stands for a card
// of a colour (suit 5 red, 6 black) and a value, as the engine fixes it.
constexpr PlainCard looseJoker = 7 * 16;
bool joker(PlainCard c) {
    return suitOf(c) >= 5;
}
// The foundation a card may go to: its suit's, or the first empty one for an
// ace; -1 where none takes it (a joker never goes home).
int homeOf(const std::array<int, 4>& foundations, const std::array<int, 4>& suits, PlainCard c) {
    if (joker(c)) return -1;
    for (int f = 0; f < 4; ++f)
        if (foundations[f] > 0 && suits[f] == suitOf(c) && foundations[f] + 1 == rankOf(c)) return f;
    if (rankOf(c) == 1)
        for (int f = 0; f < 4; ++f)
            if (foundations[f] == 0) return f;
    return -1;
}

PlainCard plain(const Card& card) {
    if (card.cardFlags & jokerFlag)
        return card.value == 0 ? looseJoker : (card.suit % 2 == 1 ? 5 : 6) * 16 + card.value;
    return card.suit * 16 + card.value;
}
std::vector<PlainCard> plainCards(int32_t pile) {
    std::vector<PlainCard> cards;
    for (int i = 0; i < engine.piles[pile].count; ++i) cards.push_back(plain(engine.piles[pile].cards[i]));
    return cards;
}

// A row of the plain models: its cards, the lowest `down` of them face down.
struct Row {
    std::vector<PlainCard> cards;
    size_t down = 0;
};

// The rows r1, r2, ... of the table as dealt, with the piles they are.
std::vector<Row> plainRows(int count, std::vector<int32_t>& piles) {
    std::vector<Row> rows(count);
    piles.resize(count);
    for (int i = 0; i < count; ++i) {
        piles[i] = pileOf("r" + std::to_string(i + 1));
        const Pile& pile = engine.piles[piles[i]];
        rows[i].cards = plainCards(piles[i]);
        while (rows[i].down < pile.count && pile.cards[rows[i].down].state == faceDown) ++rows[i].down;
    }
    return rows;
}

// Takes the cards from slot k of a row up; a face-down card left on top turns up.
void takeFromRow(Row& row, size_t k) {
    row.cards.resize(k);
    if (row.down > 0 && row.down == row.cards.size()) --row.down;
}

// The FreeCell family, cards moved one by one: to a foundation of its suit
// from the ace up, onto a column's card one higher (of the other colour, or of
// its suit), onto an empty column (any card, or only a king), into a free cell.
struct CellGame {
    int columns;
    int cells;
    bool sameSuit;
    bool kingOnEmpty;
};
constexpr CellGame freeCell{8, 4, false, false};
constexpr CellGame eightOff{8, 8, true, true};

std::vector<Move> solveCells(const CellGame& game, size_t nodeLimit) {
    const int columns = game.columns;
    const int cellCount = game.cells;
    struct State {
        std::vector<std::vector<PlainCard>> columns;
        std::vector<PlainCard> cells;
        std::array<int, 4> foundations{}; // rank on top
        std::array<int, 4> foundationSuit{};
    } s;
    s.columns.resize(columns);
    s.cells.resize(cellCount);
    std::vector<int32_t> columnPile(columns), cellPile(cellCount);
    std::array<int32_t, 4> foundationPile{};
    for (int i = 0; i < columns; ++i) {
        columnPile[i] = pileOf("r" + std::to_string(i + 1));
        s.columns[i] = plainCards(columnPile[i]);
    }
    for (int i = 0; i < cellCount; ++i) {
        cellPile[i] = pileOf("z" + std::to_string(i + 1));
        std::vector<PlainCard> dealt = plainCards(cellPile[i]);
        if (!dealt.empty()) s.cells[i] = dealt.back();
    }
    for (int i = 0; i < 4; ++i) foundationPile[i] = pileOf("g" + std::to_string(i + 1));

    std::set<std::string> seen;
    std::vector<Move> path;
    size_t nodes = 0;
    auto key = [&] {
        std::vector<std::string> parts;
        for (auto& c : s.columns) parts.emplace_back(c.begin(), c.end());
        std::sort(parts.begin(), parts.end());
        std::vector<PlainCard> cells = s.cells;
        std::sort(cells.begin(), cells.end());
        std::string k;
        for (auto& p : parts) k += p + '|';
        for (PlainCard c : cells) k += static_cast<char>(c);
        for (int i = 0; i < 4; ++i) k += static_cast<char>(s.foundationSuit[i] * 16 + s.foundations[i]);
        return k;
    };
    auto foundationFor = [&](PlainCard c) { return homeOf(s.foundations, s.foundationSuit, c); };
    auto fitsOn = [&](PlainCard lower, PlainCard upper) {
        bool suits = game.sameSuit ? suitOf(lower) == suitOf(upper) : red(lower) != red(upper);
        return suits && valueOf(lower) == valueOf(upper) + 1 && valueOf(upper) != 14;
    };

    std::function<bool()> search = [&]() -> bool {
        int done = 0;
        for (int f : s.foundations) done += f;
        if (done == 52) return true;
        if (++nodes > nodeLimit || !seen.insert(key()).second) return false;

        // Sources: column tops (0 .. columns - 1), then the cells.
        auto cardAt = [&](int source) -> PlainCard {
            if (source < columns) return s.columns[source].empty() ? 0 : s.columns[source].back();
            return s.cells[source - columns];
        };
        auto take = [&](int source) {
            if (source < columns)
                s.columns[source].pop_back();
            else
                s.cells[source - columns] = 0;
        };
        auto putBack = [&](int source, PlainCard c) {
            if (source < columns)
                s.columns[source].push_back(c);
            else
                s.cells[source - columns] = c;
        };
        auto sourceMove = [&](int source, int32_t onto) -> Move {
            if (source < columns) {
                int32_t pile = columnPile[source];
                return {Move::drag, pile, static_cast<int32_t>(s.columns[source].size()) - 1, onto};
            }
            return {Move::drag, cellPile[source - columns], 0, onto};
        };
        auto attempt = [&](int source, auto apply, auto undo, int32_t onto) {
            PlainCard c = cardAt(source);
            path.push_back(sourceMove(source, onto));
            take(source);
            apply(c);
            if (search()) return true;
            undo(c);
            putBack(source, c);
            path.pop_back();
            return false;
        };

        const int sources = columns + cellCount;
        for (int source = 0; source < sources; ++source) {
            PlainCard c = cardAt(source);
            if (c == 0) continue;
            int f = foundationFor(c);
            if (f < 0) continue;
            int oldSuit = s.foundationSuit[f];
            if (attempt(
                    source,
                    [&](PlainCard card) {
                        s.foundationSuit[f] = suitOf(card);
                        ++s.foundations[f];
                    },
                    [&](PlainCard) {
                        --s.foundations[f];
                        s.foundationSuit[f] = oldSuit;
                    },
                    foundationPile[f]))
                return true;
        }
        for (int source = 0; source < sources; ++source) {
            PlainCard c = cardAt(source);
            if (c == 0) continue;
            bool emptyTried = false;
            for (int t = 0; t < columns; ++t) {
                if (t == source) continue;
                auto& column = s.columns[t];
                if (column.empty()) {
                    if (emptyTried || (source < columns && s.columns[source].size() == 1)) continue;
                    if (game.kingOnEmpty && valueOf(c) != 13) continue;
                    emptyTried = true;
                } else if (!fitsOn(column.back(), c)) {
                    continue;
                }
                if (attempt(
                        source, [&](PlainCard card) { s.columns[t].push_back(card); },
                        [&](PlainCard) { s.columns[t].pop_back(); }, columnPile[t]))
                    return true;
            }
        }
        for (int source = 0; source < columns; ++source) {
            if (s.columns[source].empty()) continue;
            for (int cell = 0; cell < cellCount; ++cell) {
                if (s.cells[cell] != 0) continue;
                if (attempt(
                        source, [&](PlainCard card) { s.cells[cell] = card; },
                        [&](PlainCard) { s.cells[cell] = 0; }, cellPile[cell]))
                    return true;
                break;
            }
        }
        return false;
    };
    return search() ? path : std::vector<Move>{};
}

// Klondike drawing one card: runs of alternating colours built downwards in the
// rows, a king (with its run) alone onto an empty row, foundations of a suit
// from the ace up; face-down cards turn up when they come free; an empty stock
// takes back the waste. A joker alone goes onto any row and takes the place of
// the card missing there (a king on an empty row); it never goes to a
// foundation, and nothing is laid on a joker before it has taken a place.
std::vector<Move> solveKlondike(size_t nodeLimit) {
    struct State {
        std::vector<Row> rows;
        std::vector<PlainCard> stock; // the next card dealt last
        std::vector<PlainCard> waste;
        std::array<int, 4> foundations{};
        std::array<int, 4> foundationSuit{};
    } s;
    std::vector<int32_t> rowPile;
    std::array<int32_t, 4> foundationPile{};
    int32_t stockPile = pileOf("talon");
    int32_t wastePile = pileOf("abwurf");
    s.rows = plainRows(7, rowPile);
    for (int i = 0; i < 4; ++i) foundationPile[i] = pileOf("g" + std::to_string(i + 1));
    s.stock = plainCards(stockPile);

    std::set<std::string> seen;
    std::vector<Move> path;
    size_t nodes = 0;
    auto key = [&] {
        std::string k;
        for (const Row& r : s.rows)
            k += std::string(r.cards.begin(), r.cards.end()) + static_cast<char>(r.down) + '|';
        k += std::string(s.stock.begin(), s.stock.end()) + '|' + std::string(s.waste.begin(), s.waste.end()) +
             '|';
        for (int i = 0; i < 4; ++i) k += static_cast<char>(s.foundationSuit[i] * 16 + s.foundations[i]);
        return k;
    };
    auto foundationFor = [&](PlainCard c) { return homeOf(s.foundations, s.foundationSuit, c); };
    auto fitsOn = [](PlainCard lower, PlainCard upper) {
        return red(lower) != red(upper) && valueOf(lower) == valueOf(upper) + 1 && valueOf(upper) != 14;
    };
    // Whether a run whose bottom card is the given one (alone, or with cards on
    // it) may go onto a row, and what its bottom card is there.
    auto fitsRow = [&](const Row& onto, PlainCard bottom, bool alone) {
        if (onto.cards.empty()) return valueOf(bottom) == 13 || (bottom == looseJoker && alone);
        if (onto.cards.back() == looseJoker) return false;
        return (joker(bottom) && alone) || fitsOn(onto.cards.back(), bottom);
    };
    auto laid = [](const Row& onto, PlainCard bottom) {
        if (!joker(bottom)) return bottom;
        if (onto.cards.empty()) return 6 * 16 + 13;
        PlainCard under = onto.cards.back();
        return (red(under) ? 6 : 5) * 16 + (valueOf(under) == 2 ? 14 : valueOf(under) - 1);
    };

    std::function<bool()> search = [&]() -> bool {
        int done = 0;
        for (int f : s.foundations) done += f;
        if (done == 52) return true;
        if (++nodes > nodeLimit || !seen.insert(key()).second) return false;

        auto toFoundation = [&](PlainCard c, int32_t fromPile, int32_t slot, auto takeCard) {
            int f = foundationFor(c);
            if (f < 0) return false;
            State before = s;
            takeCard();
            s.foundationSuit[f] = suitOf(c);
            ++s.foundations[f];
            path.push_back({Move::drag, fromPile, slot, foundationPile[f]});
            if (search()) return true;
            path.pop_back();
            s = before;
            return false;
        };
        if (!s.waste.empty()) {
            PlainCard c = s.waste.back();
            if (toFoundation(c, wastePile, static_cast<int32_t>(s.waste.size()) - 1,
                             [&] { s.waste.pop_back(); }))
                return true;
        }
        for (int i = 0; i < 7; ++i) {
            Row& row = s.rows[i];
            if (row.cards.size() <= row.down) continue;
            size_t top = row.cards.size() - 1;
            if (toFoundation(row.cards.back(), rowPile[i], static_cast<int32_t>(top),
                             [&, i, top] { takeFromRow(s.rows[i], top); }))
                return true;
        }
        // Runs between rows: whole face-up parts first, then parts of them.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 7; ++i) {
                const Row& row = s.rows[i];
                for (size_t k = row.down; k < row.cards.size(); ++k) {
                    if ((pass == 0) != (k == row.down)) continue;
                    PlainCard bottom = row.cards[k];
                    bool alone = k + 1 == row.cards.size();
                    // A joker moves on only to free what lies below it: a card to
                    // turn up, a row, or a card that the foundations take.
                    if (joker(bottom) && alone && k != row.down && k != 0 &&
                        foundationFor(row.cards[k - 1]) < 0)
                        continue;
                    for (int j = 0; j < 7; ++j) {
                        if (j == i) continue;
                        const Row& onto = s.rows[j];
                        if (!fitsRow(onto, bottom, alone) || (onto.cards.empty() && k == 0)) continue;
                        State before = s;
                        std::vector<PlainCard> run(s.rows[i].cards.begin() + k, s.rows[i].cards.end());
                        run.front() = laid(onto, bottom);
                        takeFromRow(s.rows[i], k);
                        s.rows[j].cards.insert(s.rows[j].cards.end(), run.begin(), run.end());
                        path.push_back({Move::drag, rowPile[i], static_cast<int32_t>(k), rowPile[j]});
                        if (search()) return true;
                        path.pop_back();
                        s = before;
                    }
                }
            }
        }
        if (!s.waste.empty()) {
            PlainCard c = s.waste.back();
            for (int j = 0; j < 7; ++j) {
                const Row& onto = s.rows[j];
                if (!fitsRow(onto, c, true)) continue;
                State before = s;
                s.waste.pop_back();
                s.rows[j].cards.push_back(laid(onto, c));
                path.push_back(
                    {Move::drag, wastePile, static_cast<int32_t>(before.waste.size()) - 1, rowPile[j]});
                if (search()) return true;
                path.pop_back();
                s = before;
            }
        }
        if (!s.stock.empty() || !s.waste.empty()) {
            State before = s;
            if (!s.stock.empty()) {
                s.waste.push_back(s.stock.back());
                s.stock.pop_back();
            } else {
                s.stock.assign(s.waste.rbegin(), s.waste.rend());
                s.waste.clear();
            }
            path.push_back({Move::click, stockPile});
            if (search()) return true;
            path.pop_back();
            s = before;
        }
        return false;
    };
    return search() ? path : std::vector<Move>{};
}

// The spider family: runs built downwards in the rows whatever the suits, only
// runs of one suit moved, any card or run onto an empty row, a whole run of a
// suit from king to ace onto an empty foundation; the stock deals a card to
// each row in turn (as far as it goes) while no row is empty. The most
// promising table found so far is taken further first, and no table twice.
std::vector<Move> solveSpider(int rowCount, int foundationCount, size_t nodeLimit) {
    struct State {
        std::vector<Row> rows;
        size_t stock = 0; // cards left in the stock
        int foundations = 0;
    } s;
    std::vector<int32_t> rowPile, foundationPile(foundationCount);
    int32_t stockPile = pileOf("talon");
    s.rows = plainRows(rowCount, rowPile);
    for (int i = 0; i < foundationCount; ++i) foundationPile[i] = pileOf("g" + std::to_string(i + 1));
    const std::vector<PlainCard> stock = plainCards(stockPile); // the next card dealt last
    s.stock = stock.size();

    auto follows = [](PlainCard lower, PlainCard upper) { return rankOf(lower) == rankOf(upper) + 1; };
    auto suited = [&](PlainCard lower, PlainCard upper) {
        return follows(lower, upper) && suitOf(lower) == suitOf(upper);
    };
    // Where the run that can be taken from a row starts.
    auto runStart = [&](const Row& row) {
        size_t m = row.cards.size();
        while (m > row.down && (m == row.cards.size() || suited(row.cards[m - 1], row.cards[m]))) --m;
        return m;
    };
    auto pack = [&](const State& t) {
        std::string k;
        for (const Row& r : t.rows) {
            k += static_cast<char>(r.down);
            k += static_cast<char>(r.cards.size());
            k.append(r.cards.begin(), r.cards.end());
        }
        return k + static_cast<char>(t.stock) + static_cast<char>(t.foundations);
    };
    auto unpack = [&](const std::string& k) {
        State t;
        t.rows.resize(rowCount);
        size_t at = 0;
        for (Row& r : t.rows) {
            r.down = static_cast<unsigned char>(k[at]);
            size_t count = static_cast<unsigned char>(k[at + 1]);
            r.cards.assign(k.begin() + at + 2, k.begin() + at + 2 + count);
            at += 2 + count;
        }
        t.stock = static_cast<unsigned char>(k[at]);
        t.foundations = static_cast<unsigned char>(k[at + 1]);
        return t;
    };
    // Whole suits first, then few face-down cards, runs of one suit, empty rows.
    auto promise = [&](const State& t) {
        int value = 1000 * t.foundations;
        for (const Row& r : t.rows) {
            if (r.cards.empty()) value += 40;
            value -= 30 * static_cast<int>(r.down);
            for (size_t k = r.down + 1; k < r.cards.size(); ++k)
                value += suited(r.cards[k - 1], r.cards[k])    ? 10
                         : follows(r.cards[k - 1], r.cards[k]) ? 2
                                                               : -5;
        }
        return value;
    };

    struct Node {
        std::string table;
        size_t parent;
        Move move;
    };
    std::vector<Node> tree{{pack(s), 0, {Move::click, 0}}};
    std::unordered_set<std::string> seen{tree[0].table};
    std::priority_queue<std::pair<int, size_t>> frontier;
    frontier.push({promise(s), 0});
    auto reach = [&](const State& t, size_t parent, const Move& move) {
        std::string table = pack(t);
        if (!seen.insert(table).second) return false;
        tree.push_back({table, parent, move});
        if (t.foundations == foundationCount) return true;
        frontier.push({promise(t), tree.size() - 1});
        return false;
    };
    auto pathTo = [&](size_t i) {
        std::vector<Move> path;
        for (; i != 0; i = tree[i].parent) path.push_back(tree[i].move);
        std::reverse(path.begin(), path.end());
        return path;
    };

    for (size_t nodes = 0; !frontier.empty() && nodes < nodeLimit; ++nodes) {
        size_t index = frontier.top().second;
        frontier.pop();
        const State here = unpack(tree[index].table);

        // A whole suit goes to the foundations at once.
        for (int i = 0; i < rowCount; ++i) {
            const Row& row = here.rows[i];
            if (row.cards.size() - runStart(row) < 13) continue;
            size_t k = row.cards.size() - 13;
            if (rankOf(row.cards[k]) != 13) continue;
            State t = here;
            takeFromRow(t.rows[i], k);
            ++t.foundations;
            if (reach(t, index,
                      {Move::drag, rowPile[i], static_cast<int32_t>(k), foundationPile[here.foundations]}))
                return pathTo(tree.size() - 1);
        }
        for (int i = 0; i < rowCount; ++i) {
            const Row& row = here.rows[i];
            for (size_t k = runStart(row); k < row.cards.size(); ++k) {
                bool emptyTried = false;
                for (int j = 0; j < rowCount; ++j) {
                    const Row& onto = here.rows[j];
                    if (j == i) continue;
                    if (onto.cards.empty()) {
                        // One empty row is as good as another; a whole row gains nothing there.
                        if (emptyTried || k == 0) continue;
                        emptyTried = true;
                    } else if (!follows(onto.cards.back(), row.cards[k])) {
                        continue;
                    }
                    State t = here;
                    t.rows[j].cards.insert(t.rows[j].cards.end(), row.cards.begin() + k, row.cards.end());
                    takeFromRow(t.rows[i], k);
                    if (reach(t, index, {Move::drag, rowPile[i], static_cast<int32_t>(k), rowPile[j]}))
                        return pathTo(tree.size() - 1);
                }
            }
        }
        bool anyEmpty =
            std::any_of(here.rows.begin(), here.rows.end(), [](const Row& r) { return r.cards.empty(); });
        if (!anyEmpty && here.stock > 0) {
            State t = here;
            for (Row& row : t.rows) {
                if (t.stock == 0) break;
                row.cards.push_back(stock[--t.stock]);
            }
            if (reach(t, index, {Move::click, stockPile})) return pathTo(tree.size() - 1);
        }
    }
    return {};
}

struct WinCase {
    const char* patience;
    int32_t ruleSet;
    int32_t seed;
    std::vector<Move> (*solve)(); // on the table as dealt
};

class ShippedWin : public ShippedWinTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(ShippedWin, IsWonByTheHand) {
    const WinCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.patience, c.ruleSet, c.seed));
    replayToWin(c.solve());
    expectHeadlessWin();
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedWin,
    ::testing::Values(WinCase{"golf", 1, 3, solveGolf},
                      WinCase{"klondike_joker", 1, 2, [] { return solveKlondike(300000); }},
                      // The rule that lets only whole runs onto the foundations is one
                      // of the description's rule records; the solver lays only whole
                      // runs, so the win holds with and without it.
                      WinCase{"spinne", 1, 17, [] { return solveSpider(10, 8, 300000); }},
                      WinCase{"spinnchen", 0, 10, [] { return solveSpider(7, 4, 100000); }},
                      WinCase{"freecell", 1, 6, [] { return solveCells(freeCell, 200000); }},
                      WinCase{"eight_off", 0, 7, [] { return solveCells(eightOff, 200000); }}),
    [](const ::testing::TestParamInfo<WinCase>& info) {
        // A patience won in more than one rule set names the later ones.
        std::string name = info.param.patience;
        return info.param.ruleSet > 1 ? name + "_" + std::to_string(info.param.ruleSet) : name;
    });

} // namespace
