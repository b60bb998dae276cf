// The save file: its bytes, the way back into the engine, and every kind of
// damage that must be refused without touching the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "clock.h"
#include "engine_state.h"
#include "files.h"
#include "input.h"
#include "main_loop.h"
#include "memory_backend.h"
#include "printed_before_exit.h"
#include "save_game.h"
#include "screen.h"
#include "screen_button.h"
#include "sequence.h"

namespace {

// Little-endian helpers that follow the layout table, written independently of
// the engine's writer.
void i32(std::string& s, int32_t v) {
    for (int k = 0; k < 4; ++k) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF));
}
// Two bytes with the lowest first; the cast to uint16_t before shifting keeps a negative value
// from sign-extending, so -1 gives FF FF.
void i16(std::string& s, int16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF));
}
// Keeps only the low byte of v, so 209 is written as one byte and 255 stays 255.
void u8(std::string& s, int v) {
    s.push_back(static_cast<char>(v));
}
// A string is its length as a four-byte word followed by its raw bytes with no terminator, so an
// empty string costs exactly four zero bytes.
void str(std::string& s, const std::string& t) {
    i32(s, static_cast<int32_t>(t.size()));
    s += t;
}
// Reads back the word i32 writes at offset at; s must hold at least at + 4 bytes, since operator[]
// checks nothing.
int32_t wordAt(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + k])) << (8 * k);
    return static_cast<int32_t>(v);
}
// Overwrites the four bytes at offset at in place and keeps the file's length, so every later
// offset stays valid for the damage tables.
void setWord(std::string& s, size_t at, int32_t v) {
    std::string w;
    i32(w, v);
    s.replace(at, 4, w);
}

// A small game: two piles (one crosswise with a joker), three items in two
// lists, one action and one phase record.
void buildFixtureGame() {
    // Starts from the engine's reset state so that no earlier test's piles, lists or records leak
    // into the fixture.
    resetEngineState();
    libraryPalette.backgroundColour = 0x008000;
    engine.ruleSetNumber = 2;
    engine.tableColumns = 40;
    engine.tableRows = 30;
    engine.deckType = 0x134;
    engine.deckPoolCount = 3;
    engine.randomSuit = 4;
    engine.randomValue = 12;
    engine.stopFlags = 0;
    engine.points = 17;
    engine.pointsMax = 104;
    engine.pointsStart = -5;
    engine.currentLevel = 1;
    engine.stockPile = 2;
    engine.descriptionVersion = 7;
    engine.stopMarkColour = 0xCC0000;
    engine.correctMarkColour = 0x00FF00;

    // Passing 0 starts a new list; the returned handle is passed back in to append to the same
    // list, so a ends up naming a two-item list.
    int32_t a = appendRuleItem(0, kindDisplay, "s1", "", "k", "p");
    a = appendRuleItem(a, kindDisplay, "x", "y", "", "");
    int32_t b = appendRuleItem(0, kindCondition, "c", "", "", "");
    // Adds a second link to item 1 instead of a new item, so the pool holds four links for only
    // three items and the file must keep links and items apart.
    b = appendListValue(b, 1); // shares item 1

    // Piles are counted from index 1 and slot 0 is never written; the fourth slot exists but lies
    // past pileCount, so the saver must stop at pileCount.
    engine.piles.resize(4);
    engine.pileCount = 2;
    Pile& first = engine.piles[1];
    first.letter = 'A';
    first.count = 2;
    first.cards[0] = Card{1, 14, 0, 0};
    // The expected bytes show these two flags written as the 16-bit values 2 and 1.
    first.cards[1] = Card{4, 11, faceDown, secondBackFlag};
    first.capacity = 209;
    first.gridX = 3;
    first.gridY = -1;
    // Marking cards 0 and 9 as dealt gives the dealt length 10 and sets bit 0 of the first bitmap
    // byte and bit 1 of the second.
    setDealtBit(first, 0, 1);
    setDealtBit(first, 9, 1);
    // A negative redeal count must survive as a signed word.
    first.redeals = -1;
    first.flags = 0x0C05;
    first.direction = 2;
    first.outlineSlots = 1;
    first.tightFrom = 5;
    first.startSuit = 2;
    first.startValue = 13;
    first.endValue = 2;
    first.variable = 9;
    first.visibleAtLoad = 209;
    first.visible = 3;
    // Ids keep their surrounding spaces, which the writer and reader must not trim.
    first.id = " a1 ";
    first.suitRule = "wechsel";
    first.valueRule = "-1";
    // One empty rule string in the middle of the seven checks that a zero length does not shift
    // the following strings.
    first.moveRule = "";
    first.refillFrom = " s ";
    first.insertRule = "oben";
    first.autoRule = "Herz";
    first.displayList = a;
    first.scoreList = b;
    Pile& second = engine.piles[2];
    second.letter = 'S';
    second.count = 1;
    // The joker flag appears in the file as 0x1000 in the card's last 16-bit field.
    second.cards[0] = Card{5, 0, 0, jokerFlag};
    // A crosswise pile has its own grid bounds in the reader: column up to 38 and row up to 32 on
    // this 40 by 30 table.
    second.flags = flagCrosswise;
    second.id = " s ";

    engine.actionRules.resize(2);
    engine.actionRuleCount = 1;
    // Only the first three numbers, the id and the three list words reach the file; the last two
    // strings are not written and come back empty after a resume.
    engine.actionRules[1] = RuleRecord{0x41, 1, 2, b, 0, a, " r1 ", "wiederholung", ""};
    engine.phaseRules.resize(2);
    engine.phaseRuleCount = 1;
    engine.phaseRules[1] = RuleRecord{64, 2, 99, 0, b, 0, "", "", "x"};

    engine.chosenRuleId = "leicht";
    // Bytes above 0x7F are kept as raw bytes through writing and reading, with no conversion.
    engine.patienceTitle = "Gr\x94\xE1"
                           "e";
    // An empty remark still occupies its four-byte length word.
    engine.remarkText = "";
    engine.instructionsText = "Lege alles ab.";
}

// The fixture's file, byte by byte from the layout table.
std::string expectedFixtureBytes() {
    std::string s;
    // The saver writes 0 into the first word; the reader ignores that word, as the revision test
    // shows.
    i32(s, 0);
    // The revision word; the reader accepts any value from 0x20000000 upward.
    i32(s, 0x2002742C);
    // Seventeen header words in field order, putting tableColumns at offset 12, tableRows at 16,
    // stopFlags at 36 and stockPile at 56.
    for (int32_t v : {2, 40, 30, 0x134, 3, 4, 12, 0, 17, 104, -5, 1, 2, 7, 0x008000, 0xCC0000, 0x00FF00})
        i32(s, v);
    // N, the link count, sits at offset 76 because 8 + 17 * 4 = 76.
    i32(s, 4); // links: item, next
    // Each link is an (item, next) pair with 0 ending a list: links 1 and 2 form list a (items 1,
    // 2) and links 3 and 4 form list b (items 3, 1).
    for (int32_t v : {1, 2, 2, 0, 3, 4, 1, 0}) i32(s, v);
    // The item count, three, differs from the link count because item 1 is shared by both lists.
    i32(s, 3);
    i32(s, kindDisplay), str(s, "s1"), str(s, ""), str(s, "k"), str(s, "p");
    i32(s, kindDisplay), str(s, "x"), str(s, "y"), str(s, ""), str(s, "");
    i32(s, kindCondition), str(s, "c"), str(s, ""), str(s, ""), str(s, "");
    // The pile count, followed by each pile in index order starting at 1.
    i32(s, 2);
    // pile 1
    u8(s, 'A'), u8(s, 2);
    // A card takes six bytes: suit, value, then two 16-bit flag fields.
    u8(s, 1), u8(s, 14), i16(s, 0), i16(s, 0);
    u8(s, 4), u8(s, 11), i16(s, 2), i16(s, 1);
    // capacity, gridX, gridY; gridY -1 shows that a negative row is written as it stands.
    i32(s, 209), i32(s, 3), i32(s, -1);
    // The dealt length byte, one past the highest dealt card: bit 9 set gives 10.
    u8(s, 10);
    // The dealt bitmap always takes 26 bytes, that is 208 bits, whatever the length; the reader
    // refuses lengths above 208.
    std::string dealt(26, '\0');
    dealt[0] = 0x01;
    dealt[1] = 0x02;
    s += dealt;
    // redeals, flags, then the direction as a single byte.
    i32(s, -1), i32(s, 0x0C05), u8(s, 2);
    // outlineSlots, tightFrom, startSuit, startValue, endValue and variable, in that order.
    for (int32_t v : {1, 5, 2, 13, 2, 9}) i32(s, v);
    // visibleAtLoad and visible each take one byte, so 209 fits but anything above 255 could not.
    u8(s, 209), u8(s, 3);
    // The seven pile strings: id, then the six rules in the order suitRule, valueRule, moveRule,
    // refillFrom, insertRule, autoRule.
    for (const char* t : {" a1 ", "wechsel", "-1", "", " s ", "oben", "Herz"}) str(s, t);
    // Eight list words; displayList (2) sits in the sixth and scoreList (4) in the eighth, all
    // others are 0.
    for (int32_t v : {0, 0, 0, 0, 0, 2, 0, 4}) i32(s, v);
    // pile 2
    u8(s, 'S'), u8(s, 1);
    // The joker's flag lands in the second 16-bit field, as 0x1000.
    u8(s, 5), u8(s, 0), i16(s, 0), i16(s, 0x1000);
    i32(s, 0), i32(s, 0), i32(s, 0);
    u8(s, 0);
    s += std::string(26, '\0');
    // The crosswise flag is written as 0x200.
    i32(s, 0), i32(s, 0x200), u8(s, 0);
    for (int k = 0; k < 6; ++k) i32(s, 0);
    u8(s, 0), u8(s, 0);
    str(s, " s ");
    for (int k = 0; k < 6; ++k) str(s, "");
    for (int k = 0; k < 8; ++k) i32(s, 0);
    // records
    i32(s, 1), i32(s, 0x41), i32(s, 1), i32(s, 2), str(s, " r1 "), i32(s, 4), i32(s, 0), i32(s, 2);
    // The phase record's jump target 99 lies far past the record count and is still written; the
    // reader does not check jump targets.
    i32(s, 1), i32(s, 64), i32(s, 2), i32(s, 99), str(s, ""), i32(s, 0), i32(s, 4), i32(s, 0);
    // Four trailing strings close the file; instructions come last, so lengthening them grows only
    // the file's tail.
    str(s, "leicht");
    str(s, "Gr\x94\xE1"
           "e");
    str(s, "");
    str(s, "Lege alles ab.");
    return s;
}

// Each test starts from the fixture game and ends with the engine reset and the library palette
// put back, since buildFixtureGame changes that palette's background colour.
class SaveGameTest : public ::testing::Test {
  protected:
    void SetUp() override { buildFixtureGame(); }
    void TearDown() override {
        resetEngineState();
        // The palette lives outside the engine state, so resetEngineState alone would leave the
        // fixture's green for the next test.
        libraryPalette = enginePalette;
    }
};

TEST_F(SaveGameTest, WritesTheLayoutByteForByte) {
    std::string bytes = saveGameBytes();
    std::string expected = expectedFixtureBytes();
    ASSERT_EQ(bytes.size(), expected.size());
    // Byte-by-byte comparison so that a failure names the first offset that differs, not just two
    // long strings.
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(wordAt(bytes, 76), 4); // N sits right before offset 80
}

TEST_F(SaveGameTest, ResumeRestoresEveryRecordAndRebuildsLinkHeads) {
    std::string bytes = saveGameBytes();
    // Copies the piles, items, pool and action taken before resetEngineState, which clears them;
    // slots 1 and 2 land at vector indices 0 and 1.
    std::vector<Pile> piles(engine.piles.begin() + 1, engine.piles.begin() + 3);
    std::vector<RuleItem> items = engine.ruleItems;
    std::string pool = engine.ruleLinkPool;
    RuleRecord action = engine.actionRules[1];
    resetEngineState();

    // The reader returns -1 on success and 0 on refusal.
    ASSERT_EQ(readSaveGameBytes(bytes), -1);
    // The whole pool, heads included, matches, so the reader rebuilds more than the (item, next)
    // pairs it reads.
    EXPECT_EQ(engine.ruleLinkPool, pool); // heads included
    // linkHead maps a list handle, the last link appended, back to the list's first link: handle 4
    // of list b gives link 3 and handle 2 of list a gives link 1.
    EXPECT_EQ(linkHead(4), 3);
    EXPECT_EQ(linkHead(2), 1);
    ASSERT_EQ(engine.ruleItemCount, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(engine.ruleItems[i].kind, items[i].kind);
        EXPECT_EQ(engine.ruleItems[i].selector, items[i].selector);
        EXPECT_EQ(engine.ruleItems[i].value, items[i].value);
        EXPECT_EQ(engine.ruleItems[i].keyword, items[i].keyword);
        EXPECT_EQ(engine.ruleItems[i].parameter, items[i].parameter);
    }
    ASSERT_EQ(engine.pileCount, 2);
    ASSERT_GE(engine.piles.size(), 3u);
    for (int i = 1; i <= 2; ++i) {
        const Pile& p = engine.piles[i];
        const Pile& q = piles[i - 1];
        EXPECT_EQ(p.letter, q.letter);
        ASSERT_EQ(p.count, q.count);
        for (int c = 0; c < p.count; ++c) EXPECT_EQ(p.cards[c], q.cards[c]);
        EXPECT_EQ(p.capacity, q.capacity);
        EXPECT_EQ(p.gridX, q.gridX);
        EXPECT_EQ(p.gridY, q.gridY);
        EXPECT_EQ(p.dealtLength, q.dealtLength);
        EXPECT_EQ(p.dealtFaceDown, q.dealtFaceDown);
        EXPECT_EQ(p.redeals, q.redeals);
        EXPECT_EQ(p.flags, q.flags);
        EXPECT_EQ(p.direction, q.direction);
        EXPECT_EQ(p.outlineSlots, q.outlineSlots);
        EXPECT_EQ(p.tightFrom, q.tightFrom);
        EXPECT_EQ(p.startSuit, q.startSuit);
        EXPECT_EQ(p.startValue, q.startValue);
        EXPECT_EQ(p.endValue, q.endValue);
        EXPECT_EQ(p.variable, q.variable);
        EXPECT_EQ(p.visibleAtLoad, q.visibleAtLoad);
        EXPECT_EQ(p.visible, q.visible);
        EXPECT_EQ(p.id, q.id);
        EXPECT_EQ(p.suitRule, q.suitRule);
        EXPECT_EQ(p.valueRule, q.valueRule);
        EXPECT_EQ(p.moveRule, q.moveRule);
        EXPECT_EQ(p.refillFrom, q.refillFrom);
        EXPECT_EQ(p.insertRule, q.insertRule);
        EXPECT_EQ(p.autoRule, q.autoRule);
        EXPECT_EQ(p.displayList, q.displayList);
        EXPECT_EQ(p.scoreList, q.scoreList);
        // startReferenceId is not in the file and comes back empty.
        EXPECT_EQ(p.startReferenceId, "");
    }
    ASSERT_EQ(engine.actionRuleCount, 1);
    const RuleRecord& r = engine.actionRules[1];
    EXPECT_EQ(r.triggers, action.triggers);
    EXPECT_EQ(r.nextOnSuccess, action.nextOnSuccess);
    EXPECT_EQ(r.nextOnFailure, action.nextOnFailure);
    EXPECT_EQ(r.id, action.id);
    EXPECT_EQ(r.conditions, action.conditions);
    EXPECT_EQ(r.statements, action.statements);
    // successTarget is not stored, so only reloading the description can restore it.
    EXPECT_EQ(r.successTarget, ""); // rebuilt only from a description
    ASSERT_EQ(engine.phaseRuleCount, 1);
    EXPECT_EQ(engine.phaseRules[1].nextOnFailure, 99);

    EXPECT_EQ(engine.ruleSetNumber, 2);
    EXPECT_EQ(engine.tableColumns, 40);
    EXPECT_EQ(engine.tableRows, 30);
    EXPECT_EQ(engine.deckType, 0x134);
    EXPECT_EQ(engine.deckPoolCount, 3);
    EXPECT_EQ(engine.randomSuit, 4);
    EXPECT_EQ(engine.randomValue, 12);
    EXPECT_EQ(engine.points, 17);
    EXPECT_EQ(engine.pointsMax, 104);
    EXPECT_EQ(engine.pointsStart, -5);
    EXPECT_EQ(engine.currentLevel, 1);
    EXPECT_EQ(engine.stockPile, 2);
    EXPECT_EQ(engine.descriptionVersion, 7);
    EXPECT_EQ(libraryPalette.backgroundColour, 0x008000u);
    EXPECT_EQ(engine.correctMarkColour, 0x00FF00);
    EXPECT_EQ(engine.chosenRuleId, "leicht");
    EXPECT_EQ(engine.patienceTitle, "Gr\x94\xE1"
                                    "e");
    EXPECT_EQ(engine.instructionsText, "Lege alles ab.");
    // Saving the resumed game gives the same file again.
    EXPECT_EQ(saveGameBytes(), bytes);
}

// A zero count in the file overwrites a nonzero count in memory instead of leaving the old records
// standing.
TEST_F(SaveGameTest, RecordCountsOfZeroAreTakenOver) {
    engine.actionRuleCount = 0;
    engine.phaseRuleCount = 0;
    std::string bytes = saveGameBytes();
    // Rebuilding puts one record in each table back into memory, so reading the file must actively
    // set both counts to 0.
    buildFixtureGame(); // a game with one record in each table is in memory
    ASSERT_EQ(readSaveGameBytes(bytes), -1);
    EXPECT_EQ(engine.actionRuleCount, 0);
    EXPECT_EQ(engine.phaseRuleCount, 0);
    EXPECT_EQ(saveGameBytes(), bytes);
}

TEST_F(SaveGameTest, RevisionBoundAndManagerWordZero) {
    std::string bytes = saveGameBytes();
    struct Case {
        uint32_t revision;
        int32_t expected;
    };
    // Values below 0x20000000 are refused and every value from it up is taken, including
    // 0xFFFFFFFF, which as a signed word is -1, so the bound does not work on signed values.
    for (Case c : {Case{0x1FFFFFFF, 0}, Case{0x10000000, 0}, Case{0x20000000, -1}, Case{0x2002742C, -1},
                   Case{0x2FF00001, -1}, Case{0xFFFFFFFF, -1}}) {
        std::string file = bytes;
        setWord(file, 4, static_cast<int32_t>(c.revision));
        // Word 0 is set to a nonzero value in every case; acceptance depends only on the revision
        // word.
        setWord(file, 0, static_cast<int32_t>(0x80000123)); // the manager's clock and repeat flag
        resetEngineState();
        EXPECT_EQ(readSaveGameBytes(file), c.expected) << std::hex << c.revision;
        // A refusal leaves the reset state, zero piles; an accepted file brings back the fixture's
        // two.
        EXPECT_EQ(engine.pileCount, c.expected ? 2 : 0);
    }
}

TEST_F(SaveGameTest, TruncatedFilesAreRefusedAndChangeNothing) {
    std::string bytes = saveGameBytes();
    // Every proper prefix, from the empty file up to one byte short, must fail, which means no
    // field may be read past the end.
    for (size_t length = 0; length < bytes.size(); ++length) {
        resetEngineState();
        ASSERT_EQ(readSaveGameBytes(bytes.substr(0, length)), 0) << "length " << length;
        ASSERT_EQ(engine.pileCount, 0);
        // 30 is the reset state's column count, unlike the fixture's 40; seeing it proves that not
        // even the header was copied into the engine before the refusal.
        ASSERT_EQ(engine.tableColumns, 30);
        ASSERT_TRUE(engine.ruleLinkPool.empty());
    }
}

// Offsets into the fixture file, worked out from the layout table.
constexpr size_t linkCountAt = 76;
// 76 + 4 after the link count N.
constexpr size_t firstLinkAt = 80;
// Four links of two words each follow the first link: 80 + 32 = 112.
constexpr size_t itemCountAt = firstLinkAt + 4 * 8;
// Skips the item count and the first item's kind word: 112 + 8 = 120, the length word of item 1's
// first string.
constexpr size_t firstItemStringAt = itemCountAt + 8;
// Items take 24, 22 and 21 bytes: a kind word plus four length words plus 4, 2 and 1 string bytes,
// giving 112 + 4 + 67 = 183.
constexpr size_t pileCountAt = itemCountAt + 4 + (4 + 4 * 4 + 4) + (4 + 4 * 4 + 2) + (4 + 4 * 4 + 1);
constexpr size_t firstPileAt = pileCountAt + 4;
// Past the pile's letter and card count.
constexpr size_t firstPileCardsAt = firstPileAt + 2;
// Two six-byte cards, then capacity, gridX and gridY, so capacity sits at +12, gridX at +16 and
// gridY at +20.
constexpr size_t firstPileDealtAt = firstPileCardsAt + 12 + 12;
// Dealt length, bitmap, redeals, flags, direction, six words, two bytes, then seven length words
// with 4 + 7 + 2 + 0 + 3 + 4 + 4 string bytes.
constexpr size_t firstPileListsAt =
    firstPileDealtAt + 1 + 26 + 4 + 4 + 1 + 24 + 2 + (4 * 7 + 4 + 7 + 2 + 0 + 3 + 4 + 4);
// Pile 1 ends with its eight list words.
constexpr size_t secondPileAt = firstPileListsAt + 32;
// Past dealt length, bitmap, redeals, flags and direction, then outlineSlots, tightFrom and
// startSuit.
constexpr size_t firstPileStartValueAt = firstPileDealtAt + 1 + 26 + 4 + 4 + 1 + 4 + 4 + 4;
// Pile 2 has the same layout with one card and strings that total 3 bytes (" s " alone).
constexpr size_t actionCountAt = secondPileAt + 2 + 6 + 12 + 1 + 26 + 4 + 4 + 1 + 24 + 2 + 28 + 3 + 32;

TEST_F(SaveGameTest, OffsetsOfTheFixtureFile) {
    std::string bytes = saveGameBytes();
    EXPECT_EQ(wordAt(bytes, itemCountAt), 3);
    EXPECT_EQ(wordAt(bytes, pileCountAt), 2);
    EXPECT_EQ(bytes[firstPileAt], 'A');
    EXPECT_EQ(static_cast<uint8_t>(bytes[firstPileDealtAt]), 10);
    // The sixth list word of pile 1 holds its display list handle, 2.
    EXPECT_EQ(wordAt(bytes, firstPileListsAt + 5 * 4), 2);
    EXPECT_EQ(bytes[secondPileAt], 'S');
    EXPECT_EQ(wordAt(bytes, actionCountAt), 1);
    EXPECT_EQ(wordAt(bytes, firstPileStartValueAt), 13);
    EXPECT_EQ(wordAt(bytes, firstPileCardsAt + 16), 3);  // gridX
    EXPECT_EQ(wordAt(bytes, firstPileCardsAt + 20), -1); // gridY
}

// Each damage starts from an intact copy, changes one field, and must be refused with nothing of
// the file reaching the engine.
TEST_F(SaveGameTest, EveryKindOfDamageIsRefused) {
    const std::string bytes = saveGameBytes();
    struct Damage {
        const char* what;
        size_t at;
        // Ignored when byte is set; only the low byte is used then.
        int32_t word; // written as int32 unless byte is set
        bool byte;
    };
    const Damage damages[] = {
        {"table too narrow", 12, 31, false},
        {"table too wide", 12, 121, false},
        {"table too low", 16, 19, false},
        {"table too high", 16, 61, false},
        {"negative link count", linkCountAt, -1, false},
        {"link count beyond the file", linkCountAt, 0x10000000, false},
        {"link next beyond N", firstLinkAt + 4, 5, false},
        {"link next negative", firstLinkAt + 4, -1, false},
        {"link next pointing to itself", firstLinkAt + 4, 1, false},
        {"link next pointing back", firstLinkAt + 8 + 4, 1, false},
        {"link item beyond the items", firstLinkAt, 4, false},
        {"link item negative", firstLinkAt, -2, false},
        {"negative item count", itemCountAt, -3, false},
        {"item count beyond the file", itemCountAt, 0x7FFFFFFF, false},
        {"negative string length", firstItemStringAt, -1, false},
        {"string longer than the file", firstItemStringAt, 0x7FFFFFF0, false},
        {"negative pile count", pileCountAt, -1, false},
        {"pile count beyond the file", pileCountAt, 1000000, false},
        {"card count above 209", firstPileAt + 1, 210, true},
        {"card value above 14", firstPileCardsAt + 1, 15, true},
        {"card value negative", firstPileCardsAt + 1, 0xFF, true},
        {"dealt length above 208", firstPileDealtAt, 209, true},
        {"start value above 14", firstPileStartValueAt, 15, false},
        {"column beyond the table", firstPileCardsAt + 16, 41, false},
        {"column far beyond the table", firstPileCardsAt + 16, 300, false},
        {"column at the largest number", firstPileCardsAt + 16, 0x7FFFFFFF, false},
        {"row beyond the table", firstPileCardsAt + 20, 31, false},
        {"row at the largest number", firstPileCardsAt + 20, 0x7FFFFFFF, false},
        {"crosswise column beyond the table", secondPileAt + 12, 39, false},
        {"crosswise row beyond the table", secondPileAt + 16, 33, false},
        {"list handle beyond N", firstPileListsAt, 5, false},
        {"list handle negative", firstPileListsAt + 28, -1, false},
        {"negative record count", actionCountAt, -1, false},
        {"record count beyond the file", actionCountAt, 50000, false},
        {"record list beyond N", actionCountAt + 4 + 12 + 8, 5, false},
        {"stock pile beyond the piles", 56, 3, false},
        {"stock pile negative", 56, -1, false},
    };
    for (const Damage& d : damages) {
        std::string file = bytes;
        if (d.byte)
            file[d.at] = static_cast<char>(d.word);
        else
            setWord(file, d.at, d.word);
        // The reset before each read is what makes the checks on pileCount and the pool
        // meaningful.
        resetEngineState();
        EXPECT_EQ(readSaveGameBytes(file), 0) << d.what;
        EXPECT_EQ(engine.pileCount, 0) << d.what;
        EXPECT_TRUE(engine.ruleLinkPool.empty()) << d.what;
    }
}

// The opposite side of the bounds: each change here must still be accepted.
TEST_F(SaveGameTest, WhatIsNoDamage) {
    const std::string bytes = saveGameBytes();
    struct Fine {
        const char* what;
        size_t at;
        int32_t word;
        bool byte;
    };
    const Fine fines[] = {
        {"jump target far away", actionCountAt + 8, 12345, false},
        {"jump target negative", actionCountAt + 12, -7, false},
        {"suit 6 of a joker", firstPileCardsAt, 6, true},
        {"suit 255 of a joker", firstPileCardsAt, 255, true},
        {"visible 255", firstPileListsAt - (4 * 7 + 4 + 7 + 2 + 0 + 3 + 4 + 4) - 1, 255, true},
        {"stock pile 0", 56, 0, false},
        {"column at the right edge", firstPileCardsAt + 16, 40, false},
        {"row at the lowest edge", firstPileCardsAt + 20, 30, false},
        {"column at the smallest number", firstPileCardsAt + 16, static_cast<int32_t>(0x80000000), false},
        {"crosswise column at its edge", secondPileAt + 12, 38, false},
        {"crosswise row at its edge", secondPileAt + 16, 32, false},
        {"start value 14", firstPileStartValueAt, 14, false},
        {"table of 32 x 20", 12, 32, false},
        {"table of 120 x 60", 16, 60, false},
    };
    for (const Fine& f : fines) {
        std::string file = bytes;
        if (f.byte)
            file[f.at] = static_cast<char>(f.word);
        else
            setWord(file, f.at, f.word);
        resetEngineState();
        EXPECT_EQ(readSaveGameBytes(file), -1) << f.what;
    }
}

// Runs the save and load paths through real files in a temporary folder unique to the process and
// the test, with the player folder already in place.
class SaveFileTest : public SaveGameTest {
  protected:
    std::filesystem::path folder;
    void SetUp() override {
        SaveGameTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("save_game_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "benutzer" / "anna");
        // Points the engine's data path, player and patience at the test folder; must be called
        // again after each resetEngineState.
        forThisPlayer();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        SaveGameTest::TearDown();
    }
    // The path the tests expect: player folder, then the patience name with ".sav".
    std::filesystem::path saveFile() const { return folder / "benutzer" / "anna" / "klondike.sav"; }
    void forThisPlayer() const {
        engine.dataPath = folder.string() + "/";
        engine.playerName = "anna";
        engine.patienceName = "klondike";
    }
    // The player's hidden files: temporaries of saves and taken saves.
    std::vector<std::string> hiddenFiles() const {
        std::vector<std::string> names;
        for (auto& entry : std::filesystem::directory_iterator(folder / "benutzer" / "anna"))
            if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string readFile() const {
        std::ifstream in(saveFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SaveFileTest, SaveWritesTheFileAndLeavesNoTemporary) {
    std::string expected = saveGameBytes();
    std::filesystem::path old = saveFile();
    // An earlier save must be replaced whole, not overwritten in part.
    std::ofstream(old, std::ios::binary) << "old contents";
    saveGame();
    EXPECT_EQ(readFile(), expected);
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder / "benutzer" / "anna")) {
        (void)entry;
        ++files;
    }
    // The save file is the only entry: no temporary stays beside it.
    EXPECT_EQ(files, 1);
    resetEngineState();
    forThisPlayer();
    EXPECT_EQ(loadSavedGame(), ResumeResult::loaded);
    EXPECT_EQ(engine.pileCount, 2);
    // Loading removes the save file, so a game can be resumed once only.
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(SaveFileTest, PendingStopIsRolledBackWhenUndoIsAvailable) {
    // With undo available, the pending stop is not saved: the saved state comes from the undo
    // piles, which hold one card on pile 1.
    engine.stopFlags = 0x20;
    engine.undoAvailable = 1;
    engine.undoPiles = engine.piles;
    engine.undoPiles[1].count = 1;
    engine.undoPiles[1].variable = 42;
    saveGame();
    std::string file = readFile();
    // Offset 36 is stopFlags, cleared in the file.
    EXPECT_EQ(wordAt(file, 36), 0);
    EXPECT_EQ(static_cast<uint8_t>(file[firstPileAt + 1]), 1);
}

TEST_F(SaveFileTest, PendingStopIsKeptWithoutUndo) {
    engine.stopFlags = 0x40;
    engine.undoAvailable = 0;
    saveGame();
    std::string file = readFile();
    // Without undo, both the stop flags and the current two-card pile are saved as they are.
    EXPECT_EQ(wordAt(file, 36), 0x40);
    EXPECT_EQ(static_cast<uint8_t>(file[firstPileAt + 1]), 2);
}

TEST_F(SaveFileTest, NamesThatAreNoPlainNamesNeverReachAPath) {
    // Empty names, dot-dot, both slash kinds, a colon, any embedded "..", control characters and
    // DEL all make the path empty, so saving writes nothing and loading finds no save.
    for (const char* name : {"", "..", "a/b", "a\\b", "c:", "x..y", "tab\there", "\x7f"}) {
        engine.playerName = name;
        EXPECT_EQ(saveGamePath(), "") << name;
        saveGame();
        EXPECT_EQ(loadSavedGame(), ResumeResult::noSave) << name;
    }
    engine.playerName = "anna";
    engine.patienceName = "../anna/klondike";
    EXPECT_EQ(saveGamePath(), "");
    engine.patienceName = "Freecell_2";
    // After the data path, the folders are joined with backslashes; letters, digits and underscore
    // pass.
    EXPECT_EQ(saveGamePath(), folder.string() + "/benutzer\\anna\\Freecell_2.sav");
    // Bytes above 0x7F count as plain.
    EXPECT_TRUE(isPlainName("Gr\x94\xE1"
                            "e"));
}

TEST_F(SaveFileTest, UnwritableFolderSavesNothingQuietly) {
    engine.playerName = "nobody";
    saveGame();
    // A player with no folder gets no save, and the folder is not created for it.
    EXPECT_FALSE(std::filesystem::exists(folder / "benutzer" / "nobody"));
}

// Jokers laid on empty piles whose start refers to the 7th and the 8th pile: one
// fixed up as play does it, one holding the reference pile's index as its suit,
// as a joker that takes the start suit as it stands would. Both resume exactly.
TEST_F(SaveFileTest, JokerOnAPileThatStartsOnALaterPileResumesExactly) {
    // Nine piles in slots 1..9, with ids on 3..9 that the start references can name.
    engine.piles.resize(11);
    engine.pileCount = 9;
    for (int32_t i = 3; i <= 9; ++i) engine.piles[i].id = " f" + std::to_string(i) + " ";
    for (int32_t i : {8, 9}) {
        Pile& pile = engine.piles[i];
        // Pile 8 and pile 9 use the two reference flags, each starting from the pile before it.
        pile.flags = i == 8 ? flagRefOccupied : flagRefFull;
        pile.startSuit = i - 1;
        pile.count = 1;
        pile.cards[0] = Card{0, 0, 0, jokerFlag};
    }
    fixJoker(engine.piles[8], 0);
    // Pile 9's joker instead keeps the reference index 8 as its suit, a value outside the usual
    // suits that the reader must still take as it stands.
    engine.piles[9].cards[0].suit = 8;
    const Card laid[] = {engine.piles[8].cards[0], engine.piles[9].cards[0]};
    saveGame();
    const std::string written = readFile();
    resetEngineState();
    forThisPlayer();
    ASSERT_EQ(loadSavedGame(), ResumeResult::loaded);
    EXPECT_EQ(engine.piles[8].cards[0], laid[0]);
    EXPECT_EQ(engine.piles[9].cards[0], laid[1]);
    EXPECT_EQ(engine.piles[9].startSuit, 8);
    // Writing the resumed game gives back the same bytes.
    EXPECT_EQ(saveGameBytes(), written);
}

// The largest file the reader takes back is read; one byte more is refused, and
// since it was read it is gone.
TEST_F(SaveFileTest, SaveAtTheBoundIsReadBackOneByteMoreIsRefused) {
    size_t size = saveGameBytes().size();
    // Instructions are the file's last string, so n extra characters grow the file by exactly n
    // bytes and reach maxSaveFileBytes exactly.
    engine.instructionsText.append(maxSaveFileBytes - size, 'x');
    const size_t instructions = engine.instructionsText.size();
    saveGame();
    ASSERT_EQ(std::filesystem::file_size(saveFile()), maxSaveFileBytes);
    resetEngineState();
    forThisPlayer();
    ASSERT_EQ(loadSavedGame(), ResumeResult::loaded);
    EXPECT_EQ(engine.instructionsText.size(), instructions);
    std::string bytes = saveGameBytes();
    ASSERT_EQ(bytes.size(), maxSaveFileBytes);

    // A trailing zero byte makes the file one byte over the bound while leaving its fields
    // unchanged.
    bytes.push_back('\0');
    std::ofstream(saveFile(), std::ios::binary) << bytes;
    bytes.clear();
    resetEngineState();
    forThisPlayer();
    EXPECT_EQ(loadSavedGame(), ResumeResult::refused);
    EXPECT_EQ(engine.pileCount, 0);
    // The refused file is still removed, as any save that was read is.
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

// A save file that cannot be opened is no game that was looked at: it stays. The
// check runs in a child without the right to override file permissions.
TEST_F(SaveFileTest, UnreadableSaveStaysWhereItIs) {
    saveGame();
    // The file loses every permission while the folder gains all, so only opening the file can
    // fail.
    std::filesystem::permissions(saveFile(), std::filesystem::perms::none);
    std::filesystem::permissions(folder / "benutzer" / "anna", std::filesystem::perms::all);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores file permissions, so the child drops to user and group 65534; exit code 3
        // marks that this failed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        resetEngineState();
        forThisPlayer();
        // The child reports through its exit code: 0 means no save was found and no piles were
        // loaded.
        _exit(loadSavedGame() == ResumeResult::noSave && engine.pileCount == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    // The failed open leaves neither a taken save nor a temporary behind.
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// Two engines started together for one save: each round exactly one resumes it,
// the other finds none and would deal anew.
TEST_F(SaveFileTest, OfTwoEnginesStartedTogetherExactlyOneResumes) {
    const std::string bytes = saveGameBytes();
    // Forty rounds give a race between the two children many chances to show.
    for (int round = 0; round < 40; ++round) {
        std::ofstream(saveFile(), std::ios::binary) << bytes;
        // The pipe is a start gate: each child blocks in read until every write end is closed,
        // then all get end of file at once.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t engines[2];
        for (pid_t& child : engines) {
            child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Each child closes its copy of the write end, else its own copy would keep the
                // gate from ever opening.
                close(gate[1]);
                char c;
                (void)!read(gate[0], &c, 1); // both go once the gate closes
                resetEngineState();
                forThisPlayer();
                // The result is passed back as the exit code, so each ResumeResult value must fit
                // in one byte.
                _exit(static_cast<int>(loadSavedGame()));
            }
        }
        close(gate[0]);
        // Closing the parent's two ends opens the gate for both children.
        close(gate[1]);
        int resumed = 0, none = 0;
        for (pid_t child : engines) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            int result = WEXITSTATUS(status);
            resumed += result == static_cast<int>(ResumeResult::loaded);
            none += result == static_cast<int>(ResumeResult::noSave);
        }
        ASSERT_EQ(resumed, 1) << "round " << round;
        ASSERT_EQ(none, 1) << "round " << round;
        // The one that resumed also took the file away.
        ASSERT_FALSE(std::filesystem::exists(saveFile()));
    }
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// Temporaries left by killed saves go at the next start; one that a running
// save holds stays, and so do other patiences' files.
TEST_F(SaveFileTest, StaleTemporariesGoAtTheNextStart) {
    std::filesystem::path anna = folder / "benutzer" / "anna";
    // Temporaries are named "." plus the save's name plus a dot and six characters; ".toolong" has
    // seven and does not match, and ".spider" belongs to another patience.
    for (const char* name : {".klondike.sav.a1B2c3", ".klondike.sav.zzzzzz", ".klondike.sav.held01",
                             ".spider.sav.a1B2c3", ".klondike.sav.toolong"})
        std::ofstream(anna / name) << "half a save";
    int held = open((anna / ".klondike.sav.held01").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // The held temporary is locked with an exclusive flock, which the cleanup has to respect by
    // leaving it.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    saveGame();
    resetEngineState();
    forThisPlayer();
    EXPECT_EQ(loadSavedGame(), ResumeResult::loaded);
    close(held);
    // After a save and a load, only the locked temporary and the two names that do not match
    // remain.
    EXPECT_EQ(hiddenFiles(), (std::vector<std::string>{".klondike.sav.held01", ".klondike.sav.toolong",
                                                       ".spider.sav.a1B2c3"}));
}

// A save that fails after its temporary exists (here its rename onto a folder)
// leaves no temporary behind.
TEST_F(SaveFileTest, FailedSavesLeaveNoTemporary) {
    // A folder in the save file's place makes the final rename fail after the temporary was
    // written.
    std::filesystem::create_directory(saveFile());
    saveGame();
    EXPECT_TRUE(std::filesystem::is_directory(saveFile()));
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// What is no regular file is nothing to resume: it stays, and a pipe does not
// make the start wait for a writer.
TEST_F(SaveFileTest, WhatIsNoRegularFileIsNothingToResume) {
    std::filesystem::create_directory(saveFile());
    // A directory is reported as no save and left in place.
    EXPECT_EQ(loadSavedGame(), ResumeResult::noSave);
    EXPECT_TRUE(std::filesystem::is_directory(saveFile()));
    std::filesystem::remove(saveFile());
    // Opening a FIFO for reading would block until a writer appears; the test returning at all
    // shows the load does not do that.
    ASSERT_EQ(mkfifo(saveFile().c_str(), 0600), 0);
    EXPECT_EQ(loadSavedGame(), ResumeResult::noSave);
    EXPECT_TRUE(std::filesystem::is_fifo(saveFile()));
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

// The temporary name fits wherever the save's own name fits: the longest
// patience names are saved and resumed, and their stale temporaries cleared.
TEST_F(SaveFileTest, LongestPatienceNamesAreSavedAndResumed) {
    // 251 + ".sav" is 255 bytes, the longest file name common filesystems allow; 243 and 244 lie
    // around the point where the temporary name has to be shortened.
    for (size_t length : {243u, 244u, 251u}) {
        std::string name(length, 'p');
        // The stale temporary's base is cut to 247 bytes, so "." + 247 + "." + six characters =
        // 255; for 243 nothing is cut, and for 244 and 251 the ".sav" end is cut.
        std::string stale = "." + (name + ".sav").substr(0, 247) + ".Qx7Zk0";
        // A stale temporary under each length's shortened name has to be found and removed as
        // well.
        std::ofstream(folder / "benutzer" / "anna" / stale) << "half a save";
        // Each round rebuilds the fixture, since the previous round's load consumed the state.
        buildFixtureGame();
        forThisPlayer();
        engine.patienceName = name;
        saveGame();
        ASSERT_TRUE(std::filesystem::exists(folder / "benutzer" / "anna" / (name + ".sav"))) << length;
        resetEngineState();
        forThisPlayer();
        engine.patienceName = name;
        EXPECT_EQ(loadSavedGame(), ResumeResult::loaded) << length;
        EXPECT_EQ(engine.pileCount, 2) << length;
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{}) << length;
    }
}

// The quit question on a 640 x 480 table: its "Speichern" button lies at
// (272..354, 263..286) by the message box's geometry.
class AskQuitTest : public SaveFileTest {
  protected:
    void SetUp() override {
        SaveFileTest::SetUp();
        // Clears the scripted input and screen left by earlier tests.
        plat::memory::reset();
        ASSERT_TRUE(plat::openScreen(640, 480, 60));
        plat::clearScreen(0x336699);
    }
    void TearDown() override {
        plat::memory::reset();
        SaveFileTest::TearDown();
    }
    std::string printedBy(const std::string& key) {
        // Runs askQuit and returns what it printed before ending, captured in stdout.txt in the
        // test folder.
        return printedBeforeExit(folder / "stdout.txt", [&] { askQuit(key); });
    }
};

TEST_F(AskQuitTest, OtherKeysDoNothing) {
    // The scripted Enter stays unread as long as no question is opened.
    ASSERT_TRUE(plat::memory::loadScript("0 key ENTER\n"));
    for (const std::string& key :
         {std::string(), std::string("a"), std::string(1, plat::keyEnter), std::string("\xff") + "K"})
        askQuit(key);
    // Gives the scripted key time to become visible to keyWaiting.
    plat::sleepMs(5);
    EXPECT_TRUE(plat::keyWaiting()); // no question asked, the Enter is still there
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(AskQuitTest, AbbruchReturnsToTheGameWithTheScreenRestored) {
    ASSERT_TRUE(plat::memory::loadScript("0 key ESC\n"));
    // Esc opens the question, and the scripted ESC answers it with Abbruch.
    askQuit(std::string(1, plat::keyEsc));
    EXPECT_FALSE(plat::keyWaiting());
    // Every seventh pixel is checked against the clear colour, so any part of the box left over
    // would show.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(plat::readPixel(0, x, y), 0x336699u) << x << "," << y;
    // The draw colour is back to black after the question.
    EXPECT_EQ(plat::drawColour(), 0x000000u);
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(AskQuitTest, EndeEndsTheGameAsLost) {
    ASSERT_TRUE(plat::memory::loadScript("0 key ENTER\n"));
    // Enter picks Ende: nothing is saved, and 131089 is 2 * 65536 + 17, whose low part is the
    // fixture's 17 points.
    EXPECT_EQ(printedBy(plat::windowCloseKey), " 131089\r\n"); // 17 points
    EXPECT_FALSE(std::filesystem::exists(saveFile()));
}

TEST_F(AskQuitTest, SpeichernSavesAndEnds) {
    // Moves to (313, 274) inside the Speichern button, then presses and releases the first button.
    ASSERT_TRUE(plat::memory::loadScript("0 move 313 274\n10 down 1\n60 up 1\n"));
    std::string expected = saveGameBytes();
    // 196625 is 3 * 65536 + 17; it differs from Ende only in the high part.
    EXPECT_EQ(printedBy(std::string(1, plat::keyEsc)), " 196625\r\n");
    // The saved file equals the bytes the state gave before the question.
    EXPECT_EQ(readFile(), expected);
}

} // namespace
