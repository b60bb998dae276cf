// The loader's rule records: aktion, abschluss, beginn and ende with their
// conditions, comparisons and statements, every code stored as decimal text.
#include <algorithm>

#include "engine_state.h"
#include "loader.h"
#include "rules.h"
#include "text_number.h"

namespace {

// Pads the text with one blank on each side, so "a1" becomes " a1 ". Record ids, field selectors
// and the cards of a deal are stored in this form.
std::string wrapped(const std::string& id) {
    return " " + id + " ";
}

// Maps an action's typ word to its trigger bits. An unknown or empty word gives 0, so the record
// has no trigger of its own.
int32_t actionTriggers(const std::string& type) {
    if (type == "links") return eventLeftButton;
    if (type == "rechts") return eventRightButton;
    if (type == "klick") return triggersClick;
    if (type == "mitte") return eventMiddleButton;
    if (type == "legen") return eventLaying;
    if (type == "frei") return triggersAnyAction;
    return 0;
}

// For "beginn" the typ is ignored. For "ende", "sieg" and "verlust" pick one end event and any
// other word picks both. Every other tag, "aktion" included, goes through actionTriggers.
int32_t recordTriggers(std::string_view tag, const std::string& type) {
    if (tag == "beginn") return eventGameStart;
    if (tag == "ende")
        return type == "sieg" ? eventGameWon : type == "verlust" ? eventGameLost : gameEndEvents;
    return actionTriggers(type);
}

// Returns the newest record of the list that the context names, the one loadRuleRecord filled
// last. "aktion" selects the action list and every other context the phase list. It returns
// nullptr while no record is loaded, since slot 0 is never used, or when the count lies past the
// vector.
RuleRecord* contextRecord(const std::string& context) {
    if (context == "aktion") {
        if (engine.actionRuleCount < 1 ||
            engine.actionRuleCount >= static_cast<int32_t>(engine.actionRules.size()))
            return nullptr;
        return &engine.actionRules[engine.actionRuleCount];
    }
    if (engine.phaseRuleCount < 1 || engine.phaseRuleCount >= static_cast<int32_t>(engine.phaseRules.size()))
        return nullptr;
    return &engine.phaseRules[engine.phaseRuleCount];
}

// "auf" gives 0x8000 and "ab" gives 0x10000. Any other word adds nothing. Conditions and deals
// share this helper.
int32_t shiftFlags(const std::string& word) {
    return word == "auf" ? 0x8000 : word == "ab" ? 0x10000 : 0;
}

int32_t cardConditionCode(const std::string& word) {
    if (word == "leer") return 1;
    if (word == "belegt") return 2;
    if (word == "belegbar") return 3;
    if (word == "voll") return 4;
    return 0;
}

// Builds the flags from the relation code, the card condition (only for the "karte" tag) and the
// shift bits. Only the tags that fall to the last branch store the flags as decimal text. For
// example umschichten="auf" on an unlisted tag gives the decimal of relationCode plus 32768.
void appendCondition(XmlElement& element, RuleRecord& record) {
    std::string tag = getXmlAttribute(element, "tag");
    int32_t flags = relationCode(getXmlAttribute(element, "beziehung"));
    if (tag == "karte") flags += cardConditionCode(getXmlAttribute(element, "bedingung"));
    flags += shiftFlags(getXmlAttribute(element, "umschichten"));
    std::string parameter;
    if (tag == "startfolge") {
        parameter = getXmlAttribute(element, "folge");
    } else if (tag == "karte") {
        // The parameter is two hex4 parts: the flags first, then the card number.
        parameter = hex4(flags) + hex4(num(getXmlAttribute(element, "karte")));
    } else if (tag == "sicht" || tag == "status" || tag == "verdeckt") {
        // "verdeckt" reads a card position as well: keep it, or the condition
        // would look at the slot its relation code names.
        parameter = getXmlAttribute(element, "karte");
    } else if (tag == "sperre" || tag == "schiebsperre" || tag == "anzeige") {
        parameter = getXmlAttribute(element, "id");
    } else {
        parameter = std::to_string(flags);
    }
    // appendRuleItem returns the new link, which becomes the list's tail. Each link also carries
    // its list's head, so record.conditions always holds the last link added.
    record.conditions =
        appendRuleItem(record.conditions, kindCondition, wrapped(getXmlAttribute(element, "feld")),
                       element.content, tag, parameter);
}

// Any word not listed here, including an empty one, gives 0x1000.
int32_t suitComparisonCode(const std::string& word) {
    if (word == "ungleich") return 0x2000;
    if (word == "wechsel") return 0x800;
    if (word == "keinwechsel") return 0x1800;
    return 0x1000;
}

// For "farbe" and "wert" the element's content is the comparison word. Every other typ reads the
// content as a number clamped to 0..29, for example "35" becomes 29, and then adds the relation
// code from beziehung.
void appendComparison(XmlElement& element, RuleRecord& record) {
    std::string type = getXmlAttribute(element, "typ");
    int32_t code;
    if (type == "farbe") {
        code = suitComparisonCode(element.content);
    } else if (type == "wert") {
        code = relationCode(element.content);
    } else {
        code = std::clamp(num(element.content), 0, 29) + relationCode(getXmlAttribute(element, "beziehung"));
    }
    record.comparisons =
        appendRuleItem(record.comparisons, kindComparison, wrapped(getXmlAttribute(element, "feld1")),
                       wrapped(getXmlAttribute(element, "feld2")), type, std::to_string(code));
}

// Shared by every statement kind. The kind is told apart only by the keyword and the parameter,
// which is stored as decimal text.
void appendStatement(RuleRecord& record, const std::string& selector, const std::string& value,
                     const std::string& keyword, int32_t parameter) {
    record.statements =
        appendRuleItem(record.statements, kindStatement, selector, value, keyword, std::to_string(parameter));
}

void appendChange(XmlElement& element, RuleRecord& record) {
    std::string tag = getXmlAttribute(element, "tag");
    // A tag that holds a blank of its own is dropped, and no statement is added. The keyword built
    // below uses a blank to join the tag to its card or id.
    if (tag.find(' ') != std::string::npos) return;
    std::string keyword = tag;
    if (tag == "status") keyword += " " + getXmlAttribute(element, "karte");
    if (tag == "sperre" || tag == "schiebsperre" || tag == "anzeige")
        keyword += " " + getXmlAttribute(element, "id");
    std::string scope = getXmlAttribute(element, "ziel");
    // The base is 0x10, plus 1 for ziel="id" or 2 for "komplett", plus 4 for opt="tausch". For
    // example, komplett with tausch gives 0x16, which is stored as "22".
    int32_t parameter = 0x10 + (scope == "id" ? 1 : scope == "komplett" ? 2 : 0);
    if (getXmlAttribute(element, "opt") == "tausch") parameter += 4;
    appendStatement(record, wrapped(getXmlAttribute(element, "feld")), element.content, keyword, parameter);
}

// The value for "tausch" contains bit 0x20000, the same bit as "einmal", plus 4. An unknown word
// gives 0.
int32_t optionFlag(const std::string& word) {
    if (word == "tausch") return 0x20004;
    if (word == "erlaubt") return 0x2000;
    if (word == "einmal") return 0x20000;
    return 0;
}

// The options are a comma list; only the last item is trimmed of blanks.
int32_t optionFlags(const std::string& options) {
    int32_t flags = 0;
    size_t start = 0;
    for (;;) {
        size_t comma = options.find(',', start);
        if (comma == std::string::npos) break;
        // Items before the last comma are matched as they stand. In "erlaubt ,einmal" the first
        // item "erlaubt " matches nothing, so that text gives only 0x20000.
        flags |= optionFlag(options.substr(start, comma - start));
        start = comma + 1;
    }
    std::string last = options.substr(start);
    size_t first = last.find_first_not_of(' ');
    // An empty or all-blank last item becomes "" and adds no flag.
    last = first == std::string::npos ? "" : last.substr(first, last.find_last_not_of(' ') - first + 1);
    return flags | optionFlag(last);
}

int32_t dealFlags(XmlElement& element) {
    auto attribute = [&](const char* name) { return getXmlAttribute(element, name); };
    // The deal bits are OR-ed onto base 0x20: ziel 1/2, richtung 0x100/0x200/0x400, einschub
    // 0x800/0x1000, umschichten, animation 0x40000/0x80000 (with "ja" giving both), typ
    // 0x100000/0x200000, then the opt flags. For example, komplett, mischen and animation "ja"
    // give 0xC0222.
    int32_t flags = 0x20;
    std::string scope = attribute("ziel");
    flags |= scope == "id" ? 1 : scope == "komplett" ? 2 : 0;
    std::string direction = attribute("richtung");
    flags |= direction == "rueckwaerts" ? 0x100
             : direction == "mischen"   ? 0x200
             : direction == "zufall"    ? 0x400
                                        : 0;
    std::string insert = attribute("einschub");
    flags |= insert == "hinten" ? 0x800 : insert == "zufall" ? 0x1000 : 0;
    flags |= shiftFlags(attribute("umschichten"));
    std::string animation = attribute("animation");
    flags |= animation == "offen"      ? 0x40000
             : animation == "verdeckt" ? 0x80000
             : animation == "ja"       ? 0xC0000
                                       : 0;
    std::string face = attribute("typ");
    flags |= face == "verdeckt" ? 0x100000 : face == "offen" ? 0x200000 : 0;
    return flags | optionFlags(attribute("opt"));
}

void appendDeal(XmlElement& element, RuleRecord& record) {
    std::string count = getXmlAttribute(element, "anz");
    std::string positions =
        hex4(num(getXmlAttribute(element, "startpos"))) + hex4(num(getXmlAttribute(element, "zielpos")));
    // The keyword is a count part followed by two hex4 positions, the start position and then the
    // target position. The count part is the literal "lege" when anz is "legezahl", otherwise anz
    // as hex4.
    std::string keyword = count == "legezahl" ? "lege" + positions : hex4(num(count)) + positions;
    // Unlike other statements, a deal also wraps its content in blanks.
    appendStatement(record, wrapped(getXmlAttribute(element, "feld")), wrapped(element.content), keyword,
                    dealFlags(element));
}

void appendMessage(XmlElement& element, RuleRecord& record) {
    std::string answers = getXmlAttribute(element, "antwort");
    // A missing or empty antwort falls back to the single answer " OK ".
    if (answers.empty()) answers = " OK ";
    appendStatement(record, wrapped(getXmlAttribute(element, "feld")), element.content, answers, 0x80);
}

} // namespace

// Loads an "aktion" record into the action list and any other tag into the phase list. Slot 0
// stays unused, so the first record lands at index 1.
void loadRuleRecord(XmlElement& element) {
    const std::string_view tag = element.tagName;
    bool action = tag == "aktion";
    std::vector<RuleRecord>& records = action ? engine.actionRules : engine.phaseRules;
    int32_t& count = action ? engine.actionRuleCount : engine.phaseRuleCount;
    // Grows the vector to at least count + 2 before the increment. This keeps the new index count
    // valid and passes the bounds check in contextRecord.
    if (static_cast<int32_t>(records.size()) < count + 2) records.resize(count + 2);
    ++count;
    RuleRecord& record = records[count];
    // The slot is reset, because a resize that shrank earlier and grew again, or a reused slot,
    // must not keep old lists or targets.
    record = RuleRecord{};
    record.id = wrapped(getXmlAttribute(element, "id"));
    record.triggers = recordTriggers(tag, getXmlAttribute(element, "typ"));
    engine.storedBytes += int64_t(sizeof(RuleRecord) + record.id.size());
    // Added rather than OR-ed onto the triggers that recordTriggers produced for the fresh record.
    if (getXmlAttribute(element, "ruecknahme") == "nein") record.triggers += triggerEndsUndo;
    // contextRecord returns records[count]. Until the next record of the same list is loaded,
    // every child item goes to this one.
    loadDescription(element.content, element.tagName);
}

// Adds one child element to the newest record of the context. Nothing happens when no record
// exists. Tags not listed here are ignored.
void loadRuleRecordChild(XmlElement& element, const std::string& context) {
    RuleRecord* target = contextRecord(context);
    if (target == nullptr) return;
    RuleRecord& record = *target;
    const std::string_view tag = element.tagName;
    if (tag == "regel") {
        // "regel" and "level" do not add anything themselves. When they apply, their content is
        // loaded with the same context, so it lands on the same record.
        if (ruleApplies(element)) loadDescription(element.content, context);
    } else if (tag == "level") {
        if (levelApplies(element)) loadDescription(element.content, context);
    } else if (tag == "bedingung") {
        appendCondition(element, record);
    } else if (tag == "vergleich") {
        appendComparison(element, record);
    } else if (tag == "aenderung") {
        appendChange(element, record);
    } else if (tag == "lege") {
        appendDeal(element, record);
    } else if (tag == "sound") {
        // Sound (0x30), wait (0x40) and game end (0x400000) carry only their content, with an
        // empty selector and keyword.
        appendStatement(record, "", element.content, "", 0x30);
    } else if (tag == "meldung") {
        appendMessage(element, record);
    } else if (tag == "warte") {
        appendStatement(record, "", element.content, "", 0x40);
    } else if (tag == "spielende") {
        appendStatement(record, "", element.content, "", 0x400000);
    } else if (tag == "erfolg") {
        // A repeated "erfolg" or "misserfolg" replaces the earlier target.
        record.successTarget = element.content;
    } else if (tag == "misserfolg") {
        record.failureTarget = element.content;
    }
}
