// The rule interpreter: events and tables, the walk and its jumps, test mode,
// conditions, comparisons, references and the bounds of a walk that loops.
#include <gtest/gtest.h>

#include "rule_test_support.h"

namespace {

using namespace ruletest;

using RulesTest = RuleTest;

// Each case is a call that runRules turns away before it visits any record. Either the target pile
// is 0 or 99, which is past the five piles, or a laying or laid event comes with no source pile.
// The game start with target 0 is refused too, although a beginn record exists. The virtual clock
// stays unchanged, and each visited record costs about one millisecond, so an unchanged clock
// shows that no record was even looked at.
TEST_F(RulesTest, RefusedCallsVisitNoRecord) {
    load(counting("aktion", "frei", "") + counting("abschluss", "frei", "") + counting("beginn", "", ""));
    putCards("b", {"Herz 5"});
    struct Case {
        RuleEvent event;
        int32_t targetPile;
        int32_t sourcePile;
    };
    // Pile 0 stands for "no pile" here, and 99 is beyond the table.
    const Case cases[] = {{eventLeftButton, 0, 0},
                          {eventGameStart, 0, 0},
                          {eventLaying, 1, 0},
                          {eventLaid, 1, 0},
                          {eventLeftButton, 99, 0}};
    for (const Case& c : cases) {
        CardPosition target{c.targetPile, 0, {}};
        CardPosition source{c.sourcePile, 0, {}};
        // The clock is read before the call. Any record visit would move it, whether or not that
        // record fires.
        double before = plat::memory::virtualMs();
        EXPECT_EQ(runRules(c.event, target, source, -1), 0) << c.event;
        EXPECT_EQ(plat::memory::virtualMs(), before) << c.event;
    }
    // None of the three counting records ran, so z's var stays 0.
    EXPECT_EQ(counter(), 0);
}

// Each case checks whether an event selects the record built from its element and type. The record
// fires when runRules gives -1 and z's var counts once. The cases show that "klick" takes the left
// and the right button but not the middle one, and that "frei" takes laying but not laid. An
// unknown type never fires. abschluss records answer the button events with eventFollowUp added.
// ende without a type fires on both the win and the loss.
TEST_F(RulesTest, EventsPickTableAndRecords) {
    struct Case {
        const char* element;
        const char* type;
        RuleEvent event;
        bool fires;
    };
    const Case cases[] = {
        {"aktion", "links", eventLeftButton, true},
        {"aktion", "links", eventRightButton, false},
        {"aktion", "links", eventLeftButton + eventFollowUp, false},
        {"aktion", "klick", eventLeftButton, true},
        {"aktion", "klick", eventRightButton, true},
        {"aktion", "klick", eventMiddleButton, false},
        {"aktion", "mitte", eventMiddleButton, true},
        {"aktion", "legen", eventLaying, true},
        {"aktion", "legen", eventLeftButton, false},
        {"aktion", "frei", eventLaying, true},
        {"aktion", "frei", eventLaid, false},
        {"aktion", "irgendwas", eventLeftButton, false},
        {"abschluss", "legen", eventLaid, true},
        {"abschluss", "legen", eventLaying, false},
        {"abschluss", "klick", eventLeftButton + eventFollowUp, true},
        {"abschluss", "klick", eventRightButton + eventFollowUp, true},
        {"abschluss", "klick", eventLaid, false},
        {"beginn", "", eventGameStart, true},
        {"beginn", "", eventGameWon, false},
        {"ende", "", eventGameWon, true},
        {"ende", "", eventGameLost, true},
        {"ende", "sieg", eventGameWon, true},
        {"ende", "sieg", eventGameLost, false},
        {"ende", "verlust", eventGameLost, true},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh engine and loads its one record. No record or counter from the
        // case before can then fire or carry over.
        restart();
        load(counting(c.element, c.type, ""));
        putCards("a", {"Herz 5"});
        putCards("b", {"Pik 9", "Pik 8"});
        // The target is a's only card and the source is b's top slot. This gives both positions a
        // card for the caller to read back.
        CardPosition target{pileIndex("a"), 0, {}};
        CardPosition source{pileIndex("b"), 1, {}};
        std::string label = std::string(c.element) + " " + c.type + " " + std::to_string(c.event);
        // -1 means a record fired and 0 means none did.
        EXPECT_EQ(runRules(c.event, target, source, -1), c.fires ? -1 : 0) << label;
        EXPECT_EQ(counter(), c.fires ? 1 : 0) << label;
        // The caller sees the cards of both positions.
        EXPECT_EQ(cardName(target.card), "Herz 5") << label;
        EXPECT_EQ(cardName(source.card), "Pik 8") << label;
    }
}

// Of the four records, none fires on this left click. The rechts and mitte records do not match
// the event, and the two links records want seven cards on an empty a. The walk still visits all
// four, each with its pause, so the clock moves by about 4 ms while the result stays 0.
TEST_F(RulesTest, EveryVisitedRecordPausesOneMillisecond) {
    load(counting("aktion", "rechts", "") +
         counting("aktion", "links", "<bedingung tag='kartenzahl' feld='a'>7</bedingung>") +
         counting("aktion", "mitte", "") +
         counting("aktion", "links", "<bedingung tag='kartenzahl' feld='a'>7</bedingung>"));
    CardPosition target = topOf("a");
    CardPosition source;
    double before = plat::memory::virtualMs();
    EXPECT_EQ(runRules(eventLeftButton, target, source, -1), 0);
    EXPECT_NEAR(plat::memory::virtualMs() - before, 4.0, 0.2); // polls add microseconds
}

// A doit of 0 is test mode. The first record's test holds because a has one card, so the walk
// answers -1 at once. The count, the lege statement of the second record and the undo flag are all
// left alone.
TEST_F(RulesTest, TestModeAnswersWithoutChanging) {
    load(counting("aktion", "links", "<bedingung tag='kartenzahl' feld='a'>1</bedingung>") +
         "<aktion typ='links'><lege anz='1' feld='a'>b</lege></aktion>");
    putCards("a", {"Herz 5"});
    // The flag is cleared first, so that any write to it during the test-mode walk would show in
    // the check below.
    engine.undoAvailable = 0;
    CardPosition target = topOf("a");
    CardPosition source;
    double before = plat::memory::virtualMs();
    EXPECT_EQ(runRules(eventLeftButton, target, source, 0), -1);
    // One millisecond means only the first record was visited. The lege record after it was never
    // reached.
    EXPECT_NEAR(plat::memory::virtualMs() - before, 1.0, 0.2); // the walk stopped at the first record
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(engine.undoAvailable, 0);
    // Even in test mode the walk hands the redraw gate back as -1.
    EXPECT_EQ(engine.redrawEnabled, -1);
    EXPECT_EQ(pileCards(pileNamed("a")), std::vector<std::string>{"Herz 5"});
}

// The first record counts and goes on with naechste. The second record's test holds, since a is
// empty, but it has no statements, and the walk ends there with -2. The third record never counts.
// With doit -1 the count is therefore 1 and the result -2. In test mode the first record already
// answers -1, and nothing counts.
TEST_F(RulesTest, HoldingRecordWithoutStatementsEndsTheWalk) {
    struct Case {
        int32_t doit;
        int32_t counted;
    };
    // Each case pairs a doit value with the count that z should show afterwards.
    for (Case c : {Case{-1, 1}, Case{0, 0}}) {
        restart();
        load("<aktion typ='links'><erfolg>naechste</erfolg><aenderung tag='var' "
             "feld='z'>+1</aenderung></aktion>"
             "<aktion typ='links'><bedingung tag='kartenzahl' feld='a'>0</bedingung></aktion>" +
             counting("aktion", "links", ""));
        CardPosition target = topOf("a");
        CardPosition source;
        // In test mode the first record already answers.
        EXPECT_EQ(runRules(eventLeftButton, target, source, c.doit), c.doit == 0 ? -1 : -2);
        EXPECT_EQ(counter(), c.counted);
    }
    // If the holding record without statements comes first, test mode also answers -2 rather than
    // -1.
    restart();
    load("<aktion typ='links'><bedingung tag='kartenzahl' feld='a'>0</bedingung></aktion>" +
         counting("aktion", "links", ""));
    CardPosition target = topOf("a");
    CardPosition source;
    EXPECT_EQ(runRules(eventLeftButton, target, source, 0), -2);
}

// The record fires unconditionally. Its ruecknahme='nein' clears an undo flag that was 1 before
// the walk, and the fired walk leaves the redraw gate at -1.
TEST_F(RulesTest, FiredRecordGivesBackTheRedrawGateAndMayForbidUndo) {
    load("<aktion typ='links' ruecknahme='nein'><aenderung tag='var' feld='z'>+1</aenderung></aktion>");
    engine.undoAvailable = 1;
    CardPosition target = topOf("a");
    CardPosition source;
    EXPECT_EQ(runRules(eventLeftButton, target, source, -1), -1);
    EXPECT_EQ(engine.undoAvailable, 0);
    EXPECT_EQ(engine.redrawEnabled, -1);
}

// Each case lists three records and the vars that a, b and c end with. With wiederholung, r1
// repeats while a's var is below 3, so a reaches 3. Then r1's test fails, the walk falls through
// to r2, and r2 ends the walk because it has no erfolg, giving b 1. With anfang the walk restarts
// from r1 until a is 3. After that r2's naechste lets r3 count once as well.
TEST_F(RulesTest, JumpWords) {
    // Records r1, r2 and r3 count on a, b and c; the first tests the count of a.
    auto record = [](const std::string& id, const std::string& pile, const std::string& tests,
                     const std::string& jumps) {
        // The jump words are placed between the tests and the counting statement. Each record
        // counts on the var of its own pile.
        return "<aktion typ='links' id='" + id + "'>" + tests + jumps + "<aenderung tag='var' feld='" + pile +
               "'>+1</aenderung></aktion>";
    };
    // Holds only while a's var is below 3, so a repeating record stops after its third count.
    const std::string below3 = "<bedingung tag='var' feld='a' beziehung='kleiner'>3</bedingung>";
    // a's var never reaches 99 in these cases, so this test always fails.
    const std::string never = "<bedingung tag='var' feld='a'>99</bedingung>";
    struct Case {
        std::string first, second, third;
        int32_t a, b, c;
    };
    const Case cases[] = {
        // No erfolg ends the walk after a record fired.
        {record("r1", "a", "", ""), record("r2", "b", "", ""), record("r3", "c", "", ""), 1, 0, 0},
        {record("r1", "a", "", "<erfolg>naechste</erfolg>"), record("r2", "b", "", ""),
         record("r3", "c", "", ""), 1, 1, 0},
        {record("r1", "a", "", "<erfolg>r3</erfolg>"), record("r2", "b", "", ""), record("r3", "c", "", ""),
         1, 0, 1},
        {record("r1", "a", below3, "<erfolg>wiederholung</erfolg>"), record("r2", "b", "", ""),
         record("r3", "c", "", ""), 3, 1, 0},
        {record("r1", "a", below3, "<erfolg>anfang</erfolg>"),
         record("r2", "b", "", "<erfolg>naechste</erfolg>"), record("r3", "c", "", ""), 3, 1, 1},
        // A failed test goes on with the next record unless misserfolg says otherwise.
        {record("r1", "a", never, ""), record("r2", "b", "", ""), record("r3", "c", "", ""), 0, 1, 0},
        {record("r1", "a", never, "<misserfolg>ende</misserfolg>"), record("r2", "b", "", ""),
         record("r3", "c", "", ""), 0, 0, 0},
        {record("r1", "a", never, "<misserfolg>r3</misserfolg>"), record("r2", "b", "", ""),
         record("r3", "c", "", ""), 0, 0, 1},
        // A jump to an id that no record has stays 0 and ends the walk.
        {record("r1", "a", "", "<erfolg>gibtsnicht</erfolg>"), record("r2", "b", "", ""),
         record("r3", "c", "", ""), 1, 0, 0},
    };
    // Each case loads into a fresh engine, so the vars of a, b and c all start at 0.
    for (const Case& c : cases) {
        restart();
        load(c.first + c.second + c.third);
        // The click goes to d, which no record tests and none counts on.
        CardPosition target = topOf("d");
        CardPosition source;
        // The walk answers -1 once any record fired, and 0 when every test failed. The ende case
        // is one such.
        EXPECT_EQ(runRules(eventLeftButton, target, source, -1), c.a + c.b + c.c > 0 ? -1 : 0) << c.first;
        EXPECT_EQ(counter("a"), c.a) << c.first;
        EXPECT_EQ(counter("b"), c.b) << c.first;
        EXPECT_EQ(counter("c"), c.c) << c.first;
    }
}

// Descriptions made to loop end their walk at the bound instead of hanging.
TEST_F(RulesTest, WalksThatWouldNeverEndStopAtTheBound) {
    // Each case gives the walk's expected result and z's count once the bound stops it.
    struct Case {
        const char* name;
        std::string rules;
        int32_t result;
        int32_t counted;
    };
    const std::string never = "<bedingung tag='var' feld='a'>99</bedingung>";
    // A record that repeats itself, and two records that jump to each other, both count on every
    // visit, so z reaches exactly maxRecordVisits. The failing record that jumps back to the start
    // never fires. It still uses up the same number of visits, which the clock shows, while the
    // result and the count stay 0.
    const Case cases[] = {
        {"repeats itself", counting("aktion", "links", "<erfolg>wiederholung</erfolg>"), -1, maxRecordVisits},
        {"cycle of jumps",
         "<aktion typ='links' id='hin'><erfolg>her</erfolg><aenderung tag='var' "
         "feld='z'>+1</aenderung></aktion>"
         "<aktion typ='links' id='her'><erfolg>hin</erfolg><aenderung tag='var' "
         "feld='z'>+1</aenderung></aktion>",
         -1, maxRecordVisits},
        {"failure back to the start", counting("aktion", "links", never + "<misserfolg>anfang</misserfolg>"),
         0, 0},
    };
    for (const Case& c : cases) {
        restart();
        load(c.rules);
        CardPosition target = topOf("a");
        CardPosition source;
        double before = plat::memory::virtualMs();
        EXPECT_EQ(runRules(eventLeftButton, target, source, -1), c.result) << c.name;
        EXPECT_EQ(counter(), c.counted) << c.name;
        // At about one millisecond per visit, the elapsed time matches the visit bound within five
        // percent, in all three cases.
        EXPECT_NEAR(plat::memory::virtualMs() - before, maxRecordVisits, maxRecordVisits * 0.05) << c.name;
        // A walk cut off by the bound still hands the redraw gate back as -1.
        EXPECT_EQ(engine.redrawEnabled, -1) << c.name;
    }
}

// Whether the aktion records would fire on a left click on d, in test mode.
bool firesInTestMode(CardPosition source = {}) {
    // The click target is d, and the source defaults to an empty position, as a click has. Test
    // mode means the conditions are judged without any statement running.
    CardPosition target = topOf("d");
    return runRules(eventLeftButton, target, source, 0) == -1;
}

// Each case fills a with its cards and tests one karte condition of a's record against a card
// spec. In a three-card pile, karte='3' is the top card and karte='4' lies beyond it. Under
// "ungleich" a card differing in either suit or value holds. Under "groesser" the suit must match,
// so Pik 6 does not beat Herz 5, while Herz A does here. A spec of "5" tests only the value and
// "Karo" only the suit.
TEST_F(RulesTest, CardConditions) {
    struct Case {
        std::vector<std::string> cards;
        const char* attributes;
        const char* spec;
        bool holds;
    };
    const Case cases[] = {
        // Positions: 0 and -1 the top card, 1 the bottom card, -2 the card below the top.
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='0'", "Kreuz K", true},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='-1'", "Kreuz K", true},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='1'", "Pik 7", true},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='1'", "Kreuz K", false},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='-2'", "Herz 5", true},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='3'", "Kreuz K", true},
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='4'", "", false}, // beyond the pile
        {{"Pik 7", "Herz 5", "Kreuz K"}, "karte='-4'", "", false},
        // Suit and value against Herz 5.
        {{"Herz 7"}, "beziehung='ungleich'", "Herz 5", true},
        {{"Pik 5"}, "beziehung='ungleich'", "Herz 5", true},
        {{"Pik 7"}, "beziehung='ungleich'", "Herz 5", true},
        {{"Herz 5"}, "beziehung='ungleich'", "Herz 5", false},
        {{"Herz 5"}, "", "Herz 5", true},
        {{"Herz 7"}, "beziehung='gleich'", "Herz 5", false},
        {{"Pik 5"}, "", "Herz 5", false},
        {{"Herz 6"}, "beziehung='groesser'", "Herz 5", true},
        {{"Herz A"}, "beziehung='groesser'", "Herz 5", true},
        {{"Herz 5"}, "beziehung='groesser'", "Herz 5", false},
        {{"Pik 6"}, "beziehung='groesser'", "Herz 5", false},
        {{"Karo 3"}, "beziehung='kleinergleich'", "5", true},
        {{"Karo 3"}, "", "Karo", true},
        // An empty spec: any card, but never with "ungleich"; an empty pile never.
        {{"Pik 2"}, "", "", true},
        {{"Pik 2"}, "beziehung='ungleich'", "", false},
        {{}, "bedingung='leer'", "", false},
    };
    // Each case gets a fresh engine and its own record, and a is filled only after loading.
    for (const Case& c : cases) {
        restart();
        load(counting("aktion", "links",
                      std::string("<bedingung tag='karte' feld='a' ") + c.attributes + ">" + c.spec +
                          "</bedingung>"));
        putCards("a", c.cards);
        EXPECT_EQ(firesInTestMode(), c.holds) << c.attributes << " " << c.spec << " on " << c.cards.size();
    }
}

// The folge attribute sets one of the two run rules, and the pile supplies the other, as these
// cases show. With folgewert ab and folge='farbe', Herz 9 over Herz 8 holds but Herz 9 over Pik 8
// does not. With folgefarbe wechsel and folge='wert', Herz 9 over Pik 9 holds. Under wechsel, Herz
// 4 over Karo 5 fails because both are red.
TEST_F(RulesTest, SequenceConditions) {
    struct Case {
        const char* pileRules;
        std::vector<std::string> cards;
        const char* condition;
        bool holds;
    };
    const Case cases[] = {
        // A run from a Herz of any value, rising by one, under the pile's own colour rule.
        {"<folgefarbe>frei</folgefarbe>",
         {"Herz 4", "Pik 5", "Herz 6"},
         "<bedingung tag='startfolge' feld='a' folge='wertauf'>Herz</bedingung>",
         true},
        {"<folgefarbe>frei</folgefarbe>",
         {"Pik 4", "Herz 5"},
         "<bedingung tag='startfolge' feld='a' folge='wertauf'>Herz</bedingung>",
         false},
        {"<folgefarbe>frei</folgefarbe>",
         {"Herz 4", "Herz 6"},
         "<bedingung tag='startfolge' feld='a' folge='wertauf'>Herz</bedingung>",
         false},
        {"<folgefarbe>wechsel</folgefarbe>",
         {"Herz 4", "Karo 5"},
         "<bedingung tag='startfolge' feld='a' folge='wertauf'>Herz</bedingung>",
         false},
        {"<folgewert>ab</folgewert>",
         {"Herz 9", "Herz 8"},
         "<bedingung tag='startfolge' feld='a' folge='farbe'>Herz 9</bedingung>",
         true},
        {"<folgewert>ab</folgewert>",
         {"Herz 9", "Pik 8"},
         "<bedingung tag='startfolge' feld='a' folge='farbe'>Herz 9</bedingung>",
         false},
        {"<folgefarbe>wechsel</folgefarbe>",
         {"Herz 9", "Pik 9"},
         "<bedingung tag='startfolge' feld='a' folge='wert'>Herz 9</bedingung>",
         true},
        {"<folgewert>ab</folgewert>",
         {"Herz 9", "Pik 8"},
         "<bedingung tag='startfolge' feld='a' folge='farbwechsel'>Herz 9</bedingung>",
         true},
        // Without a spec the pile's own start card counts.
        {"<folgestart>Kreuz K</folgestart><folgewert>ab</folgewert><folgefarbe>frei</folgefarbe>",
         {"Kreuz K", "Herz D"},
         "<bedingung tag='start' feld='a'></bedingung>",
         true},
        {"<folgestart>Kreuz K</folgestart><folgewert>ab</folgewert><folgefarbe>frei</folgefarbe>",
         {"Pik K", "Herz D"},
         "<bedingung tag='start' feld='a'></bedingung>",
         false},
        // "folge" judges the whole pile from any start card; a card face down breaks it.
        {"<folgewert>ab</folgewert><folgefarbe>frei</folgefarbe>",
         {"Pik 8", "Herz 7", "Kreuz 6"},
         "<bedingung tag='folge' feld='a'></bedingung>",
         true},
        {"<folgewert>ab</folgewert><folgefarbe>frei</folgefarbe>",
         {"Pik 8", "Herz 7", "Kreuz 9"},
         "<bedingung tag='folge' feld='a'></bedingung>",
         false},
        {"<folgewert>ab</folgewert><folgefarbe>frei</folgefarbe>",
         {"v Pik 8", "Herz 7"},
         "<bedingung tag='folge' feld='a'></bedingung>",
         false},
        // An empty pile is an empty run.
        {"<folgewert>ab</folgewert>", {}, "<bedingung tag='folge' feld='a'></bedingung>", true},
        {"<folgewert>ab</folgewert>", {}, "<bedingung tag='startfolge' feld='a'>Herz</bedingung>", true},
    };
    for (const Case& c : cases) {
        restart();
        // Only a carries the case's own pile rules. d is the click target and z the counter. a is
        // built without the <max> element that the shared five-pile table gives.
        std::string piles = std::string("<feld typ='stapel' id='a' x='1' y='1'>") + c.pileRules + "</feld>" +
                            "<feld typ='stapel' id='d' x='6' y='1'/><feld typ='stapel' id='z' x='11' y='1'/>";
        load(counting("aktion", "links", c.condition), piles);
        putCards("a", c.cards);
        EXPECT_EQ(firesInTestMode(), c.holds) << c.pileRules << " " << c.condition;
    }
}

// Each case is one condition judged in test mode on the same table. With b's slot 1 as the source,
// "quelle" reads b's count of 2 and "ziel" reads d's count of 0. feld='a b' holds if one listed
// pile meets it, and here a does. A karte beyond b's two cards reads as "", so an empty expected
// text holds.
TEST_F(RulesTest, AttributeConditions) {
    struct Case {
        const char* condition;
        bool holds;
    };
    // a holds three cards and var 2, b two cards; the target is d.
    const Case cases[] = {
        {"<bedingung tag='kartenzahl' feld='a' beziehung='groessergleich'>3</bedingung>", true},
        {"<bedingung tag='kartenzahl' feld='b' beziehung='groessergleich'>3</bedingung>", false},
        {"<bedingung tag='kartenzahl' feld='a b' beziehung='groessergleich'>3</bedingung>", true},
        // "gleich" compares the texts.
        {"<bedingung tag='kartenzahl' feld='a'>3</bedingung>", true},
        {"<bedingung tag='kartenzahl' feld='a'>03</bedingung>", false},
        {"<bedingung tag='kartenzahl' feld='a' beziehung='ungleich'>3</bedingung>", false},
        {"<bedingung tag='var' feld='a' beziehung='kleiner'>3</bedingung>", true},
        // The expected text may name the source or the target pile's value.
        {"<bedingung tag='kartenzahl' feld='b'>quelle</bedingung>", true},
        {"<bedingung tag='kartenzahl' feld='a'>ziel</bedingung>", false},
        {"<bedingung tag='kartenzahl' feld='d'>ziel</bedingung>", true},
        // "id" accepts a list of ids; a selector naming no pile fails.
        {"<bedingung tag='id' feld='ziel'>c d</bedingung>", true},
        {"<bedingung tag='id' feld='ziel'>a b</bedingung>", false},
        {"<bedingung tag='kartenzahl' feld='gibtsnicht'>0</bedingung>", false},
        // "sicht" and "status" always compare texts; "status" reads the card named by karte.
        {"<bedingung tag='sicht' feld='a' beziehung='groesser'>offen</bedingung>", true},
        {"<bedingung tag='status' feld='a' karte='1'>verdeckt</bedingung>", true},
        {"<bedingung tag='status' feld='a'>offen</bedingung>", true},
        // "verdeckt" reads the card named by karte too: a's bottom card lies face
        // down, the card above it face up.
        {"<bedingung tag='verdeckt' feld='a' karte='1'>ja</bedingung>", true},
        {"<bedingung tag='verdeckt' feld='a' karte='2'>ja</bedingung>", false},
        {"<bedingung tag='verdeckt' feld='a' karte='2'>nein</bedingung>", true},
        {"<bedingung tag='verdeckt' feld='b' karte='3'></bedingung>", true},
        // An attribute nobody knows reads as "".
        {"<bedingung tag='farbenlehre' feld='a'></bedingung>", true},
        {"<bedingung tag='farbenlehre' feld='a'>1</bedingung>", false},
    };
    for (const Case& c : cases) {
        restart();
        load(counting("aktion", "links", c.condition));
        putCards("a", {"v Herz 5", "Pik 7", "Kreuz K"});
        putCards("b", {"Herz 2", "Herz 3"});
        // a's var is set after the cards, so that the condition on var reads 2.
        pileNamed("a").variable = 2;
        // b is the source pile, which is what "quelle" refers to in the cases.
        CardPosition source{pileIndex("b"), 1, {}};
        EXPECT_EQ(firesInTestMode(source), c.holds) << c.condition;
    }
}

// legezahl counts the cards from the source slot up to the top of a, which holds four cards. Slot
// 1 gives 3, slot 3 gives 1, and slot 0 gives 4. With no source it counts 0.
TEST_F(RulesTest, RunLengthCondition) {
    struct Case {
        const char* condition;
        int32_t sourcePosition; // -1: no source pile
        bool holds;
    };
    const Case cases[] = {
        {"<bedingung tag='legezahl' beziehung='groessergleich'>2</bedingung>", 1, true},
        {"<bedingung tag='legezahl' beziehung='groessergleich'>2</bedingung>", 3, false},
        {"<bedingung tag='legezahl'>4</bedingung>", 0, true},
        // A click moves no run.
        {"<bedingung tag='legezahl'>0</bedingung>", -1, true},
        {"<bedingung tag='legezahl' beziehung='groesser'>0</bedingung>", -1, false},
    };
    for (const Case& c : cases) {
        restart();
        load(counting("aktion", "links", c.condition));
        putCards("a", {"Herz 5", "Pik 4", "Herz 3", "Pik 2"});
        CardPosition source;
        // With no source pile, the source keeps its default empty position, as a click does.
        if (c.sourcePosition >= 0) source = {pileIndex("a"), c.sourcePosition, {}};
        EXPECT_EQ(firesInTestMode(source), c.holds) << c.condition << " " << c.sourcePosition;
    }
}

// For feld='a' the run tested is a's top card, and Karo 10 waits on b. Pik 9 fits there, since it
// is black on red, but Herz 9 does not. c is empty and wants a K, so in the list "b c" it is Herz
// K that holds, on c. Laying a onto itself never holds.
TEST_F(RulesTest, LayableCondition) {
    // b takes runs down in alternating colours; c only a K while empty.
    const std::string piles =
        "<feld typ='stapel' id='a' x='1' y='1'><folgeschieb>frei</folgeschieb></feld>"
        "<feld typ='stapel' id='b' x='6' y='1'><max>frei</max><folgestart>frei</folgestart>"
        "<folgewert>ab</folgewert><folgefarbe>wechsel</folgefarbe></feld>"
        "<feld typ='stapel' id='c' x='11' y='1'><max>frei</max><folgestart>K</folgestart>"
        "<folgewert>ab</folgewert><folgefarbe>wechsel</folgefarbe></feld>"
        "<feld typ='stapel' id='d' x='16' y='1'/><feld typ='stapel' id='z' x='21' y='1'/>";
    struct Case {
        const char* condition;
        std::vector<std::string> a;
        bool holds;
    };
    const Case cases[] = {
        {"<bedingung tag='legbar' feld='a'>b</bedingung>", {"Herz 2", "Pik 9"}, true},
        {"<bedingung tag='legbar' feld='a'>b</bedingung>", {"Herz 2", "Herz 9"}, false},
        {"<bedingung tag='legbar' feld='a'>b c</bedingung>", {"Herz 2", "Herz 9"}, false},
        {"<bedingung tag='legbar' feld='a'>b c</bedingung>", {"Herz K"}, true},
        // " quelle " lays the run from the source slot: Pik 9 and Herz 8 onto Karo 10.
        {"<bedingung tag='legbar' feld='quelle'>b</bedingung>", {"Herz 2", "Pik 9", "Herz 8"}, true},
        {"<bedingung tag='legbar' feld='quelle'>c</bedingung>", {"Herz 2", "Pik 9", "Herz 8"}, false},
        // "umschichten" "auf" pairs a pile only with one at least as large.
        {"<bedingung tag='legbar' feld='a' umschichten='auf'>b</bedingung>", {"Herz 2", "Pik 9"}, false},
        {"<bedingung tag='legbar' feld='a' umschichten='ab'>b</bedingung>", {"Herz 2", "Pik 9"}, true},
        {"<bedingung tag='legbar' feld='a'>a</bedingung>", {"Herz 2", "Pik 9"}, false},
    };
    for (const Case& c : cases) {
        restart();
        load(counting("aktion", "links", c.condition), piles);
        putCards("a", c.a);
        putCards("b", {"Karo 10"});
        // The source is a's slot 1, which the "quelle" cases lay from.
        CardPosition source{pileIndex("a"), 1, {}};
        EXPECT_EQ(firesInTestMode(source), c.holds) << c.condition << " " << c.a.back();
    }
}

// Each comparison reads the cards of feld1 and feld2. Herz K and Pik 9 sum to 22, so K counts 13
// here. abstand gives 1 for both A against 2 and 3 against 2. With feld1 'a b' and feld2 'b c',
// the pair a and c holds, since Herz 9 and Kreuz 9 share a value, while b is never paired with
// itself.
TEST_F(RulesTest, Comparisons) {
    struct Case {
        const char* comparison;
        std::vector<std::string> a, b;
        bool holds;
    };
    const Case cases[] = {
        {"<vergleich typ='summe' feld1='a' feld2='b'>22</vergleich>", {"Herz K"}, {"Pik 9"}, true},
        {"<vergleich typ='summe' feld1='a' feld2='b'>21</vergleich>", {"Herz K"}, {"Pik 9"}, false},
        {"<vergleich typ='summe' feld1='a' feld2='b' beziehung='groesser'>20</vergleich>",
         {"Herz K"},
         {"Pik 9"},
         true},
        // The expected number is held at 29.
        {"<vergleich typ='summe' feld1='a' feld2='b'>40</vergleich>", {"Herz A"}, {"Pik A"}, false},
        {"<vergleich typ='summe' feld1='a' feld2='b' beziehung='kleinergleich'>40</vergleich>",
         {"Herz A"},
         {"Pik A"},
         true},
        {"<vergleich typ='differenz' feld1='a' feld2='b'>2</vergleich>", {"Herz 2"}, {"Pik K"}, true},
        {"<vergleich typ='differenz' feld1='a' feld2='b'>11</vergleich>", {"Herz K"}, {"Pik 2"}, true},
        {"<vergleich typ='abstand' feld1='a' feld2='b'>1</vergleich>", {"Herz A"}, {"Pik 2"}, true},
        {"<vergleich typ='abstand' feld1='a' feld2='b'>1</vergleich>", {"Herz 3"}, {"Pik 2"}, true},
        {"<vergleich typ='abstand' feld1='a' feld2='b'>2</vergleich>", {"Herz 3"}, {"Pik 2"}, false},
        {"<vergleich typ='wert' feld1='a' feld2='b'>kleiner</vergleich>", {"Herz 5"}, {"Pik 9"}, true},
        {"<vergleich typ='wert' feld1='a' feld2='b'>groesser</vergleich>", {"Herz 5"}, {"Pik 9"}, false},
        {"<vergleich typ='wert' feld1='a' feld2='b'></vergleich>", {"Herz 9"}, {"Pik 9"}, true},
        {"<vergleich typ='farbe' feld1='a' feld2='b'>wechsel</vergleich>", {"Herz 5"}, {"Pik 9"}, true},
        {"<vergleich typ='farbe' feld1='a' feld2='b'>wechsel</vergleich>", {"Herz 5"}, {"Karo 9"}, false},
        {"<vergleich typ='farbe' feld1='a' feld2='b'>keinwechsel</vergleich>", {"Herz 5"}, {"Karo 9"}, true},
        {"<vergleich typ='farbe' feld1='a' feld2='b'></vergleich>", {"Herz 5"}, {"Herz 9"}, true},
        {"<vergleich typ='farbe' feld1='a' feld2='b'></vergleich>", {"Herz 5"}, {"Karo 9"}, false},
        {"<vergleich typ='farbe' feld1='a' feld2='b'>ungleich</vergleich>", {"Herz 5"}, {"Karo 9"}, true},
        {"<vergleich typ='farbe' feld1='a' feld2='b'>keinwechsel</vergleich>", {"Joker"}, {"Pik 9"}, true},
        // Another word compares 0 with the expected number.
        {"<vergleich typ='irgendwas' feld1='a' feld2='b'>0</vergleich>", {"Herz 5"}, {"Pik 9"}, true},
        {"<vergleich typ='irgendwas' feld1='a' feld2='b'>1</vergleich>", {"Herz 5"}, {"Pik 9"}, false},
        // Two different non-empty piles are needed; one pair among several is enough.
        {"<vergleich typ='wert' feld1='a' feld2='b'></vergleich>", {"Herz 9"}, {}, false},
        {"<vergleich typ='wert' feld1='a' feld2='a'></vergleich>", {"Herz 9"}, {"Herz 9"}, false},
        {"<vergleich typ='wert' feld1='a b' feld2='b c'></vergleich>", {"Herz 9"}, {"Pik 3"}, true},
    };
    for (const Case& c : cases) {
        restart();
        load(counting("aktion", "links", c.comparison));
        putCards("a", c.a);
        putCards("b", c.b);
        // c always holds Kreuz 9, and only the case whose piles name c reads it.
        putCards("c", {"Kreuz 9"});
        EXPECT_EQ(firesInTestMode(), c.holds) << c.comparison;
    }
}

// compareByRelation is called directly with a value, the expected value and a code. Each row lists
// its answers for 1, 2 and 3 against 2. The rows for 0 and 0x700 answer -1 all three times, and
// 0x8641 answers the same as 0x600.
TEST_F(RulesTest, CompareByRelation) {
    struct Case {
        int32_t code;
        int32_t less, equal, greater; // results for 1:2, 2:2 and 3:2
    };
    const Case cases[] =
        {
            {0x100, 0, -1, 0}, {0x200, 0, 0, -1},   {0x300, 0, -1, -1},
            {0x400, -1, 0, 0}, {0x500, -1, -1, 0},  {0x600, -1, 0, -1},
            {0, -1, -1, -1},   {0x700, -1, -1, -1}, {0x8641, -1, 0, -1}, // only the relation bits count
        };
    for (const Case& c : cases) {
        EXPECT_EQ(compareByRelation(1, 2, c.code), c.less) << c.code;
        EXPECT_EQ(compareByRelation(2, 2, c.code), c.equal) << c.code;
        EXPECT_EQ(compareByRelation(3, 2, c.code), c.greater) << c.code;
    }
}

// A table whose piles carry references. a#x names b and c, and b#y names a#x, so it needs a second
// expansion. a#selbst names itself, and a#doppelt names itself twice.
class ReferencesTest : public RuleTest {
  protected:
    // The table is loaded without rules, so expandReferences can be called on it directly.
    void SetUp() override {
        RuleTest::SetUp();
        loadTable("");
    }
    void loadTable(const std::string& rules) {
        load(rules, "<feld typ='stapel' id='a' x='1' y='1'><beziehung id='x'>b c</beziehung>"
                    "<beziehung id='selbst'>a#selbst</beziehung>"
                    "<beziehung id='doppelt'>a#doppelt a#doppelt</beziehung></feld>"
                    "<feld typ='stapel' id='b' x='6' y='1'><beziehung id='y'>a#x</beziehung></feld>"
                    "<feld typ='stapel' id='c' x='11' y='1'/>"
                    "<feld typ='stapel' id='z' x='16' y='1'/>");
    }
};

TEST_F(ReferencesTest, Expansion) {
    // These indexes serve as the source and target piles that "quelle" and "ziel" resolve through.
    int32_t a = pileIndex("a");
    int32_t b = pileIndex("b");
    struct Case {
        const char* text;
        int32_t source, target;
        const char* expanded;
    };
    // The texts are padded with spaces. A reference is only expanded when a space or a '#' ends
    // it, and an unknown name or pile leaves the text as it was.
    const Case cases[] = {
        {" a#x ", 0, 0, " b c "},
        {" z a#x c ", 0, 0, " z b c c "},
        {" a#x a#x ", 0, 0, " b c b c "},
        {" a#x#", 0, 0, " b c#"},
        {" b#y ", 0, 0, " b c "}, // the inserted text is expanded again
        {" quelle#x ", a, 0, " b c "},
        {" ziel#x ", 0, a, " b c "},
        {" quelle#x ", 0, a, " quelle#x "}, // no source pile
        {" a#x", 0, 0, " a#x"},             // nothing ends the reference
        {" a#nicht ", 0, 0, " a#nicht "},
        {" gibtsnicht#x ", 0, 0, " gibtsnicht#x "},
        // An unresolved reference keeps later ones from being expanded.
        {" a#nicht a#x ", 0, 0, " a#nicht a#x "},
        {" a#x a#nicht a#x ", 0, 0, " b c a#nicht a#x "},
        {" b ", b, b, " b "},
    };
    // Each case expands its text with its own source and target pile. The result is compared with
    // the expected text, with spaces kept.
    for (const Case& c : cases) EXPECT_EQ(expandReferences(c.text, c.source, c.target), c.expanded) << c.text;
}

// The self-reference expansion comes to an end and leaves the reference in the text. The one that
// doubles itself on each pass stays within maxExpandedLength.
TEST_F(ReferencesTest, ReferenceToItselfEnds) {
    std::string once = expandReferences(" a#selbst ", 0, 0);
    EXPECT_NE(once.find("a#selbst"), std::string::npos);
    std::string doubling = expandReferences(" a#doppelt ", 0, 0);
    EXPECT_LE(doubling.size(), maxExpandedLength);
}

TEST_F(ReferencesTest, SelectorsPickThePilesAReferenceNames) {
    struct Case {
        const char* condition;
        bool holds;
    };
    // a#x picks b and c, which hold two cards each, so a count of 2 holds and 0 does not. a#selbst
    // never names a pile, so even 0 fails. The comparison holds for the pair b and c, since a pile
    // is never paired with itself.
    const Case cases[] = {
        {"<bedingung tag='kartenzahl' feld='a#x'>2</bedingung>", true},
        {"<bedingung tag='kartenzahl' feld='a#x'>0</bedingung>", false},
        {"<bedingung tag='kartenzahl' feld='a#selbst'>0</bedingung>", false}, // never expands to a pile
        {"<vergleich typ='wert' feld1='a#x' feld2='a#x'>kleiner</vergleich>", true},
    };
    for (const Case& c : cases) {
        restart();
        loadTable(counting("aktion", "links", c.condition));
        putCards("b", {"Herz 2", "Herz 3"});
        putCards("c", {"Herz 4", "Herz 5"});
        // The click lands on z, which no condition reads. runRules is called in test mode, so a
        // result of -1 means the condition held.
        CardPosition target = topOf("z");
        CardPosition source;
        EXPECT_EQ(runRules(eventLeftButton, target, source, 0) == -1, c.holds) << c.condition;
    }
}

} // namespace
