// Piles and templates: feld, vorlage, every child element, the list items and
// the stock deal.
#include <gtest/gtest.h>

#include "loader_test_support.h"
#include "pile_attributes.h"

namespace {

// The table is fixed at 60 columns by 40 rows so that PlaceTable can see positions held within it.
class LoaderPiles : public ::testing::Test {
  protected:
    void SetUp() override {
        resetLoaderEngine();
        engine.tableColumns = 60;
        engine.tableRows = 40;
    }
    // The items of one list of the only pile of a one-element description.
    std::vector<RuleItem> itemsOf(const std::string& child, RuleList Pile::*list) {
        // loadDescription adds to the existing engine, so the pile just made sits at index
        // pileCount. The member pointer selects which of its rule lists to read.
        loadDescription("<feld id=\"p\">" + child + "</feld>", "");
        return listItems(engine.piles[engine.pileCount].*list);
    }
};

TEST_F(LoaderPiles, EveryPileChildSetsItsField) {
    loadFixture("pile_children.xml");
    // Pile slots are counted from 1, so the fixture's two piles are at indexes 1 and 2.
    ASSERT_EQ(engine.pileCount, 2);
    const Pile& p = engine.piles[1];
    EXPECT_EQ(p.id, " p ");
    EXPECT_EQ(p.letter, 'P');
    EXPECT_EQ(p.capacity, 12);
    EXPECT_EQ(p.direction, 2 + 8);
    EXPECT_EQ(p.startSuit, 1);
    EXPECT_EQ(p.startValue, 14);
    EXPECT_EQ(p.endValue, 13);
    EXPECT_EQ(p.suitRule, "wechsel");
    EXPECT_EQ(p.valueRule, "ab");
    EXPECT_EQ(p.moveRule, "frei");
    EXPECT_EQ(p.insertRule, "hinten");
    EXPECT_EQ(p.refillFrom, " a b ");
    EXPECT_EQ(p.tightFrom, 8);
    EXPECT_EQ(p.outlineSlots, 6); // komplett: 12 < 2 * 8 - 2, so eng - 2
    EXPECT_EQ(p.redeals, -1);
    EXPECT_EQ(p.flags, flagStartSuitValue | flagShowFaceDown | flagCrosswise | flagRedealJump |
                           flagShuffleOnRedeal | flagAutoTarget | flagLocked);
    EXPECT_EQ(p.autoRule, "Herz");
    EXPECT_EQ(p.variable, 0);
    EXPECT_EQ(p.visible, 3);
    EXPECT_EQ(p.visibleAtLoad, 3);
    EXPECT_EQ(p.gridX, 3);
    EXPECT_EQ(p.gridY, 4);
    EXPECT_EQ(engine.anyPileCrosswise, trueValue);

    // The second pile stores its start reference without the padding spaces that pile ids get. It
    // sets flagAutoTarget without rule text, so autoRule stays empty.
    const Pile& q = engine.piles[2];
    EXPECT_EQ(q.startReferenceId, "p");
    EXPECT_EQ(q.flags & 0xC00, flagRefOccupied);
    EXPECT_EQ(q.flags & flagAutoTarget, flagAutoTarget);
    EXPECT_EQ(q.autoRule, "");
    EXPECT_EQ(q.redeals, 2);
    EXPECT_EQ(q.variable, 4);
    EXPECT_EQ(q.outlineSlots, 2);
    EXPECT_EQ(q.visible, 209);
    EXPECT_EQ(q.letter, 0);
    EXPECT_EQ(engine.anyPileUpright, trueValue);
}

// A pile without an id still gets two spaces, the padding around an empty name, and 209 visible
// means all cards. With the pile at index 1, a size of at least 3 leaves one slot after it.
TEST_F(LoaderPiles, ANewPileStartsEmptyAndShowsAllCards) {
    loadDescription("<feld></feld>", "");
    ASSERT_EQ(engine.pileCount, 1);
    const Pile& p = engine.piles[1];
    EXPECT_EQ(p.id, "  ");
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.capacity, 0);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.visible, 209);
    EXPECT_EQ(p.visibleAtLoad, 209);
    EXPECT_GE(static_cast<int>(engine.piles.size()), 3); // one spare slot
    EXPECT_GE(static_cast<int>(engine.undoPiles.size()), 2);
}

// Children of a bare pile and the outlineSlots they should give.
struct OutlineCase {
    const char* children;
    int32_t outline;
};

class OutlineTable : public LoaderPiles, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTable, Rand) {
    loadDescription(std::string("<feld>") + GetParam().children + "</feld>", "");
    EXPECT_EQ(engine.piles[1].outlineSlots, GetParam().outline);
}

// A number n gives n - 1, with 0 kept at 0, and "nein" gives -1. An unreadable later <rand> keeps
// the earlier value. For komplett the result is eng - 2 when max < 2 * eng - 2, otherwise max - 1:
// 13 is not below 8, giving 12, while 5 is below 8, giving 3. Without max and eng the result is
// -1.
INSTANTIATE_TEST_SUITE_P(
    Contents, OutlineTable,
    ::testing::Values(OutlineCase{"<rand>3</rand>", 2}, OutlineCase{"<rand>1</rand>", 0},
                      OutlineCase{"<rand>nein</rand>", -1}, OutlineCase{"<rand>0</rand>", 0},
                      OutlineCase{"<rand>3</rand><rand>x</rand>", 2},
                      OutlineCase{"<rand>komplett</rand><max>13</max><eng>5</eng>", 12},
                      OutlineCase{"<rand>komplett</rand><max>5</max><eng>5</eng>", 3},
                      OutlineCase{"<rand>komplett</rand>", -1},
                      // 5 < 2 * 2000000000 - 2, counted without overflow
                      OutlineCase{"<rand>komplett</rand><max>5</max><eng>2000000000</eng>", 1999999998}));

// Pile attributes, children and the expected grid position.
struct PlaceCase {
    const char* attributes;
    const char* children;
    int32_t x;
    int32_t y;
};

class PlaceTable : public LoaderPiles, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTable, PositionsAreHeldOnTheTable) {
    loadDescription(std::string("<feld ") + GetParam().attributes + ">" + GetParam().children + "</feld>",
                    "");
    EXPECT_EQ(engine.piles[1].gridX, GetParam().x);
    EXPECT_EQ(engine.piles[1].gridY, GetParam().y);
}

// Positions beyond the 60 by 40 table come back as 60 and 40, or as 58 and 42 for a crosswise
// pile. Negative values pass unchanged, and a non-number reads as 0.
INSTANTIATE_TEST_SUITE_P(Positions, PlaceTable,
                         ::testing::Values(PlaceCase{"x=\"200\" y=\"100\"", "", 60, 40},
                                           PlaceCase{"x=\"200\" y=\"100\"", "<lage>quer</lage>", 58, 42},
                                           PlaceCase{"x=\"-3\" y=\"-7\"", "", -3, -7},
                                           PlaceCase{"x=\"5\" y=\"abc\"", "", 5, 0}));

// A negative var reads as 0, max "frei" as 209, and an unreadable number as 0. The third pile's
// &h10 is read as hexadecimal, giving 16.
TEST_F(LoaderPiles, NumbersAndFreeWords) {
    loadDescription("<feld><var>-5</var><max>frei</max><wiederholung>x</wiederholung></feld>"
                    "<feld><max>7</max><var>&amp;h10</var></feld><feld><var>&h10</var><max>abc</max></feld>",
                    "");
    EXPECT_EQ(engine.piles[1].variable, 0);
    EXPECT_EQ(engine.piles[1].capacity, 209);
    EXPECT_EQ(engine.piles[1].redeals, 0);
    EXPECT_EQ(engine.piles[2].capacity, 7);
    EXPECT_EQ(engine.piles[3].variable, 16);
    EXPECT_EQ(engine.piles[3].capacity, 0);
}

// kuerzel takes exactly one character other than a space, so "QQ" and " " leave 0. A keller pile
// defaults to 'K', but its own kuerzel overrides that, even in lowercase.
TEST_F(LoaderPiles, Letters) {
    loadDescription(
        "<feld kuerzel=\"Q\"></feld><feld kuerzel=\"QQ\"></feld><feld kuerzel=\" \"></feld>"
        "<feld kuerzel=\"~\"></feld><feld typ=\"keller\"></feld><feld typ=\"keller\" kuerzel=\"z\"></feld>",
        "");
    EXPECT_EQ(engine.piles[1].letter, 'Q');
    EXPECT_EQ(engine.piles[2].letter, 0);
    EXPECT_EQ(engine.piles[3].letter, 0);
    EXPECT_EQ(engine.piles[4].letter, '~');
    EXPECT_EQ(engine.piles[5].letter, 'K');
    EXPECT_EQ(engine.piles[6].letter, 'z');
}

TEST_F(LoaderPiles, TemplatesAndInheritance) {
    // The fixture's own templates sit at indexes 8 to 10, after the engine's own. A template
    // without typ starts empty, with no flags.
    loadFixture("templates.xml");
    ASSERT_EQ(engine.templateCount, 10);
    const PileTemplate& grund = engine.pileTemplates[8];
    EXPECT_EQ(grund.pile.id, "grund");
    EXPECT_EQ(grund.pile.capacity, 3);
    EXPECT_EQ(grund.pile.flags, 0u); // no typ: an empty template

    const PileTemplate& narrow = engine.pileTemplates[9];
    EXPECT_EQ(narrow.pile.id, "schmal");
    EXPECT_EQ(narrow.pile.letter, 'Q');
    EXPECT_EQ(narrow.pile.visible, 1);
    EXPECT_EQ(narrow.nodeCount, 1);
    ASSERT_EQ(narrow.nodes.size(), 1u);
    EXPECT_EQ(narrow.nodes[0].tagName, "sortiere");

    // Deriving from schmal copies its letter and stored node, but visible and visibleAtLoad go
    // back to 209.
    const PileTemplate& wide = engine.pileTemplates[10];
    EXPECT_EQ(wide.pile.id, "breit");
    EXPECT_EQ(wide.pile.letter, 'Q');
    EXPECT_EQ(wide.pile.capacity, 209);
    EXPECT_EQ(wide.pile.visible, 209); // a derived template shows all cards again
    EXPECT_EQ(wide.pile.visibleAtLoad, 209);
    EXPECT_EQ(wide.nodeCount, 1);

    // piles[2] takes the built-in grund (letter G, capacity 0), not the fixture's grund with
    // capacity 3.
    ASSERT_EQ(engine.pileCount, 6);
    // The built-in "grund" comes first, whatever a later template is called.
    EXPECT_EQ(engine.piles[2].flags, flagAutoTarget);
    EXPECT_EQ(engine.piles[2].capacity, 0);
    EXPECT_EQ(engine.piles[2].letter, 'G');

    const Pile& a = engine.piles[3];
    EXPECT_EQ(a.id, " a ");
    EXPECT_EQ(a.letter, 'Q'); // "QQ" is ignored
    EXPECT_EQ(a.visible, 1);  // a pile keeps the template's sichtbar
    EXPECT_EQ(a.capacity, 209);
    EXPECT_EQ(a.count, 3);

    const Pile& c = engine.piles[5];
    EXPECT_EQ(c.visible, 209);
    EXPECT_EQ(engine.piles[6].id, "  ");
    EXPECT_EQ(engine.piles[6].capacity, 0);
}

// The stored nodes run on the new pile before its own children.
TEST_F(LoaderPiles, TemplateNodesRunBeforeThePilesOwnChildren) {
    loadDescription(
        "<add typ=\"einzel\">Herz 2</add><add typ=\"einzel\">Herz 3</add><add typ=\"einzel\">Herz 4</add>"
        "<feld typ=\"stock\" id=\"st\"></feld>",
        "");
    // The stock deals the three cards in an order the test cannot foresee, so it reads that order
    // back.
    std::vector<std::string> stock = pileCards(engine.piles[1]);
    ASSERT_EQ(stock.size(), 3u);
    // This load continues on the same engine, so "st" is still piles[1]. The template's two-card
    // lege and its reversal leave stock[1], stock[2]. Only then does the pile's own lege add the
    // last card, stock[0], which empties the stock.
    loadDescription(
        "<vorlage id=\"v\"><lege anz=\"2\" quelle=\"st\">frei</lege><sortiere richtung=\"umdrehen\">"
        "</sortiere></vorlage><feld typ=\"v\" id=\"a\"><lege quelle=\"st\">frei</lege></feld>",
        "");
    EXPECT_EQ(pileCards(engine.piles[2]), (std::vector<std::string>{stock[1], stock[2], stock[0]}));
    EXPECT_EQ(engine.piles[1].count, 0);
}

TEST_F(LoaderPiles, PilesShareTheTemplatesItemsButNotTheirOwn) {
    loadFixture("templates.xml");
    const Pile& narrow = engine.pileTemplates[9].pile;
    const Pile& a = engine.piles[3];
    const Pile& b = engine.piles[4];
    // Pile a reaches the template's first lock item through a link node of its own, then adds its
    // own "eigen" item. Pile b and schmal hold only the shared item.
    std::vector<RuleItem> aLocks = listItems(a.lockList);
    ASSERT_EQ(aLocks.size(), 2u);
    EXPECT_EQ(aLocks[0], (RuleItem{kindLock, " s1 ", " b ", "", "10"}));
    EXPECT_EQ(aLocks[1], (RuleItem{kindLock, " eigen ", " c ", "", "26"}));
    EXPECT_EQ(listItems(b.lockList).size(), 1u);
    EXPECT_EQ(listItems(narrow.lockList).size(), 1u);
    EXPECT_EQ(linkItem(linkHead(a.lockList)), linkItem(linkHead(narrow.lockList)));
    EXPECT_NE(linkHead(a.lockList), linkHead(narrow.lockList));
    EXPECT_EQ(listItems(engine.pileTemplates[10].pile.displayList).size(), 1u);

    // A switch through one pile shows in every pile made from the template.
    setPileAttribute(&engine.piles[4], "sperre", "inaktiv", "s1");
    // Switching s1 through piles[4] turns the shared item's "10" into "42", which pile 3 sees too,
    // while pile 3's own item keeps "26".
    EXPECT_EQ(listItems(engine.piles[3].lockList)[0].parameter, "42");
    EXPECT_EQ(listItems(engine.piles[3].lockList)[1].parameter, "26");
}

TEST_F(LoaderPiles, TheStockDealsThePoolFaceUp) {
    loadDescription(
        "<karten>52</karten><feld typ=\"stock\" id=\"s\"></feld><feld typ=\"stock\" id=\"t\"></feld>"
        "<add typ=\"einzel\">Pik 3</add><feld typ=\"stock\" id=\"u\"></feld>",
        "");
    // The first stock takes the whole pool face up: state 0, clear dealt bits, dealtLength 52, and
    // engine.stockPile set to 1. The pool is then empty, so stock t gets nothing and the later Pik
    // 3 goes only to u.
    const Pile& stock = engine.piles[1];
    EXPECT_EQ(stock.count, 52);
    EXPECT_EQ(stock.letter, 'S');
    EXPECT_EQ(stock.dealtLength, 52);
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(stock.cards[i].state, 0);
        EXPECT_EQ(testDealtBit(stock, i), 0);
    }
    EXPECT_EQ(stock.capacity, 0); // no template, not even the built-in kind
    EXPECT_EQ(engine.stockPile, 1);
    EXPECT_EQ(engine.deckPoolCount, 0);
    EXPECT_EQ(engine.piles[2].count, 0);
    EXPECT_EQ(pileCards(engine.piles[3]), (std::vector<std::string>{"Pik 3"}));

    // Every encodeCardCode value here is below 57. Finding each of the 52 codes exactly once shows
    // the deal is a reordering of the pool.
    std::vector<int> seen(57, 0);
    for (int i = 0; i < 52; ++i) ++seen[encodeCardCode(stock.cards[i])];
    int distinct = 0;
    for (int n : seen) distinct += n == 1;
    EXPECT_EQ(distinct, 52);
}

TEST_F(LoaderPiles, TheSameSeedDealsTheSameStock) {
    // Each call reseeds a fresh engine. The same seed must repeat the 104-card order, and the next
    // seed must change it.
    auto deal = [](double seed) {
        resetLoaderEngine(seed);
        loadDescription("<karten>104</karten><feld typ=\"stock\"></feld>", "");
        return pileCards(engine.piles[1]);
    };
    std::vector<std::string> first = deal(12345);
    EXPECT_EQ(deal(12345), first);
    EXPECT_NE(deal(12346), first);
}

// An <anzeige> element and the single display item it should store.
struct DisplayCase {
    const char* element;
    RuleItem item;
};

class DisplayTable : public LoaderPiles, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTable, Anzeige) {
    std::vector<RuleItem> items = itemsOf(GetParam().element, &Pile::displayList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], GetParam().item);
}

// With neither typ nor text the kind is kartenzahl, but a text attribute alone leaves it empty.
// farbe, wert and var map to startfarbe, startwert and var. status="inaktiv" prefixes the position
// with X, and a display id is stored unpadded.
INSTANTIATE_TEST_SUITE_P(
    Elements, DisplayTable,
    ::testing::Values(
        DisplayCase{"<anzeige>unten</anzeige>", {kindDisplay, "", "unten", "kartenzahl", ""}},
        DisplayCase{"<anzeige text=\"Punkte\">oben</anzeige>", {kindDisplay, "", "oben", "", "Punkte"}},
        DisplayCase{"<anzeige id=\"d\" typ=\"farbe\" status=\"inaktiv\">links</anzeige>",
                    {kindDisplay, "d", "Xlinks", "startfarbe", ""}},
        DisplayCase{"<anzeige typ=\"wert\" text=\"W: \">rechts</anzeige>",
                    {kindDisplay, "", "rechts", "startwert", "W: "}},
        DisplayCase{"<anzeige typ=\"var\">unten</anzeige>", {kindDisplay, "", "unten", "var", ""}}));

// Attributes for the element and the parameter text they should encode.
struct LockCase {
    const char* attributes;
    const char* parameter;
};

class LockTable : public LoaderPiles, public ::testing::WithParamInterface<LockCase> {};

// The content "a b" is stored padded as " a b ".
TEST_P(LockTable, SperreFlags) {
    std::vector<RuleItem> items =
        itemsOf(std::string("<sperre ") + GetParam().attributes + ">a b</sperre>", &Pile::lockList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, kindLock);
    EXPECT_EQ(items[0].value, " a b ");
    EXPECT_EQ(items[0].parameter, GetParam().parameter);
}

// typ, bedingung, aktiv, modus and status all fold into one number. aktiv="nein" changes nothing
// once status="inaktiv" is given. The capitalised "AND" and "Legen" are not recognised and give
// the same "26" as no attributes.
INSTANTIATE_TEST_SUITE_P(Attributes, LockTable,
                         ::testing::Values(LockCase{"", "26"}, LockCase{"typ=\"legen\"", "10"},
                                           LockCase{"typ=\"nehmen\" bedingung=\"voll\"", "20"},
                                           LockCase{"typ=\"legen\" bedingung=\"leer\" aktiv=\"nein\"", "41"},
                                           LockCase{"bedingung=\"belegbar\" modus=\"and\"", "1051"},
                                           LockCase{"bedingung=\"belegt\" modus=\"xor\"", "2074"},
                                           LockCase{"id=\"x\" status=\"inaktiv\"", "58"},
                                           LockCase{"id=\"x\" aktiv=\"nein\" status=\"inaktiv\"", "58"},
                                           LockCase{"modus=\"AND\" typ=\"Legen\"", "26"}));

class PushLockTable : public LoaderPiles, public ::testing::WithParamInterface<LockCase> {};

// The same check for <schiebsperre>, whose item goes to pushLockList with its content padded.
TEST_P(PushLockTable, SchiebsperreFlags) {
    std::vector<RuleItem> items = itemsOf(
        std::string("<schiebsperre ") + GetParam().attributes + ">a</schiebsperre>", &Pile::pushLockList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, kindPushLock);
    EXPECT_EQ(items[0].value, " a ");
    EXPECT_EQ(items[0].parameter, GetParam().parameter);
}

// bedingung="voll" is not a push-lock condition and leaves "0", as no attributes do.
INSTANTIATE_TEST_SUITE_P(Attributes, PushLockTable,
                         ::testing::Values(LockCase{"", "0"}, LockCase{"bedingung=\"leer\"", "1"},
                                           LockCase{"bedingung=\"belegt\"", "2"},
                                           LockCase{"bedingung=\"stopp\"", "5"},
                                           LockCase{"bedingung=\"keinstopp\" aktiv=\"nein\"", "38"},
                                           LockCase{"bedingung=\"voll\"", "0"},
                                           LockCase{"id=\"y\" bedingung=\"leer\" status=\"inaktiv\"", "33"}));

// An inactive declaration switches the earlier entries of the same id as well.
TEST_F(LoaderPiles, AnInactiveLockSwitchesEarlierEntriesOfItsId) {
    // The first x entry ends at "58", the value status="inaktiv" gives alone. The y entry keeps
    // the default "26", and the inactive declaration itself stores "42".
    std::vector<RuleItem> items = itemsOf("<sperre id=\"x\">a</sperre><sperre id=\"y\">a</sperre>"
                                          "<sperre id=\"x\" status=\"inaktiv\" typ=\"legen\">b</sperre>",
                                          &Pile::lockList);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].parameter, "58");
    EXPECT_EQ(items[1].parameter, "26");
    EXPECT_EQ(items[2].parameter, "42");
}

// An element, the Pile rule list it belongs to and the one item expected there.
struct ItemCase {
    const char* element;
    RuleList Pile::*list;
    RuleItem item;
};

class ItemTable : public LoaderPiles, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTable, StoredStrings) {
    std::vector<RuleItem> items = itemsOf(GetParam().element, GetParam().list);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], GetParam().item);
}

// Ids and pile names in stopp, quelle and ziel are padded with spaces, while beziehung keeps its
// content as written. A ziel stores the first letter of sicht, o by default, followed by its
// bedingung. For folge and startfolge the last field joins folgefarbe and folgewert with a space.
// A folgestart of "frei", or one placed after the punkte, acts as if none were given.
INSTANTIATE_TEST_SUITE_P(
    Elements, ItemTable,
    ::testing::Values(
        ItemCase{"<stopp id=\"s\" bedingung=\"kartenzahl\" spec=\"x\">max</stopp>",
                 &Pile::stopList,
                 {kindStop, " s ", "max", "kartenzahl", "x"}},
        ItemCase{"<stopp>leer</stopp>", &Pile::stopList, {kindStop, "  ", "leer", "", ""}},
        ItemCase{"<quelle id=\"q\" bedingung=\"b\" pruefe=\"p\">a b</quelle>",
                 &Pile::sourceList,
                 {kindSource, " q ", " a b ", "b", "p"}},
        ItemCase{"<ziel>a</ziel>", &Pile::targetList, {kindTarget, "  ", " a ", "o ", ""}},
        ItemCase{"<ziel id=\"z\" sicht=\"verdeckt\" bedingung=\"leer\" pruefe=\"a b\">c d</ziel>",
                 &Pile::targetList,
                 {kindTarget, " z ", " c d ", "v leer", "a b"}},
        ItemCase{"<ziel sicht=\"offen\" bedingung=\"erlaubt\">c</ziel>",
                 &Pile::targetList,
                 {kindTarget, "  ", " c ", "o erlaubt", ""}},
        ItemCase{
            "<beziehung id=\"x\">a b</beziehung>", &Pile::relationList, {kindRelation, " x ", "a b", "", ""}},
        ItemCase{"<punkte bedingung=\"kartenzahl\">1</punkte>",
                 &Pile::scoreList,
                 {kindScore, "0", "1", "kartenzahl", ""}},
        ItemCase{"<punkte>0.5</punkte>", &Pile::scoreList, {kindScore, "0", "0.5", "", ""}},
        ItemCase{"<punkte bedingung=\"karte\" karte=\"Herz A\">5</punkte>",
                 &Pile::scoreList,
                 {kindScore, "0", "5", "karte", "Herz A"}},
        ItemCase{
            "<punkte bedingung=\"folge\" start=\"Herz 2\" folgefarbe=\"gleich\" folgewert=\"auf\">1</punkte>",
            &Pile::scoreList,
            {kindScore, "1", "1", "folge", "gleich auf"}},
        ItemCase{"<punkte bedingung=\"startfolge\" start=\"Pik A\">2</punkte>",
                 &Pile::scoreList,
                 {kindScore, "55", "2", "startfolge", " "}},
        ItemCase{"<punkte bedingung=\"folge\">1</punkte>",
                 &Pile::scoreList,
                 {kindScore, "-15", "1", "folge", " "}},
        ItemCase{"<folgestart>frei</folgestart><punkte bedingung=\"folge\">1</punkte>",
                 &Pile::scoreList,
                 {kindScore, "-15", "1", "folge", " "}},
        ItemCase{"<folgestart>K</folgestart><punkte bedingung=\"startfolge\" folgewert=\"ab\">1</punkte>",
                 &Pile::scoreList,
                 {kindScore, "-2", "1", "startfolge", " ab"}},
        ItemCase{"<punkte bedingung=\"folge\">1</punkte><folgestart>Karo 5</folgestart>",
                 &Pile::scoreList,
                 {kindScore, "-15", "1", "folge", " "}}));

// The karte attribute is substituted as the item is stored, using the card drawn by the earlier
// load, because itemsOf keeps that engine.
TEST_F(LoaderPiles, AScoreCardSpecTakesTheRandomCard) {
    loadDescription("<karten>52</karten>", "");
    std::string expected = std::string(suitNames[engine.randomSuit]) + " " + valueNames[engine.randomValue];
    std::vector<RuleItem> items = itemsOf(
        "<punkte bedingung=\"karte\" karte=\"zufallsfarbe zufallswert\">1</punkte>", &Pile::scoreList);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].parameter, expected);
}

// Items go to their own lists in document order, while ruleItemCount counts all five across the
// lists.
TEST_F(LoaderPiles, ListItemsKeepDocumentOrderPerList) {
    loadDescription(
        "<feld><ziel>a</ziel><quelle>b</quelle><ziel>c</ziel><punkte>1</punkte><ziel>d</ziel></feld>", "");
    std::vector<RuleItem> targets = listItems(engine.piles[1].targetList);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0].value, " a ");
    EXPECT_EQ(targets[1].value, " c ");
    EXPECT_EQ(targets[2].value, " d ");
    EXPECT_EQ(listItems(engine.piles[1].sourceList).size(), 1u);
    EXPECT_EQ(listItems(engine.piles[1].scoreList).size(), 1u);
    EXPECT_EQ(engine.ruleItemCount, 5);
}

// A template keeps 1000 stored nodes; further ones are dropped.
TEST_F(LoaderPiles, ATemplateStoresAtMostOneThousandNodes) {
    std::string content;
    // The 1003 nodes put three past the cap, and the derived template w copies the 1000 that were
    // kept.
    for (int i = 0; i < 1003; ++i) content += "<sortiere richtung=\"umdrehen\"></sortiere>";
    loadDescription("<vorlage id=\"v\">" + content + "</vorlage><vorlage typ=\"v\" id=\"w\"></vorlage>", "");
    EXPECT_EQ(engine.pileTemplates[8].nodeCount, 1000);
    EXPECT_EQ(engine.pileTemplates[8].nodes.size(), 1000u);
    EXPECT_EQ(engine.pileTemplates[9].nodeCount, 1000);
    EXPECT_TRUE(engine.pileTemplates[8].nodes[0].rest.empty());
}

TEST_F(LoaderPiles, TemplateNodesKeepThePlaceholdersOfTheirMoment) {
    // A stored node's content is substituted when the template is read, using the card drawn by
    // the preceding <karten>. Its attributes stay raw text with a leading space.
    loadDescription("<karten>52</karten><vorlage id=\"v\"><lege quelle=\"s\">zufallsfarbe</lege></vorlage>",
                    "");
    ASSERT_EQ(engine.pileTemplates[8].nodeCount, 1);
    EXPECT_EQ(engine.pileTemplates[8].nodes[0].content, suitNames[engine.randomSuit]);
    EXPECT_EQ(engine.pileTemplates[8].nodes[0].attributes, " quelle=\"s\"");
}

} // namespace
