/*
 * Checks the keyword interface that reads and writes a pile's settings as text: setPileAttribute
 * turns a keyword and its text into a change of a Pile's fields, or of rule items its lists point
 * at, and getPileAttribute reads the same keyword back as text by pile index. The fixture resets
 * the engine and lays out a table in which pile 2 is the one under test. Most tests are tables of
 * a starting value, the text written and the value expected after, and many read back what they
 * wrote to check the round trip.
 */
#include <gtest/gtest.h>

#include "engine_state.h"
#include "pile_attributes.h"

namespace {

// Suit and value are narrowed to the Card field types; a state of 0 is the face-up state, which
// reads as "offen".
Card card(int suit, int value, int16_t state = 0) {
    Card c;
    c.suit = static_cast<uint8_t>(suit);
    c.value = static_cast<int8_t>(value);
    c.state = state;
    return c;
}

class PileAttributesTest : public ::testing::Test {
  protected:
    // pileCount is 3 but five slots exist, so indices 1 to 3 are piles while slot 0 and slot 4 lie
    // outside the table; that lets the range tests probe both ends. A visibility of 209 is what
    // "sichtbar" reads as "komplett".
    void SetUp() override {
        resetEngineState();
        engine.pileCount = 3;
        engine.piles.assign(5, Pile{}); // slot 0 unused, one spare slot
        for (Pile& p : engine.piles) p.visible = p.visibleAtLoad = 209;
    }
    // set and get always act on pile 2; tests that need piles 1 or 3 call setPileAttribute and
    // getPileAttribute directly.
    Pile& pile(int i = 2) { return engine.piles[static_cast<size_t>(i)]; }
    void set(const std::string& keyword, const std::string& value, const std::string& argument = "") {
        setPileAttribute(&pile(), keyword, value, argument);
    }
    std::string get(const std::string& keyword, const std::string& argument = "") {
        return getPileAttribute(2, keyword, argument);
    }
    // Appends at the pile's current count and raises it, so the pile's count must be right before
    // laying.
    void lay(std::initializer_list<Card> cards) {
        for (const Card& c : cards) pile().cards[pile().count++] = c;
    }
};

struct NumberCase {
    int32_t before;
    const char* value;
    int32_t after;
};

TEST_F(PileAttributesTest, WritesCounterCapacityAndRedeals) {
    // A leading sign changes the counter by that amount but never below zero (2 - 3 gives 0); a
    // bare "-" leaves 2, while text that is no number, and empty text, give 0.
    const NumberCase var[] = {{2, "-3", 0}, {2, "+3", 5}, {2, "7", 7}, {2, "-", 2}, {2, "x", 0}, {2, "", 0}};
    for (const auto& c : var) {
        pile().variable = c.before;
        set("var", c.value);
        EXPECT_EQ(pile().variable, c.after) << "var " << c.value;
    }
    // A relative change starting from 209 counts from zero (209 + 2 gives 2), a sum is capped at
    // 208 (200 + 20), and both "frei" and empty text set 209.
    const NumberCase max[] = {{5, "+2", 7},     {209, "+2", 2}, {5, "-10", 0}, {200, "+20", 208},
                              {5, "frei", 209}, {5, "", 209},   {5, "12", 12}, {5, "abc", 0}};
    for (const auto& c : max) {
        pile().capacity = c.before;
        set("max", c.value);
        EXPECT_EQ(pile().capacity, c.after) << "max " << c.before << " " << c.value;
    }
    // Redeals stop at zero going down (0 - 1 stays 0), count up from -1 as if from zero (-1 + 1
    // gives 1), and "frei" writes -1.
    const NumberCase redeals[] = {{0, "-1", 0}, {-1, "+1", 1}, {2, "+1", 3}, {2, "frei", -1}, {2, "4", 4}};
    for (const auto& c : redeals) {
        pile().redeals = c.before;
        set("wiederholung", c.value);
        EXPECT_EQ(pile().redeals, c.after) << "wiederholung " << c.before << " " << c.value;
    }
}

TEST_F(PileAttributesTest, ReadsPlainFields) {
    pile().id = " a1 ";
    pile().variable = 4;
    pile().capacity = 209;
    pile().redeals = -1;
    pile().suitRule = "wechsel";
    pile().valueRule = "ab";
    pile().moveRule = "einzeln";
    pile().insertRule = "oben";
    pile().autoRule = "Herz";
    lay({card(1, 2), card(1, 3)});
    // The id reads trimmed of its surrounding blanks.
    EXPECT_EQ(get("id"), "a1");
    EXPECT_EQ(get("var"), "4");
    // Capacity 209 and redeals -1 both read as "frei", and a visibility of 209 reads as
    // "komplett".
    EXPECT_EQ(get("max"), "frei");
    EXPECT_EQ(get("kartenzahl"), "2");
    EXPECT_EQ(get("wiederholung"), "frei");
    EXPECT_EQ(get("folgefarbe"), "wechsel");
    EXPECT_EQ(get("folgewert"), "ab");
    EXPECT_EQ(get("folgeschieb"), "einzeln");
    EXPECT_EQ(get("einschub"), "oben");
    EXPECT_EQ(get("auto"), "Herz");
    EXPECT_EQ(get("sichtbar"), "komplett");
    // An unknown or empty keyword reads as empty text rather than failing.
    EXPECT_EQ(get("unbekannt"), "");
    EXPECT_EQ(get(""), "");
    pile().capacity = 12;
    pile().redeals = 0;
    EXPECT_EQ(get("max"), "12");
    EXPECT_EQ(get("wiederholung"), "0");
}

TEST_F(PileAttributesTest, PilesOutsideTheTableReadAsNothing) {
    // The spare slot holds data, yet reads as empty because its index is not below pileCount + 1.
    engine.piles[4].variable = 9; // the spare slot is no pile
    EXPECT_EQ(getPileAttribute(4, "var", ""), "");
    EXPECT_EQ(getPileAttribute(0, "var", ""), "");
    EXPECT_EQ(getPileAttribute(-1, "var", ""), "");
    // Pile 3 is the last pile of the table, so its counter reads as "0" even though it was never
    // set.
    EXPECT_EQ(getPileAttribute(3, "var", ""), "0");
    // A null pile must be accepted without any effect.
    setPileAttribute(nullptr, "var", "3", ""); // nothing happens
}

TEST_F(PileAttributesTest, WritesTextFields) {
    set("folgefarbe", "gleich");
    set("folgewert", "auf");
    set("folgeschieb", "einzeln");
    set("einschub", "unten");
    set("fuellen", "a1 a2");
    set("id", "neu");
    set("kartenzahl", "5");
    EXPECT_EQ(pile().suitRule, "gleich");
    EXPECT_EQ(pile().valueRule, "auf");
    EXPECT_EQ(pile().moveRule, "einzeln");
    EXPECT_EQ(pile().insertRule, "unten");
    // The refill list is stored with a blank wrapped around each end.
    EXPECT_EQ(pile().refillFrom, " a1 a2 ");
    // id and kartenzahl cannot be written: the id stays empty and the count stays 0.
    EXPECT_EQ(pile().id, "");
    EXPECT_EQ(pile().count, 0);
}

// A refill list reads as it was written, without the blanks that writing wraps
// around it; reading and writing it back keeps it as it was.
TEST_F(PileAttributesTest, ARefillListReadsAsWritten) {
    // Reading strips the wrapping blanks, so writing a read value back stores exactly the same
    // string and no blanks pile up.
    EXPECT_EQ(get("fuellen"), "");
    set("fuellen", "a1 a2");
    EXPECT_EQ(get("fuellen"), "a1 a2");
    set("fuellen", get("fuellen"));
    EXPECT_EQ(pile().refillFrom, " a1 a2 ");
    set("fuellen", "");
    EXPECT_EQ(get("fuellen"), "");
}

TEST_F(PileAttributesTest, Visibility) {
    const struct {
        const char* value;
        int visible;
    } cases[] = {{"komplett", 209}, {"", 209}, {"3", 3}, {"0", 0}, {"257", 1}, {"abc", 0}};
    for (const auto& c : cases) {
        pile().visible = 7;
        set("sichtbar", c.value);
        EXPECT_EQ(pile().visible, c.visible) << c.value;
    }
    pile().visible = 3;
    EXPECT_EQ(get("sichtbar"), "3");
}

// Start suits are coded 1 Herz, 2 Kreuz, 3 Karo and 4 Pik, -1 being any suit; values 12, 13 and 14
// read as D, K and A. With flagRefFree set, startSuit holds a pile index, so no suit name is read.
TEST_F(PileAttributesTest, StartCardReading) {
    const struct {
        int32_t suit;
        int32_t value;
        uint32_t flags;
        const char* folgestart;
        const char* startfarbe;
        const char* startwert;
    } cases[] = {
        {-1, 0, 0, "frei", "frei", "frei"}, {0, 0, 0, "", "", ""},
        {0, 13, 0, "K", "", "K"},           {1, 0, 0, "Herz", "Herz", ""},
        {4, 10, 0, "Pik 10", "Pik", "10"},  {2, 14, 0, "Kreuz A", "Kreuz", "A"},
        {3, 12, flagRefFree, "D", "", "D"}, // startSuit holds the reference pile 3
    };
    for (const auto& c : cases) {
        pile().startSuit = c.suit;
        pile().startValue = c.value;
        pile().flags = c.flags;
        EXPECT_EQ(get("folgestart"), c.folgestart) << c.suit << " " << c.value;
        EXPECT_EQ(get("startfarbe"), c.startfarbe) << c.suit << " " << c.value;
        EXPECT_EQ(get("startwert"), c.startwert) << c.suit << " " << c.value;
    }
}

// The text names only a suit, so the value 13 stays; the condition argument clears both condition
// flags that were set and sets the one it names, while flagLocked survives.
TEST_F(PileAttributesTest, FolgestartWithConditionReplacesConditionFlags) {
    pile().startSuit = 0;
    pile().startValue = 13;
    pile().flags = flagStartValue | flagRefFull | flagLocked;
    set("folgestart", "Herz", "farbe");
    EXPECT_EQ(pile().startSuit, 1);
    EXPECT_EQ(pile().startValue, 13);
    EXPECT_EQ(pile().flags, flagStartSuit | flagLocked);

    const struct {
        const char* condition;
        uint32_t bits;
    } conditions[] = {{"wert", flagStartValue},    {"farbewert", flagStartSuitValue},
                      {"belegt", flagRefOccupied}, {"voll", flagRefFull},
                      {"frei", flagRefFree},       {"anders", flagRefFree}};
    // Each condition replaces the previous one rather than adding to it, and "anders" gives the
    // same bit as "frei".
    for (const auto& c : conditions) {
        set("folgestart", "Pik 10", c.condition);
        EXPECT_EQ(pile().flags, c.bits | flagLocked) << c.condition;
    }
}

TEST_F(PileAttributesTest, FolgestartKeepsWhatTheTextDoesNotName) {
    pile().startSuit = -1;
    pile().startValue = 0;
    set("folgestart", "7", "wert"); // a previous "any suit" becomes none
    // A text naming only a value turns the any-suit -1 into suit 0, and a text naming only a suit
    // keeps the value 7.
    EXPECT_EQ(pile().startSuit, 0);
    EXPECT_EQ(pile().startValue, 7);
    set("folgestart", "Karo", "");
    EXPECT_EQ(pile().startSuit, 3);
    EXPECT_EQ(pile().startValue, 7);
    pile().flags = flagStartSuitValue;
    set("folgestart", "frei", "farbe");
    // "frei" and empty text clear the suit and the value but leave the flags as they were,
    // although a condition was passed.
    EXPECT_EQ(pile().startSuit, -1);
    EXPECT_EQ(pile().startValue, 0);
    EXPECT_EQ(pile().flags, flagStartSuitValue);
    set("folgestart", "", "wert");
    EXPECT_EQ(pile().startSuit, 0);
    EXPECT_EQ(pile().startValue, 0);
    EXPECT_EQ(pile().flags, flagStartSuitValue);
}

TEST_F(PileAttributesTest, StartSuitAndValueWriting) {
    const struct {
        const char* keyword;
        int32_t suit;
        int32_t value;
        const char* text;
        int32_t suitAfter;
        int32_t valueAfter;
    } cases[] = {
        {"startfarbe", 2, 0, "frei", -1, 0}, {"startfarbe", 2, 5, "frei", 0, 5},
        {"startfarbe", 2, 5, "", 0, 5},      {"startfarbe", 2, 5, "Pik", 4, 5},
        {"startfarbe", 2, 5, "pik", 2, 5},   {"startwert", 0, 5, "frei", -1, 0},
        {"startwert", 2, 5, "frei", 2, 0},   {"startwert", 2, 5, "", 2, 0},
        {"startwert", -1, 0, "D", 0, 12},    {"startwert", -1, 0, "Zehn", 0, 0},
        {"startwert", 1, 3, "A", 1, 14},
    };
    for (const auto& c : cases) {
        pile().startSuit = c.suit;
        pile().startValue = c.value;
        set(c.keyword, c.text);
        EXPECT_EQ(pile().startSuit, c.suitAfter) << c.keyword << " " << c.text;
        EXPECT_EQ(pile().startValue, c.valueAfter) << c.keyword << " " << c.text;
    }
}

TEST_F(PileAttributesTest, ScoreEntriesKeepTheirStartCard) {
    pile().startSuit = 1;
    pile().startValue = 14; // Herz A, code 13
    // A list head of 0 starts a new list; after the reset its first item sits at index 1 of
    // engine.ruleItems.
    pile().scoreList = appendRuleItem(0, kindScore, "13", "1", "folge", "gleich auf");
    set("folgestart", "Pik", "farbe");
    set("startwert", "K");
    set("startfarbe", "frei");
    // Rewriting the start card through all three keywords must leave the score entry's selector
    // and parameter untouched.
    EXPECT_EQ(engine.ruleItems[1].selector, "13");
    EXPECT_EQ(engine.ruleItems[1].parameter, "gleich auf");
}

TEST_F(PileAttributesTest, EndValue) {
    set("folgeende", "K");
    EXPECT_EQ(pile().endValue, 13);
    EXPECT_EQ(get("folgeende"), "K");
    set("folgeende", "Koenig");
    // An unrecognised word or empty text leaves the end value as it was; a value of 0 reads as
    // empty.
    EXPECT_EQ(pile().endValue, 13);
    set("folgeende", "");
    EXPECT_EQ(pile().endValue, 13);
    pile().endValue = 0;
    EXPECT_EQ(get("folgeende"), "");
}

TEST_F(PileAttributesTest, OutlinesCountAsTheDescriptionWritesThem) {
    // The stored slot count is one less than the number the description writes: -1 reads "nein", 0
    // reads "1", and writing "3" stores 2.
    pile().outlineSlots = -1;
    EXPECT_EQ(get("rand"), "nein");
    pile().outlineSlots = 0;
    EXPECT_EQ(get("rand"), "1");
    set("rand", "3");
    EXPECT_EQ(pile().outlineSlots, 2);
    EXPECT_EQ(get("rand"), "3");
    set("rand", "0");
    set("rand", "x");
    // Neither "0" nor text that is no number changes the stored count.
    EXPECT_EQ(pile().outlineSlots, 2);
    set("rand", "nein");
    EXPECT_EQ(pile().outlineSlots, -1);
    pile().capacity = 13;
    pile().tightFrom = 5;
    set("rand", "komplett");
    EXPECT_EQ(pile().outlineSlots, 12);
    pile().capacity = 5;
    set("rand", "komplett");
    EXPECT_EQ(pile().outlineSlots, 3);
    // A huge eng from a description must not overflow the comparison.
    pile().tightFrom = 2000000000;
    set("rand", "komplett");
    EXPECT_EQ(pile().outlineSlots, 1999999998);
}

TEST_F(PileAttributesTest, FlagWords) {
    const struct {
        const char* keyword;
        uint32_t flag;
        const char* on;
        const char* off;
    } cases[] = {{"gesperrt", flagLocked, "ja", "nein"}, {"sicht", flagShowFaceDown, "verdeckt", "offen"}};
    for (const auto& c : cases) {
        set(c.keyword, c.on);
        EXPECT_TRUE(pile().flags & c.flag) << c.keyword;
        EXPECT_EQ(get(c.keyword), c.on);
        set(c.keyword, "irgendwas");
        EXPECT_FALSE(pile().flags & c.flag) << c.keyword;
        EXPECT_EQ(get(c.keyword), c.off);
    }
}

TEST_F(PileAttributesTest, AutoTarget) {
    set("auto", "Herz");
    EXPECT_TRUE(pile().flags & flagAutoTarget);
    EXPECT_EQ(pile().autoRule, "Herz");
    set("auto", "ja");
    EXPECT_TRUE(pile().flags & flagAutoTarget);
    EXPECT_EQ(pile().autoRule, "");
    set("auto", "Pik");
    set("auto", "nein");
    EXPECT_FALSE(pile().flags & flagAutoTarget);
    EXPECT_EQ(pile().autoRule, "");
    set("auto", "ja");
    set("auto", "");
    EXPECT_FALSE(pile().flags & flagAutoTarget);
}

TEST_F(PileAttributesTest, CardPositionsReadAndWrite) {
    // A position of 1 and up counts from the bottom, 0 or empty means the top card, and negative
    // positions count down from the top with -1 the top; positions beyond the three cards read as
    // empty.
    lay({card(1, 2, faceDown), card(1, 3), card(1, 4, faceDown)});
    const struct {
        const char* argument;
        const char* status;
        const char* verdeckt;
    } reads[] = {{"1", "verdeckt", "ja"}, {"2", "offen", "nein"},  {"0", "verdeckt", "ja"},
                 {"", "verdeckt", "ja"},  {"-1", "offen", "nein"}, {"-2", "verdeckt", "ja"},
                 {"4", "", ""},           {"-3", "", ""}};
    for (const auto& r : reads) {
        EXPECT_EQ(get("status", r.argument), r.status) << r.argument;
        EXPECT_EQ(get("verdeckt", r.argument), r.verdeckt) << r.argument;
    }
    set("status", "offen", "-1"); // writing: -1 is the top card
    EXPECT_EQ(pile().cards[2].state, 0);
    set("status", "verdeckt", "-2");
    EXPECT_EQ(pile().cards[1].state, faceDown);
    set("status", "offen", "1");
    EXPECT_EQ(pile().cards[0].state, 0);
    set("status", "verdeckt", "0");
    EXPECT_EQ(pile().cards[2].state, faceDown);
    set("status", "offen", "4");
    set("status", "offen", "-4");
    EXPECT_EQ(pile().cards[3], Card{});
    set("verdeckt", "nein", "0");
    EXPECT_EQ(pile().cards[2].state, faceDown);
}

TEST_F(PileAttributesTest, EmptyPileCardPositions) {
    // An empty pile reads "leer" for any position, and writing to it leaves slot 0 untouched.
    EXPECT_EQ(get("status"), "leer");
    EXPECT_EQ(get("status", "1"), "leer");
    EXPECT_EQ(get("verdeckt"), "");
    set("status", "verdeckt", "0");
    EXPECT_EQ(pile().cards[0], Card{});
}

TEST_F(PileAttributesTest, DisplayEntrySwitches) {
    pile().displayList = appendRuleItem(0, kindDisplay, " p ", "Punkte", "", "");
    pile().displayList = appendRuleItem(pile().displayList, kindDisplay, "q", "Rest", "", "");
    pile().displayList = appendRuleItem(pile().displayList, kindDisplay, "p", "Zahl", "", "");
    // The selector is matched after trimming, so " p " and "p" both match; switching off puts an X
    // before the value of every matching entry, but only once, and switching on takes it away
    // again.
    EXPECT_EQ(get("anzeige", "p"), "aktiv");
    set("anzeige", "inaktiv", "p");
    EXPECT_EQ(engine.ruleItems[1].value, "XPunkte");
    EXPECT_EQ(engine.ruleItems[2].value, "Rest");
    EXPECT_EQ(engine.ruleItems[3].value, "XZahl");
    EXPECT_EQ(get("anzeige", "p"), "inaktiv");
    set("anzeige", "inaktiv", "p"); // already off: no second X
    EXPECT_EQ(engine.ruleItems[1].value, "XPunkte");
    set("anzeige", "aktiv", "p");
    EXPECT_EQ(engine.ruleItems[1].value, "Punkte");
    EXPECT_EQ(engine.ruleItems[3].value, "Zahl");
    set("anzeige", "aus", "p");
    EXPECT_EQ(engine.ruleItems[1].value, "Punkte");
    EXPECT_EQ(get("anzeige", "fehlt"), "");
}

TEST_F(PileAttributesTest, LockEntrySwitches) {
    pile().lockList = appendRuleItem(0, kindLock, "s1", "", "", "3");
    pile().pushLockList = appendRuleItem(0, kindPushLock, "s1", "", "", "34");
    // The expected texts follow the parameter: "3" reads as active and becomes "35" when switched
    // off, and back to "3" when switched on; the push lock's "34" reads as inactive and becomes
    // "2" when switched on.
    EXPECT_EQ(get("sperre", "s1"), "aktiv");
    EXPECT_EQ(get("schiebsperre", "s1"), "inaktiv");
    set("sperre", "inaktiv", "s1");
    EXPECT_EQ(engine.ruleItems[1].parameter, "35");
    EXPECT_EQ(engine.ruleItems[2].parameter, "34");
    set("schiebsperre", "aktiv", "s1");
    EXPECT_EQ(engine.ruleItems[2].parameter, "2");
    set("sperre", "aktiv", "s1");
    EXPECT_EQ(engine.ruleItems[1].parameter, "3");
    EXPECT_EQ(get("sperre", "s2"), "");
}

TEST_F(PileAttributesTest, SwitchOfASharedEntryShowsInEveryPile) {
    pile(2).lockList = appendRuleItem(0, kindLock, "s", "", "", "0");
    // linkItem makes pile 3's list point at the same item, so switching it through pile 3 must
    // show when read through pile 2.
    pile(3).lockList = appendListValue(0, linkItem(pile(2).lockList));
    setPileAttribute(&pile(3), "sperre", "inaktiv", "s");
    EXPECT_EQ(getPileAttribute(2, "sperre", "s"), "inaktiv");
}

TEST_F(PileAttributesTest, NextValue) {
    const struct {
        const char* rule;
        int top; // 0: empty pile
        const char* next;
    } cases[] = {{"ab2", 9, "7"},  {"x2", 8, "3"},     {"auf", 13, "A"},  {"auf", 14, "2"}, {"ab", 2, "A"},
                 {"auf", 0, "A"},  {"ab", 0, "D"},     {"auf3", 12, "2"}, {"ab9", 2, "6"},  {"ab10", 9, "9"},
                 {"ab5x", 9, "8"}, {"gleich", 9, "9"}, {"auf9", 14, "10"}};
    // Values wrap over the 13 ranks with A after K: auf3 on D passes K and A to give 2, and ab9 on
    // 2 passes A and K down to 6; a step not read as a number counts as 1, as ab5x on 9 gives 8.
    for (const auto& c : cases) {
        pile().count = 0;
        pile().valueRule = c.rule;
        if (c.top) lay({card(1, c.top)});
        EXPECT_EQ(get("naechster"), c.next) << c.rule << " " << c.top;
    }
}

TEST_F(PileAttributesTest, StopWordsSetFlags) {
    set("stopp", "ja");
    EXPECT_TRUE(pile().flags & flagStop);
    EXPECT_EQ(get("stopp"), "ja");
    set("gestoppt", "ja");
    EXPECT_TRUE(pile().flags & flagStopped);
    EXPECT_EQ(get("gestoppt"), "ja");
    set("stopp", "nein");
    set("gestoppt", "vielleicht");
    EXPECT_FALSE(pile().flags & (flagStop | flagStopped));
    EXPECT_EQ(get("stopp"), "nein");
}

// Needs the stop state refresh of the table operations.
TEST_F(PileAttributesTest, StopWordsRefreshTheStopState) {
    // Setting stop on pile 3 must update engine.stopFlags at once, and clearing it must take it
    // back to 0.
    setPileAttribute(&pile(3), "stopp", "ja", "");
    EXPECT_EQ(engine.stopFlags & 0x20, 0x20);
    setPileAttribute(&pile(3), "stopp", "nein", "");
    EXPECT_EQ(engine.stopFlags, 0);
    // Without a stop entry for the pile the flag is not set at all, so the engine's stop state
    // stays 0.
    setPileAttribute(&pile(1), "stopp", "ja", ""); // pile 1 has no stop entries to confirm it
    EXPECT_FALSE(pile(1).flags & flagStop);
    EXPECT_EQ(engine.stopFlags, 0);
}

} // namespace
