// The statements of a fired record: lege in its forms, aenderung with its
// placeholders, sorting and exchange, meldung and its stored answer, sound and
// the laying sound, warte, and spielende inside and outside the end rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "main_loop.h"
#include "random.h"
#include "rule_test_support.h"
#include "save_game.h"

namespace {

using namespace ruletest;

namespace fs = std::filesystem;

// a and b take anything; c takes runs down in alternating colours.
const std::string layPiles =
    "<feld typ='stapel' id='a' x='1' y='1'><max>frei</max></feld>"
    "<feld typ='stapel' id='b' x='6' y='1'><max>frei</max></feld>"
    "<feld typ='stapel' id='c' x='11' y='1'><max>frei</max><folgestart>frei</folgestart>"
    "<folgewert>ab</folgewert><folgefarbe>wechsel</folgefarbe></feld>"
    "<feld typ='stapel' id='d' x='16' y='1'><max>frei</max></feld>"
    "<feld typ='stapel' id='z' x='21' y='1'><max>frei</max></feld>";

// Fixture for single statements: each test wraps its statements in one left-click record over five
// piles and fires it. In most cases d is the click's target, so statements that name the target or
// ziel act on d unless a test aims fireAt at another position.
class StatementsTest : public RuleTest {
  protected:
    // A left click on d, or on the target given, fires the loaded record.
    int32_t fire(CardPosition source = {}) {
        CardPosition target = topOf("d");
        return fireAt(target, source);
    }
    // The target is taken by non-const reference, so callers must keep it in a variable rather
    // than pass a temporary.
    int32_t fireAt(CardPosition& target, CardPosition source = {}) {
        return runRules(eventLeftButton, target, source, -1);
    }
    // Tests that need other piles pass their own layout. Otherwise the record runs over layPiles,
    // where only c checks what it takes.
    void loadRecord(const std::string& statements, const std::string& piles = layPiles) {
        load("<aktion typ='links'>" + statements + "</aktion>", piles);
    }
};

using Cards = std::vector<std::string>;

// Each case lists piles bottom card first. In the first case the source is slot 1 of a, the Pik 3,
// counted from 0. With legezahl the run from there (Pik 3, Herz 4, Pik 5) goes onto b, leaving a
// with Herz 2 and b with four cards.
TEST_F(StatementsTest, LayForms) {
    struct Case {
        const char* lege;
        int32_t sourceSlot; // of a; -1 no source pile
        Cards a, b, c;
        Cards afterA, afterB, afterC;
    };
    const Cards six = {"Pik 2", "Pik 3", "Pik 4", "Pik 5", "Pik 6", "Pik 7"};
    const Case cases[] = {
        // The run the player moves goes onto the top of the other pile.
        {"<lege anz='legezahl' startpos='0' zielpos='0' feld='quelle'>b</lege>",
         1,
         {"Herz 2", "Pik 3", "Herz 4", "Pik 5"},
         {"Karo 9"},
         {},
         {"Herz 2"},
         {"Karo 9", "Pik 3", "Herz 4", "Pik 5"},
         {}},
        // One top card for every pair in ascending order, or only the first with "einmal".
        {"<lege anz='1' feld='a b'>b d</lege>", -1, {"Herz 2", "Herz 3"}, {"Pik 2"}, {}, {}, {"Pik 2"}, {}},
        {"<lege anz='1' feld='a b' opt='einmal'>b d</lege>",
         -1,
         {"Herz 2", "Herz 3"},
         {"Pik 2"},
         {},
         {"Herz 2"},
         {"Pik 2", "Herz 3"},
         {}},
        // From the bottom card on: the whole pile.
        {"<lege startpos='1' feld='a'>b</lege>",
         -1,
         {"Herz 2", "Herz 3", "Herz 4"},
         {"Karo 9"},
         {},
         {},
         {"Karo 9", "Herz 2", "Herz 3", "Herz 4"},
         {}},
        {"<lege anz='1' startpos='2' feld='a'>b</lege>",
         -1,
         {"Herz 2", "Herz 3", "Herz 4"},
         {"Karo 9"},
         {},
         {"Herz 2", "Herz 4"},
         {"Karo 9", "Herz 3"},
         {}},
        {"<lege startpos='-2' feld='a'>b</lege>",
         -1,
         {"Herz 2", "Herz 3", "Herz 4"},
         {"Karo 9"},
         {},
         {"Herz 2"},
         {"Karo 9", "Herz 3", "Herz 4"},
         {}},
        // Target positions: 1 under the bottom card, -1 under the top card.
        {"<lege anz='1' zielpos='1' feld='a'>b</lege>",
         -1,
         {"Herz 4"},
         {"Karo 9", "Pik 9"},
         {},
         {},
         {"Herz 4", "Karo 9", "Pik 9"},
         {}},
        {"<lege anz='1' zielpos='-1' feld='a'>b</lege>",
         -1,
         {"Herz 4"},
         {"Karo 9", "Pik 9"},
         {},
         {},
         {"Karo 9", "Herz 4", "Pik 9"},
         {}},
        {"<lege anz='2' feld='a' richtung='rueckwaerts'>b</lege>",
         -1,
         {"Herz 2", "Herz 3", "Herz 4"},
         {"Karo 9"},
         {},
         {"Herz 2"},
         {"Karo 9", "Herz 4", "Herz 3"},
         {}},
        // Faces: exactly the moved cards turn.
        {"<lege anz='1' startpos='1' feld='a' typ='offen'>b</lege>",
         -1,
         {"v Herz 2", "Pik 3"},
         {},
         {},
         {"Pik 3"},
         {"Herz 2"},
         {}},
        {"<lege anz='1' feld='a' typ='verdeckt'>b</lege>",
         -1,
         {"Herz 2", "Herz 3"},
         {},
         {},
         {"Herz 2"},
         {"Herz 3 v"},
         {}},
        // Checked moves go onto the top when the move is allowed, else nothing happens.
        {"<lege anz='1' zielpos='1' feld='a' opt='erlaubt'>c</lege>",
         -1,
         {"Pik 9"},
         {},
         {"Karo 10"},
         {},
         {},
         {"Karo 10", "Pik 9"}},
        {"<lege anz='1' feld='a' opt='erlaubt'>c</lege>",
         -1,
         {"Herz 9"},
         {},
         {"Karo 10"},
         {"Herz 9"},
         {},
         {"Karo 10"}},
        // A refused pair is no move for "einmal".
        {"<lege anz='1' feld='a b' opt='erlaubt,einmal'>c</lege>",
         -1,
         {"Herz 9"},
         {"Pik 9", "Kreuz 9"},
         {"Karo 10"},
         {"Herz 9"},
         {"Pik 9"},
         {"Karo 10", "Kreuz 9"}},
        // "umschichten": onto a pile at least as large, or onto a smaller one.
        {"<lege anz='1' feld='a b' umschichten='auf'>a b</lege>",
         -1,
         {"Herz 2", "Herz 3"},
         {"Pik 2"},
         {},
         {"Herz 2", "Herz 3", "Pik 2"},
         {},
         {}},
        {"<lege anz='1' feld='a b' umschichten='ab' opt='einmal'>a b</lege>",
         -1,
         {"Herz 2", "Herz 3"},
         {"Pik 2"},
         {},
         {"Herz 2"},
         {"Pik 2", "Herz 3"},
         {}},
        // Exchange: two cards change places with the target's slots 2 and 3.
        {"<lege anz='2' zielpos='5' feld='a' opt='tausch'>b</lege>",
         -1,
         {"Herz 2", "Herz 3"},
         six,
         {},
         {"Pik 4", "Pik 5"},
         {"Pik 2", "Pik 3", "Herz 2", "Herz 3", "Pik 6", "Pik 7"},
         {}},
        // At the target's bottom there is nothing below to give back.
        {"<lege anz='1' zielpos='1' feld='a' opt='tausch'>b</lege>",
         -1,
         {"Herz 2"},
         {"Pik 2", "Pik 3"},
         {},
         {},
         {"Herz 2", "Pik 2", "Pik 3"},
         {}},
        // A pile never lays onto itself; an empty source moves nothing.
        {"<lege anz='1' feld='a'>a</lege>", -1, {"Herz 2"}, {}, {}, {"Herz 2"}, {}, {}},
        {"<lege anz='1' feld='a'>b</lege>", -1, {}, {"Pik 2"}, {}, {}, {"Pik 2"}, {}},
    };
    // restart clears the previous case's record and piles, so each lege runs on a fresh table.
    for (const Case& c : cases) {
        restart();
        loadRecord(c.lege);
        putCards("a", c.a);
        putCards("b", c.b);
        putCards("c", c.c);
        CardPosition source;
        // Only the case with feld='quelle' needs a source. The others fire with a default
        // CardPosition, as a plain click does.
        if (c.sourceSlot >= 0) source = {pileIndex("a"), c.sourceSlot, {}};
        // The result is -1 in every case, including those that move nothing. Only the pile
        // contents tell the forms apart.
        EXPECT_EQ(fire(source), -1) << c.lege;
        EXPECT_EQ(pileCards(pileNamed("a")), c.afterA) << c.lege;
        EXPECT_EQ(pileCards(pileNamed("b")), c.afterB) << c.lege;
        EXPECT_EQ(pileCards(pileNamed("c")), c.afterC) << c.lege;
    }
}

// b is one card short of the limit, so of the three cards asked for only one fits. That card is
// the Herz 2, the bottom of a's three. b reaches maxPileCards, and a keeps Herz 3 and Herz 4.
TEST_F(StatementsTest, LayingStopsAtThePileLimit) {
    loadRecord("<lege anz='3' feld='a'>b</lege>");
    putCards("a", {"Herz 2", "Herz 3", "Herz 4"});
    Pile& b = pileNamed("b");
    // The count and cards are written directly, so the pile can be filled to the limit with one
    // repeated card.
    b.count = maxPileCards - 1;
    for (int i = 0; i < b.count; ++i) b.cards[i] = parseCardSpec("Pik 5");
    EXPECT_EQ(fire(), -1);
    EXPECT_EQ(pileNamed("b").count, maxPileCards);
    EXPECT_EQ(cardName(pileNamed("b").cards[maxPileCards - 1]), "Herz 2");
    EXPECT_EQ(pileCards(pileNamed("a")), (Cards{"Herz 3", "Herz 4"}));
}

// An explicit sound statement replaces the laying sound rather than adding to it, and an unknown
// name plays nothing at all. Two lege statements in one record still play the laying sound only
// once. A lege that lays nothing plays nothing.
TEST_F(StatementsTest, LayingSoundFollowsTheFlags) {
    struct Case {
        const char* statements;
        std::vector<uint32_t> played;
    };
    const Case cases[] = {
        {"<lege anz='1' feld='a'>b</lege>", {11}},
        {"<lege anz='1' feld='a'>b</lege><lege anz='1' feld='a'>b</lege>", {11}},
        {"<lege anz='1' feld='a'>b</lege><sound>mischen</sound>", {12}},
        {"<sound>legen</sound>", {11}},
        {"<lege anz='1' feld='a'>b</lege><sound>quaken</sound>", {}},
        {"<aenderung tag='var' feld='a'>+1</aenderung>", {}},
        {"<lege anz='1' feld='a' opt='erlaubt'>c</lege>", {}}, // refused: nothing was laid
        {"<lege anz='1' feld='d'>b</lege>", {11}},             // a forced move from an empty pile counts
    };
    for (const Case& c : cases) {
        restart();
        loadRecord(c.statements);
        putCards("a", {"Herz 2", "Herz 3"});
        putCards("c", {"Karo 10"});
        // The two sample numbers only need to differ, so the recorded list shows which of the two
        // sounds played.
        engine.soundMode = 4;
        engine.layingSound = 11;
        engine.shufflingSound = 12;
        // The played list is cleared before each fire, so only this record's samples are compared.
        plat::memory::playedSamples().clear();
        EXPECT_EQ(fire(), -1) << c.statements;
        EXPECT_EQ(plat::memory::playedSamples(), c.played) << c.statements;
    }
    // The list is cleared again at the end, so tests that run later start with it empty.
    plat::memory::playedSamples().clear();
}

// The target is the Herz 7 on top of a. The source is slot 0 of c, the Karo 10 at the bottom, not
// the Kreuz 2 on top, so quellwert reads the slot given, not the pile's top card. A placeholder
// with no card behind it yields an empty rule. A plain word such as wechsel is stored as written.
TEST_F(StatementsTest, ChangePlaceholders) {
    struct Case {
        const char* value;
        bool withSource;
        bool targetOnCard;
        const char* expected;
    };
    const Case cases[] = {
        {"zielwert", true, true, "7"},      {"zielfarbe", true, true, "Herz"},
        {"quellwert", true, true, "10"},    {"quellfarbe", true, true, "Karo"},
        {"quellfarbe", false, true, ""},    {"zielwert", true, false, ""},
        {"wechsel", true, true, "wechsel"},
    };
    for (const Case& c : cases) {
        restart();
        std::string statement =
            std::string("<aenderung tag='folgefarbe' feld='b'>") + c.value + "</aenderung>";
        loadRecord(statement);
        putCards("a", {"Pik 3", "Herz 7"});
        putCards("c", {"Karo 10", "Kreuz 2"});
        // For the empty-target case the click lands on d with position -1, so there is no target
        // card to read a value from.
        CardPosition target = c.targetOnCard ? topOf("a") : CardPosition{pileIndex("d"), -1, {}};
        CardPosition source;
        if (c.withSource) source = {pileIndex("c"), 0, {}};
        EXPECT_EQ(fireAt(target, source), -1) << c.value;
        EXPECT_EQ(pileNamed("b").suitRule, c.expected) << c.value;
    }
}

// umdrehen reverses both an odd and an even count (5 and 4 cards). quer leaves this two-card pile
// as it was.
TEST_F(StatementsTest, ChangeSorts) {
    loadRecord("<aenderung tag='sortieren' feld='a'>umdrehen</aenderung>"
               "<aenderung tag='sortieren' feld='b'>umdrehen</aenderung>"
               "<aenderung tag='sortieren' feld='c'>quer</aenderung>");
    putCards("a", {"Herz 2", "Herz 3", "Herz 4", "Herz 5", "Herz 6"});
    putCards("b", {"Pik 2", "Pik 3", "Pik 4", "Pik 5"});
    putCards("c", {"Karo 2", "Karo 3"});
    EXPECT_EQ(fire(), -1);
    EXPECT_EQ(pileCards(pileNamed("a")), (Cards{"Herz 6", "Herz 5", "Herz 4", "Herz 3", "Herz 2"}));
    EXPECT_EQ(pileCards(pileNamed("b")), (Cards{"Pik 5", "Pik 4", "Pik 3", "Pik 2"}));
    EXPECT_EQ(pileCards(pileNamed("c")), (Cards{"Karo 2", "Karo 3"}));

    restart();
    loadRecord("<aenderung tag='sortieren' feld='a'>mischen</aenderung>");
    const Cards ten = {"Herz 2", "Herz 3", "Herz 4", "Herz 5",  "Herz 6",
                       "Herz 7", "Herz 8", "Herz 9", "Herz 10", "Herz B"};
    putCards("a", ten);
    // A fixed seed makes the shuffle repeatable, so the check that the order changed cannot fail
    // by chance.
    plat::seedRandom(7);
    EXPECT_EQ(fire(), -1);
    Cards shuffled = pileCards(pileNamed("a"));
    EXPECT_NE(shuffled, ten);
    // Sorting both lists shows that the shuffle kept exactly the same ten cards.
    std::sort(shuffled.begin(), shuffled.end());
    Cards sorted = ten;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(shuffled, sorted);
}

// With tausch the two named piles swap the attribute instead of one taking the other's value:
// capacity between a and b, and var between the source c and the target d.
TEST_F(StatementsTest, ChangeExchangesAttributes) {
    loadRecord("<aenderung tag='max' feld='a' opt='tausch'>b</aenderung>"
               "<aenderung tag='var' feld='quelle' opt='tausch'>ziel</aenderung>");
    pileNamed("a").capacity = 5;
    pileNamed("b").capacity = 7;
    pileNamed("c").variable = 3;
    pileNamed("d").variable = 8;
    CardPosition source{pileIndex("c"), 0, {}};
    EXPECT_EQ(fire(source), -1);
    EXPECT_EQ(pileNamed("a").capacity, 7);
    EXPECT_EQ(pileNamed("b").capacity, 5);
    EXPECT_EQ(pileNamed("c").variable, 8);
    EXPECT_EQ(pileNamed("d").variable, 3);
}

// The two piles with id r are engine piles 1 and 2, which the expected values bear out. The target
// is pile 1, the first r. With ziel='id' or 'komplett' both r piles count up by one; without it
// only the target does.
TEST_F(StatementsTest, ChangeByIdReachesEveryPileWithTheTargetsId) {
    const std::string piles =
        "<feld typ='stapel' id='r' x='1' y='1'/><feld typ='stapel' id='r' x='6' y='1'/>"
        "<feld typ='stapel' id='d' x='11' y='1'/><feld typ='stapel' id='z' x='16' y='1'/>";
    struct Case {
        const char* statement;
        int32_t first, second;
    };
    const Case cases[] = {
        {"<aenderung tag='var' feld='ziel' ziel='id'>+1</aenderung>", 1, 1},
        {"<aenderung tag='var' feld='ziel' ziel='komplett'>+1</aenderung>", 1, 1},
        {"<aenderung tag='var' feld='ziel'>+1</aenderung>", 1, 0},
    };
    for (const Case& c : cases) {
        restart();
        loadRecord(c.statement, piles);
        CardPosition target{1, -1, {}};
        EXPECT_EQ(fireAt(target), -1) << c.statement;
        EXPECT_EQ(engine.piles[1].variable, c.first) << c.statement;
        EXPECT_EQ(engine.piles[2].variable, c.second) << c.statement;
    }
}

// karte='1' counts from the bottom, so the Herz 2 turns face down (shown by the trailing v). The
// id argument picks lock s1 of pile b, whose attribute then reads inaktiv.
TEST_F(StatementsTest, ChangeWithAnArgument) {
    loadRecord("<aenderung tag='status' karte='1' feld='a'>verdeckt</aenderung>"
               "<aenderung tag='sperre' id='s1' feld='b'>inaktiv</aenderung>",
               "<feld typ='stapel' id='a' x='1' y='1'/><feld typ='stapel' id='b' x='6' y='1'>"
               "<sperre id='s1'>a</sperre></feld><feld typ='stapel' id='d' x='11' y='1'/>");
    putCards("a", {"Herz 2", "Herz 3"});
    EXPECT_EQ(fire(), -1);
    EXPECT_EQ(pileCards(pileNamed("a")), (Cards{"Herz 2 v", "Herz 3"}));
    EXPECT_EQ(getPileAttribute(pileIndex("b"), "sperre", "s1"), "inaktiv");
}

// b starts at 9, so an untouched pile shows that nothing was stored. ENTER stores 1 and ESC stores
// 2 for the two answers. Without antwort, ENTER still stores 1 into the source pile. feld='quelle'
// with no source stores nothing, and so does a meldung without feld.
TEST_F(StatementsTest, MessageStoresTheAnswer) {
    struct Case {
        const char* statement;
        const char* key;
        bool withSource;
        int32_t stored; // in b; -1: nothing stored
    };
    const Case cases[] = {
        {"<meldung feld='b' antwort='Ja\\nNein'>Noch eine Runde?</meldung>", "ENTER", false, 1},
        {"<meldung feld='b' antwort='Ja\\nNein'>Noch eine Runde?</meldung>", "ESC", false, 2},
        {"<meldung feld='quelle'>Weiter</meldung>", "ENTER", true, 1},
        {"<meldung feld='quelle'>Weiter</meldung>", "ENTER", false, -1}, // a click has no source
        {"<meldung>Weiter</meldung>", "ENTER", false, -1},
    };
    for (const Case& c : cases) {
        restart();
        // The script presses the key after 50 virtual milliseconds, which lets the message box
        // return.
        plat::memory::loadScript(std::string("50 key ") + c.key + "\n");
        loadRecord(c.statement);
        pileNamed("b").variable = 9;
        CardPosition source;
        if (c.withSource) source = {pileIndex("b"), -1, {}};
        EXPECT_EQ(fire(source), -1) << c.statement;
        EXPECT_EQ(pileNamed("b").variable, c.stored < 0 ? 9 : c.stored) << c.statement << " " << c.key;
        // The virtual clock has moved at least 50 ms, which shows that the box waited for the key.
        EXPECT_GE(plat::memory::virtualMs(), 50.0) << c.statement; // the box waited for the key
    }
}

// After ESC has stored answer 2 in b, a save and a read back into a restarted table must give the
// same var, both as the field and as the attribute text.
TEST_F(StatementsTest, StoredAnswerSurvivesSaveAndResume) {
    plat::memory::loadScript("50 key ESC\n");
    loadRecord("<meldung feld='b' antwort='Ja\\nNein'>Noch eine Runde?</meldung>");
    EXPECT_EQ(fire(), -1);
    ASSERT_EQ(pileNamed("b").variable, 2);
    engine.tableColumns = 40; // as game start leaves it for every description
    std::string bytes = saveGameBytes();
    restart();
    // readSaveGameBytes gives -1 when the bytes were read in full.
    ASSERT_EQ(readSaveGameBytes(bytes), -1);
    EXPECT_EQ(pileNamed("b").variable, 2);
    EXPECT_EQ(getPileAttribute(pileIndex("b"), "var", ""), "2");
}

// warte 50 moves the virtual clock by 51 ms, within half a millisecond. warte -1 waits until the
// scripted key at 700 ms.
TEST_F(StatementsTest, WaitPauses) {
    loadRecord("<warte>50</warte>");
    double before = plat::memory::virtualMs();
    EXPECT_EQ(fire(), -1);
    EXPECT_NEAR(plat::memory::virtualMs() - before, 51.0, 0.5);

    restart();
    plat::memory::loadScript("700 key x\n");
    loadRecord("<warte>-1</warte>");
    EXPECT_EQ(fire(), -1);
    EXPECT_NEAR(plat::memory::virtualMs(), 700.0, 0.5);
}

// spielende and the end rules end the program; each case runs in a child whose
// standard output goes to a file.
class GameEndTest : public StatementsTest {
  protected:
    // The process id in the file name keeps the output files of separate test processes apart.
    fs::path output = fs::temp_directory_path() / ("statements_end_" + std::to_string(::getpid()));
    // The child's output file is removed before the base fixture's own teardown runs.
    void TearDown() override {
        fs::remove(output);
        StatementsTest::TearDown();
    }
    std::string printed() {
        std::ifstream in(output, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // EXPECT_EXIT runs its block in a child process. Pointing stdout at the file there lets the
    // parent read what the child printed after it exits.
    void toFile() { (void)std::freopen(output.c_str(), "w", stdout); }
    // The follow-up walk after a run from b was laid on a.
    int32_t layOnA() {
        CardPosition target = topOf("a");
        CardPosition source{pileIndex("b"), 0, {}};
        return runRules(eventLaid, target, source, -1);
    }
};

// Each case fires the end rules for one outcome, with the points set to 7. Two cases run no end
// record: a typ='sieg' record with a lost game, and the saved game. Their expected numbers are
// exactly 7 above a multiple of 65536 (131079 and 196615). Every other expected number is a whole
// multiple of 65536.
TEST_F(GameEndTest, EndRulesChangeTheOutcome) {
    struct Case {
        const char* rules;
        int32_t outcome;
        const char* line;
    };
    // A record that fires refreshes the score, which has no entries here: the
    // points then start again from 0.
    const Case cases[] = {
        {"<ende><spielende>sieg</spielende></ende>", outcomeNewGameAsked, " 327680\r\n"},
        {"<ende><spielende>verlust</spielende></ende>", outcomeWon, " 131072\r\n"},
        {"<ende><spielende>sieg</spielende></ende>", outcomeLost, " 65536\r\n"},
        {"<ende><spielende>verlust</spielende></ende>", outcomeNewGameAsked, " 262144\r\n"},
        {"<ende typ='sieg'><spielende>verlust</spielende></ende>", outcomeLost, " 131079\r\n"},
        {"<ende><spielende>remis</spielende></ende>", outcomeWon, " 65536\r\n"},
        // Saving runs no end rules.
        {"<ende><spielende>sieg</spielende></ende>", outcomeSavedAndEnded, " 196615\r\n"},
    };
    for (const Case& c : cases) {
        restart();
        load(c.rules);
        engine.points = 7;
        // The child must exit with code 0, and the parent compares the line the child printed with
        // the case's line.
        EXPECT_EXIT(
            {
                toFile();
                endGame(c.outcome);
            },
            ::testing::ExitedWithCode(0), "")
            << c.rules;
        EXPECT_EQ(printed(), c.line) << c.rules << " " << c.outcome;
    }
}

// A spielende of sieg or verlust inside a laying record ends the program with code 0 during the
// walk. The std::exit(3) after layOnA turns a walk that returns into a failed exit code.
TEST_F(GameEndTest, GameEndOutsideTheEndRulesEndsTheGame) {
    struct Case {
        const char* value;
        const char* line;
    };
    // The message after spielende would wait for a key that never comes.
    for (Case c : {Case{"sieg", " 65543\r\n"}, Case{"verlust", " 131079\r\n"}}) {
        restart();
        load(std::string("<abschluss typ='legen'><spielende>") + c.value +
             "</spielende><meldung>nie</meldung></abschluss>");
        putCards("a", {"Herz 2"});
        engine.points = 7;
        EXPECT_EXIT(
            {
                toFile();
                layOnA();
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), "")
            << c.value;
        EXPECT_EQ(printed(), c.line) << c.value;
    }
    // Any other value does nothing and the walk goes on.
    restart();
    load("<abschluss typ='legen'><spielende>remis</spielende><aenderung tag='var' feld='z'>+1</aenderung>"
         "</abschluss>");
    EXPECT_EQ(layOnA(), -1);
    EXPECT_EQ(counter(), 1);
}

} // namespace
