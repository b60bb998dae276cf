// Rule records: triggers, ids, jump targets and every condition, comparison and
// statement encoding.
#include <gtest/gtest.h>

#include "loader_test_support.h"
#include "rules.h"

namespace {

// The union of all four action triggers, which is the value typ="frei" must produce.
constexpr RuleEvent anyActionEvent = eventLeftButton | eventRightButton | eventMiddleButton | eventLaying;

class LoaderRules : public ::testing::Test {
  protected:
    void SetUp() override { resetLoaderEngine(); }
    // The items of one list of the only record of an aktion with the given children.
    std::vector<RuleItem> itemsOf(const std::string& children, RuleList RuleRecord::*list) {
        // Wraps the children in an aktion with typ links, so every record-level child is parsed
        // inside a left-click record.
        loadDescription("<aktion typ=\"links\">" + children + "</aktion>", "");
        // Rule records are numbered from 1, so actionRuleCount is the index of the last record,
        // here the only one. The member pointer selects which of its lists to return.
        return listItems(engine.actionRules[engine.actionRuleCount].*list);
    }
};

TEST_F(LoaderRules, RecordsOfADescription) {
    loadFixture("rule_records.xml");
    ASSERT_EQ(engine.actionRuleCount, 2);
    ASSERT_EQ(engine.phaseRuleCount, 3);

    // actionRules and phaseRules are indexed from 1; slot 0 is not used.
    const RuleRecord& first = engine.actionRules[1];
    EXPECT_EQ(first.triggers, eventLeftButton | eventRightButton);
    // Ids, like pile names, are stored with one blank added on each side.
    EXPECT_EQ(first.id, " erste ");
    EXPECT_EQ(first.successTarget, "ende"); // the last erfolg counts
    EXPECT_EQ(first.failureTarget, "anfang");
    // After loading, both next fields stay 0; only the target names are set.
    EXPECT_EQ(first.nextOnSuccess, 0);
    EXPECT_EQ(first.nextOnFailure, 0);
    // A RuleItem holds the kind, the blank-padded pile list, the element's text, the keyword and
    // the parameter, in that order.
    EXPECT_EQ(listItems(first.conditions),
              (std::vector<RuleItem>{{kindCondition, " quelle ", "Herz", "karte", "0102FFFF"}}));
    // A record with no vergleich child has an empty comparison list rather than a missing one.
    EXPECT_EQ(listItems(first.comparisons).size(), 0u);
    EXPECT_EQ(listItems(first.statements),
              (std::vector<RuleItem>{{kindStatement, " s ", " t ", "000100000000", "32"}}));

    const RuleRecord& start = engine.phaseRules[1];
    EXPECT_EQ(start.triggers, eventGameStart | triggerEndsUndo); // typ is ignored for beginn
    EXPECT_EQ(start.id, " start ");
    EXPECT_EQ(listItems(start.conditions),
              (std::vector<RuleItem>{{kindCondition, " p ", "3", "var", "66560"}}));
    EXPECT_EQ(listItems(start.statements),
              (std::vector<RuleItem>{{kindStatement, " p ", "+1", "var", "16"}}));

    EXPECT_EQ(engine.actionRules[2].triggers, eventLaying);
    EXPECT_EQ(engine.actionRules[2].id, " zweite ");
    EXPECT_EQ(engine.phaseRules[2].triggers, eventGameWon | eventGameLost);
    // An empty id is still padded, giving two blanks.
    EXPECT_EQ(engine.phaseRules[2].id, "  ");
    EXPECT_EQ(engine.phaseRules[3].triggers, anyActionEvent);
    // A warte with no feld keeps an empty pile list and an empty keyword. Its parameter is 64.
    EXPECT_EQ(listItems(engine.phaseRules[3].statements),
              (std::vector<RuleItem>{{kindStatement, "", "100", "", "64"}}));
}

struct TriggerCase {
    const char* element;
    int32_t triggers;
};

class TriggerTable : public LoaderRules, public ::testing::WithParamInterface<TriggerCase> {};

// The test finds its record in whichever table received it. The sum of both counts proves that
// exactly one record was created.
TEST_P(TriggerTable, Triggers) {
    loadDescription(GetParam().element, "");
    const RuleRecord& record = engine.actionRuleCount > 0 ? engine.actionRules[engine.actionRuleCount]
                                                          : engine.phaseRules[engine.phaseRuleCount];
    EXPECT_EQ(engine.actionRuleCount + engine.phaseRuleCount, 1);
    EXPECT_EQ(record.triggers, GetParam().triggers);
}

// typ is matched case-sensitively, so Links yields no trigger, and a missing typ also yields 0.
// ruecknahme="nein" adds triggerEndsUndo. beginn is always eventGameStart, whatever its typ. ende
// maps sieg and verlust to one trigger each, and any other typ to both.
INSTANTIATE_TEST_SUITE_P(
    Elements, TriggerTable,
    ::testing::Values(TriggerCase{"<aktion typ=\"links\"></aktion>", eventLeftButton},
                      TriggerCase{"<aktion typ=\"rechts\"/>", eventRightButton},
                      TriggerCase{"<aktion typ=\"klick\"></aktion>", eventLeftButton | eventRightButton},
                      TriggerCase{"<aktion typ=\"mitte\"></aktion>", eventMiddleButton},
                      TriggerCase{"<aktion typ=\"legen\"></aktion>", eventLaying},
                      TriggerCase{"<aktion typ=\"frei\"></aktion>", anyActionEvent},
                      TriggerCase{"<aktion typ=\"Links\"></aktion>", 0}, TriggerCase{"<aktion></aktion>", 0},
                      TriggerCase{"<abschluss typ=\"legen\"></abschluss>", eventLaying},
                      TriggerCase{"<abschluss ruecknahme=\"nein\"></abschluss>", triggerEndsUndo},
                      TriggerCase{"<beginn typ=\"sieg\"></beginn>", eventGameStart},
                      TriggerCase{"<ende typ=\"sieg\"></ende>", eventGameWon},
                      TriggerCase{"<ende typ=\"verlust\" ruecknahme=\"nein\"></ende>",
                                  eventGameLost | triggerEndsUndo},
                      TriggerCase{"<ende typ=\"x\"></ende>", eventGameWon | eventGameLost}));

struct ItemCase {
    const char* element;
    RuleItem item;
};

class ConditionTable : public LoaderRules, public ::testing::WithParamInterface<ItemCase> {};

// Each condition element must add exactly one item to the conditions list.
TEST_P(ConditionTable, Bedingung) {
    std::vector<RuleItem> items = itemsOf(GetParam().element, &RuleRecord::conditions);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], GetParam().item);
}

// In the karte parameter, the last four hex digits are the karte attribute as a 16-bit
// two's-complement value: -1 becomes FFFF, -2 becomes FFFE and 2 becomes 0002. A missing feld
// gives a pile list of two blanks. For status, sicht and verdeckt the parameter is karte in
// decimal. For sperre, schiebsperre and anzeige it is the id. For startfolge it is the folge text
// verbatim. A condition without a tag has an empty keyword and the same 256 as start.
INSTANTIATE_TEST_SUITE_P(
    Elements, ConditionTable,
    ::testing::Values(
        ItemCase{"<bedingung tag=\"karte\" bedingung=\"belegt\" karte=\"-1\" feld=\"a b\">Herz 5</bedingung>",
                 {kindCondition, " a b ", "Herz 5", "karte", "0102FFFF"}},
        ItemCase{"<bedingung tag=\"karte\" beziehung=\"ungleich\" bedingung=\"voll\" "
                 "umschichten=\"auf\">D</bedingung>",
                 {kindCondition, "  ", "D", "karte", "86040000"}},
        ItemCase{"<bedingung tag=\"karte\" bedingung=\"leer\" karte=\"2\" umschichten=\"ab\"></bedingung>",
                 {kindCondition, "  ", "", "karte", "01010002"}},
        ItemCase{"<bedingung tag=\"karte\" bedingung=\"belegbar\" beziehung=\"groesser\" "
                 "karte=\"-2\">7</bedingung>",
                 {kindCondition, "  ", "7", "karte", "0203FFFE"}},
        ItemCase{"<bedingung tag=\"var\" beziehung=\"kleiner\" umschichten=\"ab\">3</bedingung>",
                 {kindCondition, "  ", "3", "var", "66560"}},
        ItemCase{"<bedingung tag=\"kartenzahl\" beziehung=\"groessergleich\" bedingung=\"leer\" "
                 "feld=\"ziel\">3</bedingung>",
                 {kindCondition, " ziel ", "3", "kartenzahl", "768"}},
        ItemCase{"<bedingung tag=\"legezahl\" beziehung=\"kleinergleich\">2</bedingung>",
                 {kindCondition, "  ", "2", "legezahl", "1280"}},
        ItemCase{"<bedingung tag=\"startfolge\" folge=\"wertauf\" feld=\"a\">Herz</bedingung>",
                 {kindCondition, " a ", "Herz", "startfolge", "wertauf"}},
        ItemCase{"<bedingung tag=\"start\" feld=\"a\">Herz</bedingung>",
                 {kindCondition, " a ", "Herz", "start", "256"}},
        ItemCase{"<bedingung tag=\"status\" karte=\"-1\">offen</bedingung>",
                 {kindCondition, "  ", "offen", "status", "-1"}},
        ItemCase{"<bedingung tag=\"sicht\" karte=\"2\">verdeckt</bedingung>",
                 {kindCondition, "  ", "verdeckt", "sicht", "2"}},
        ItemCase{"<bedingung tag=\"verdeckt\" karte=\"1\">ja</bedingung>",
                 {kindCondition, "  ", "ja", "verdeckt", "1"}},
        ItemCase{"<bedingung tag=\"sperre\" id=\"s1\">aktiv</bedingung>",
                 {kindCondition, "  ", "aktiv", "sperre", "s1"}},
        ItemCase{"<bedingung tag=\"schiebsperre\" id=\"s2\">inaktiv</bedingung>",
                 {kindCondition, "  ", "inaktiv", "schiebsperre", "s2"}},
        ItemCase{"<bedingung tag=\"anzeige\" id=\"d\">aktiv</bedingung>",
                 {kindCondition, "  ", "aktiv", "anzeige", "d"}},
        ItemCase{"<bedingung feld=\"quelle ziel\">x</bedingung>",
                 {kindCondition, " quelle ziel ", "x", "", "256"}}));

class ComparisonTable : public LoaderRules, public ::testing::WithParamInterface<ItemCase> {};

// Each vergleich element must add exactly one item to the comparisons list.
TEST_P(ComparisonTable, Vergleich) {
    std::vector<RuleItem> items = itemsOf(GetParam().element, &RuleRecord::comparisons);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], GetParam().item);
}

// feld1 and feld2 are each padded with blanks into the second and third fields. For farbe and wert
// the relation comes from the element's text, so wert with beziehung kleiner but text groesser
// gives 512, not the kleiner value. An empty farbe text has its own code, 4096.
INSTANTIATE_TEST_SUITE_P(
    Elements, ComparisonTable,
    ::testing::Values(
        ItemCase{"<vergleich typ=\"farbe\" feld1=\"a\" feld2=\"b\">wechsel</vergleich>",
                 {kindComparison, " a ", " b ", "farbe", "2048"}},
        ItemCase{"<vergleich typ=\"farbe\">keinwechsel</vergleich>",
                 {kindComparison, "  ", "  ", "farbe", "6144"}},
        ItemCase{"<vergleich typ=\"farbe\">ungleich</vergleich>",
                 {kindComparison, "  ", "  ", "farbe", "8192"}},
        ItemCase{"<vergleich typ=\"farbe\"></vergleich>", {kindComparison, "  ", "  ", "farbe", "4096"}},
        ItemCase{"<vergleich typ=\"wert\">ungleich</vergleich>",
                 {kindComparison, "  ", "  ", "wert", "1536"}},
        ItemCase{"<vergleich typ=\"wert\" beziehung=\"kleiner\">groesser</vergleich>",
                 {kindComparison, "  ", "  ", "wert", "512"}},
        ItemCase{"<vergleich typ=\"summe\" beziehung=\"groesser\">40</vergleich>",
                 {kindComparison, "  ", "  ", "summe", "541"}},
        ItemCase{"<vergleich typ=\"abstand\">1</vergleich>", {kindComparison, "  ", "  ", "abstand", "257"}},
        ItemCase{"<vergleich typ=\"differenz\" beziehung=\"ungleich\">-4</vergleich>",
                 {kindComparison, "  ", "  ", "differenz", "1536"}}));

class StatementTable : public LoaderRules, public ::testing::WithParamInterface<ItemCase> {};

// Each statement element must add exactly one item to the statements list.
TEST_P(StatementTable, Statements) {
    std::vector<RuleItem> items = itemsOf(GetParam().element, &RuleRecord::statements);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], GetParam().item);
}

// For aenderung, the keyword joins the tag with karte or id, for example "status -1" or "sperre
// s1". lege pads its text into a blank-padded list such as " b c ". Its keyword holds anz,
// startpos and zielpos as four hex digits each: 70000 is 0x11170, so only 1170 is kept.
// anz="legezahl" writes the word lege in place of the count. meldung defaults its keyword to " OK
// ". sound and warte drop their typ and feld attributes.
INSTANTIATE_TEST_SUITE_P(
    Elements, StatementTable,
    ::testing::Values(
        ItemCase{"<aenderung tag=\"var\" feld=\"a\">+1</aenderung>",
                 {kindStatement, " a ", "+1", "var", "16"}},
        ItemCase{"<aenderung tag=\"status\" karte=\"-1\" ziel=\"id\" feld=\"a\">offen</aenderung>",
                 {kindStatement, " a ", "offen", "status -1", "17"}},
        ItemCase{"<aenderung tag=\"sperre\" id=\"s1\" ziel=\"komplett\">inaktiv</aenderung>",
                 {kindStatement, "  ", "inaktiv", "sperre s1", "18"}},
        ItemCase{"<aenderung tag=\"anzeige\" id=\"d\" opt=\"tausch\">b</aenderung>",
                 {kindStatement, "  ", "b", "anzeige d", "20"}},
        ItemCase{"<aenderung tag=\"max\" opt=\"tausch,erlaubt\">b</aenderung>",
                 {kindStatement, "  ", "b", "max", "16"}},
        ItemCase{"<lege anz=\"legezahl\" startpos=\"0\" zielpos=\"-1\" feld=\"a\">b c</lege>",
                 {kindStatement, " a ", " b c ", "lege0000FFFF", "32"}},
        ItemCase{"<lege anz=\"3\" startpos=\"2\" zielpos=\"70000\">b</lege>",
                 {kindStatement, "  ", " b ", "000300021170", "32"}},
        ItemCase{"<lege ziel=\"komplett\" typ=\"verdeckt\" opt=\"erlaubt\">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "1056802"}},
        ItemCase{"<lege ziel=\"id\" richtung=\"rueckwaerts\" einschub=\"hinten\" umschichten=\"auf\" "
                 "animation=\"ja\" "
                 "typ=\"offen\">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "2918689"}},
        ItemCase{
            "<lege richtung=\"mischen\" einschub=\"zufall\" umschichten=\"ab\" animation=\"offen\">b</lege>",
            {kindStatement, "  ", " b ", "000000000000", "332320"}},
        ItemCase{"<lege richtung=\"zufall\" animation=\"verdeckt\">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "525344"}},
        ItemCase{"<lege opt=\"erlaubt, einmal \">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "139296"}},
        ItemCase{"<lege opt=\"tausch ,einmal\">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "131104"}},
        ItemCase{"<lege opt=\"tausch,einmal\">b</lege>",
                 {kindStatement, "  ", " b ", "000000000000", "131108"}},
        ItemCase{"<sound typ=\"x\">legen</sound>", {kindStatement, "", "legen", "", "48"}},
        ItemCase{"<meldung feld=\"a\">Hallo</meldung>", {kindStatement, " a ", "Hallo", " OK ", "128"}},
        ItemCase{"<meldung antwort=\"Ja\\nNein\">Frage</meldung>",
                 {kindStatement, "  ", "Frage", "Ja\\nNein", "128"}},
        ItemCase{"<warte feld=\"a\">500</warte>", {kindStatement, "", "500", "", "64"}},
        ItemCase{"<spielende>sieg</spielende>", {kindStatement, "", "sieg", "", "4194304"}}));

// A tag containing a blank adds no item, and the engine's item count stays 0.
TEST_F(LoaderRules, AChangeWhoseTagHoldsABlankAddsNothing) {
    EXPECT_TRUE(itemsOf("<aenderung tag=\"var x\">1</aenderung>", &RuleRecord::statements).empty());
    EXPECT_EQ(engine.ruleItemCount, 0);
}

// warte, sound and spielende go to statements, bedingung to conditions and vergleich to
// comparisons, each list keeping document order. The unknown element is ignored.
TEST_F(LoaderRules, ChildrenGoToTheirListsInDocumentOrder) {
    loadDescription(
        "<aktion typ=\"links\"><warte>1</warte><bedingung tag=\"a\"></bedingung><sound>x</sound>"
        "<vergleich typ=\"wert\"></vergleich><bedingung tag=\"b\"></bedingung><spielende></spielende>"
        "<unbekannt></unbekannt></aktion>",
        "");
    const RuleRecord& record = engine.actionRules[1];
    std::vector<RuleItem> statements = listItems(record.statements);
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].parameter, "64");
    EXPECT_EQ(statements[1].parameter, "48");
    EXPECT_EQ(statements[2].parameter, "4194304");
    std::vector<RuleItem> conditions = listItems(record.conditions);
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions[0].keyword, "a");
    EXPECT_EQ(conditions[1].keyword, "b");
    EXPECT_EQ(listItems(record.comparisons).size(), 1u);
}

// The regelwerk has a single set x, so it is chosen without asking. Inside ende, only the regel x
// is read; the warte under y never reaches the record.
TEST_F(LoaderRules, RecordChildrenOutsideTheChosenRuleSetAreSkipped) {
    loadDescription(
        "<regelwerk><regel id=\"x\">X</regel></regelwerk>"
        "<ende><regel id=\"y\"><warte>1</warte></regel><regel id=\"x\"><sound>s</sound></regel></ende>",
        "");
    EXPECT_EQ(listItems(engine.phaseRules[1].statements),
              (std::vector<RuleItem>{{kindStatement, "", "s", "", "48"}}));
}

} // namespace
