// The loader's piles and pile templates: feld, vorlage and every child element,
// the list items and the stock deal.
#include <algorithm>
#include <cmath>

#include "direction.h"
#include "engine_state.h"
#include "load_time_deal.h"
#include "loader.h"
#include "pile_attributes.h"
#include "random.h"
#include "text_number.h"

namespace {

// Pile ids and most list-item ids are stored padded with one blank on each side; templates keep
// the bare id, which findTemplate compares with a typ attribute.
std::string wrapped(const std::string& id) {
    return " " + id + " ";
}

// A letter is one printable character; anything else leaves the letter as it is.
void applyLetter(XmlElement& element, Pile& pile) {
    std::string letter = getXmlAttribute(element, "kuerzel");
    if (letter.size() != 1) return;
    auto code = static_cast<unsigned char>(letter[0]);
    if (code >= 33 && code <= 127) pile.letter = code;
}

Pile newPile() {
    Pile pile;
    pile.visible = unlimited;
    pile.visibleAtLoad = unlimited;
    return pile;
}

// The pile that the children of a context act on, or nullptr when there is none.
Pile* contextPile(const std::string& context) {
    if (context == "feld") {
        if (engine.pileCount < 1 || engine.pileCount >= static_cast<int32_t>(engine.piles.size()))
            return nullptr;
        return &engine.piles[engine.pileCount];
    }
    if (engine.templateCount < 1 || engine.templateCount >= static_cast<int32_t>(engine.pileTemplates.size()))
        return nullptr;
    return &engine.pileTemplates[engine.templateCount].pile;
}

// ---- list items ----

int32_t lockFlags(XmlElement& element) {
    std::string type = getXmlAttribute(element, "typ");
    std::string condition = getXmlAttribute(element, "bedingung");
    std::string mode = getXmlAttribute(element, "modus");
    int32_t flags = type == "legen" ? 8 : type == "nehmen" ? 0x10 : 0x18;
    flags += condition == "leer" ? 1 : condition == "belegbar" ? 3 : condition == "voll" ? 4 : 2;
    if (mode == "and") flags += 0x400;
    if (mode == "xor") flags += 0x800;
    if (getXmlAttribute(element, "aktiv") == "nein") flags += 0x20;
    return flags;
}

// Push locks carry no type bits, and an unknown condition gives 0.
int32_t pushLockFlags(XmlElement& element) {
    std::string condition = getXmlAttribute(element, "bedingung");
    int32_t flags = condition == "leer"        ? 1
                    : condition == "belegt"    ? 2
                    : condition == "stopp"     ? 5
                    : condition == "keinstopp" ? 6
                                               : 0;
    if (getXmlAttribute(element, "aktiv") == "nein") flags += 0x20;
    return flags;
}

// An inactive display stores its content behind a leading X. typ farbe and wert become startfarbe
// and startwert, and with neither typ nor text the keyword is kartenzahl. Unlike other list items,
// its id is not padded.
void appendDisplay(XmlElement& element, Pile& pile) {
    std::string type = getXmlAttribute(element, "typ");
    std::string text = getXmlAttribute(element, "text");
    std::string value =
        getXmlAttribute(element, "status") == "inaktiv" ? "X" + element.content : element.content;
    std::string keyword = type == "farbe" ? "startfarbe" : type == "wert" ? "startwert" : type;
    if (type.empty() && text.empty()) keyword = "kartenzahl";
    pile.displayList =
        appendRuleItem(pile.displayList, kindDisplay, getXmlAttribute(element, "id"), value, keyword, text);
}

// Locks declared inactive switch every entry of that id, earlier ones included.
void appendLock(XmlElement& element, Pile& pile, bool pushLock) {
    // The flags travel as decimal text in the last field, beside the raw condition.
    std::string id = getXmlAttribute(element, "id");
    std::string condition = getXmlAttribute(element, "bedingung");
    RuleList& list = pushLock ? pile.pushLockList : pile.lockList;
    int32_t flags = pushLock ? pushLockFlags(element) : lockFlags(element);
    list = appendRuleItem(list, pushLock ? kindPushLock : kindLock, wrapped(id), wrapped(element.content),
                          condition, std::to_string(flags));
    if (getXmlAttribute(element, "status") == "inaktiv")
        setPileAttribute(&pile, pushLock ? "schiebsperre" : "sperre", "inaktiv", id);
}

// Sequence scores take their start card from the start attribute, or else from the pile's start
// suit and value as they stand when this element is read. The karte attribute needs its own
// substitution, since loadDescription fills in element contents only. Other conditions keep
// selector 0 and an empty parameter.
void appendScore(XmlElement& element, Pile& pile) {
    std::string condition = getXmlAttribute(element, "bedingung");
    std::string selector = "0";
    std::string parameter;
    if (condition == "startfolge" || condition == "folge") {
        std::string start = getXmlAttribute(element, "start");
        Card startCard;
        if (start.empty()) {
            startCard.suit = static_cast<uint8_t>(pile.startSuit);
            startCard.value = static_cast<int8_t>(pile.startValue);
        } else {
            startCard = parseCardSpec(start);
        }
        selector = std::to_string(encodeCardCode(startCard));
        parameter = getXmlAttribute(element, "folgefarbe") + " " + getXmlAttribute(element, "folgewert");
    } else if (condition == "karte") {
        parameter = substituteRandomCard(getXmlAttribute(element, "karte"));
    }
    pile.scoreList =
        appendRuleItem(pile.scoreList, kindScore, selector, element.content, condition, parameter);
}

// Returns true when the tag is one of the eight list elements.
bool appendListItem(XmlElement& element, Pile& pile) {
    // loadPileChild ignores the result, so an unknown tag is dropped silently. quelle and ziel pad
    // their content as well as the id, and ziel prefixes its condition with v when sicht is
    // verdeckt and with o otherwise.
    const std::string_view tag = element.tagName;
    auto attribute = [&](const char* name) { return getXmlAttribute(element, name); };
    if (tag == "anzeige") {
        appendDisplay(element, pile);
    } else if (tag == "sperre") {
        appendLock(element, pile, false);
    } else if (tag == "schiebsperre") {
        appendLock(element, pile, true);
    } else if (tag == "stopp") {
        pile.stopList = appendRuleItem(pile.stopList, kindStop, wrapped(attribute("id")), element.content,
                                       attribute("bedingung"), attribute("spec"));
    } else if (tag == "quelle") {
        pile.sourceList =
            appendRuleItem(pile.sourceList, kindSource, wrapped(attribute("id")), wrapped(element.content),
                           attribute("bedingung"), attribute("pruefe"));
    } else if (tag == "ziel") {
        std::string side = attribute("sicht") == "verdeckt" ? "v " : "o ";
        pile.targetList =
            appendRuleItem(pile.targetList, kindTarget, wrapped(attribute("id")), wrapped(element.content),
                           side + attribute("bedingung"), attribute("pruefe"));
    } else if (tag == "beziehung") {
        pile.relationList = appendRuleItem(pile.relationList, kindRelation, wrapped(attribute("id")),
                                           element.content, "", "");
    } else if (tag == "punkte") {
        appendScore(element, pile);
    } else {
        return false;
    }
    return true;
}

// ---- field children ----

void setOutlineSlots(const std::string& content, Pile& pile) {
    if (content == "nein") {
        pile.outlineSlots = -1;
    } else if (content == "komplett") {
        pile.outlineSlots = -2;
    } else if (num(content) >= 1) {
        pile.outlineSlots = num(content) - 1;
    }
}

// Templates keep lege and sortiere children unapplied, for loadPile to replay on each pile built
// from them.
void storeTemplateNode(const XmlElement& element) {
    PileTemplate& pileTemplate = engine.pileTemplates[engine.templateCount];
    if (pileTemplate.nodeCount >= maxTemplateNodes) return; // further nodes are dropped
    XmlElement node;
    node.tagName = element.tagName;
    node.attributes = element.attributes;
    node.content = element.content;
    // Elements shared with other templates are copied before this one adds to them.
    std::shared_ptr<std::vector<XmlElement>>& nodes = pileTemplate.nodes.shared;
    if (!nodes) {
        nodes = std::make_shared<std::vector<XmlElement>>();
    } else if (nodes.use_count() > 1) {
        nodes = std::make_shared<std::vector<XmlElement>>(*nodes);
    }
    // Trims anything past nodeCount, so the push lands at that index and the count keeps matching
    // the vector.
    nodes->resize(pileTemplate.nodeCount);
    nodes->push_back(node);
    ++pileTemplate.nodeCount;
}

// "komplett" outlines the slots the pile can fill: up to the capacity, or while
// the fan is still tight enough to end before the tight step.
void resolveCompleteOutline(Pile& pile) {
    if (pile.outlineSlots != -2) return;
    // Compared without overflow: capacity and eng come from the file unbounded.
    int64_t capacity = pile.capacity;
    int64_t tightFrom = pile.tightFrom;
    // Example: capacity 10 with eng 8 gives 10 < 14, so the outline is 6; capacity 20 with eng 8
    // gives 19.
    pile.outlineSlots = static_cast<int32_t>(capacity < 2 * tightFrom - 2 ? tightFrom - 2 : capacity - 1);
}

// A pile left or above of the table is hidden; no fan of 255 cards brings one
// this far off back onto it, and pixel positions computed from it cannot overflow.
constexpr int32_t minGridPosition = -(1 << 16);

// Runs after the children, so lage quer is known. A crosswise pile's x stops two short of the
// column count, while its y may pass the row count by two.
void placeOnTable(Pile& pile) {
    if ((pile.flags & flagCrosswise) == 0) {
        engine.anyPileUpright = trueValue;
        pile.gridX = std::clamp(pile.gridX, minGridPosition, engine.tableColumns);
        pile.gridY = std::clamp(pile.gridY, minGridPosition, engine.tableRows);
    } else {
        pile.gridX = std::clamp(pile.gridX, minGridPosition, engine.tableColumns - 2);
        pile.gridY = std::clamp(pile.gridY, minGridPosition, engine.tableRows + 2);
    }
}

// Draws at random until the pool is empty or the pile holds maxPileCards, filling each drawn pool
// slot with the pool's last card. The clamp keeps u a valid index whatever the draw returns, and
// dealt cards get dealt bit 0.
void dealStock(Pile& pile) {
    while (engine.deckPoolCount > 0 && pile.count < maxPileCards) {
        auto u = static_cast<int32_t>(std::floor(plat::randomDraw() * engine.deckPoolCount));
        u = std::clamp(u, 0, engine.deckPoolCount - 1);
        pile.cards[pile.count] = engine.deckPool[u];
        engine.deckPool[u] = engine.deckPool[engine.deckPoolCount - 1];
        --engine.deckPoolCount;
        setDealtBit(pile, pile.count, 0);
        ++pile.count;
    }
}

// Returns the first template among 1..last with that id, or 0 for none, since index 0 is unused.
// loadTemplate passes index - 1, so a template can build only on one declared before it.
int32_t findTemplate(const std::string& id, int32_t last) {
    for (int32_t i = 1; i <= last; ++i)
        if (engine.pileTemplates[i].pile.id == id) return i;
    return 0;
}

} // namespace

void loadPileChild(XmlElement& element, const std::string& context) {
    Pile* target = contextPile(context);
    if (target == nullptr) return;
    Pile& pile = *target;
    const std::string_view tag = element.tagName;
    const std::string& content = element.content;
    // Nested regel and level keep the context, so their children act on the same pile or template.
    if (tag == "regel") {
        if (ruleApplies(element)) loadDescription(content, context);
    } else if (tag == "level") {
        if (levelApplies(element)) loadDescription(content, context);
    } else if (tag == "max") {
        pile.capacity = content == "frei" ? unlimited : num(content);
    } else if (tag == "richtung") {
        pile.direction = static_cast<uint8_t>(parseDirection(content));
    } else if (tag == "folgestart") {
        std::string condition = getXmlAttribute(element, "bedingung");
        // startReferenceId is kept only for these three conditions, while every folgestart reaches
        // setPileAttribute.
        if (condition == "belegt" || condition == "voll" || condition == "frei")
            pile.startReferenceId = content;
        setPileAttribute(&pile, "folgestart", content, condition);
    } else if (tag == "folgeende" || tag == "fuellen" || tag == "auto") {
        setPileAttribute(&pile, element.tagName, content, "");
    } else if (tag == "folgefarbe") {
        pile.suitRule = content;
    } else if (tag == "folgewert") {
        pile.valueRule = content;
    } else if (tag == "folgeschieb") {
        pile.moveRule = content;
    } else if (tag == "einschub") {
        pile.insertRule = content;
    } else if (tag == "eng") {
        pile.tightFrom = num(content);
    } else if (tag == "sicht") {
        if (content == "verdeckt") pile.flags |= flagShowFaceDown;
    } else if (tag == "lage") {
        if (content == "quer") {
            pile.flags |= flagCrosswise;
            engine.anyPileCrosswise = trueValue;
        }
    } else if (tag == "rand") {
        setOutlineSlots(content, pile);
    } else if (tag == "wiederholung") {
        pile.redeals = content == "frei" ? -1 : num(content);
        if (getXmlAttribute(element, "aufnahme") == "sprung") pile.flags |= flagRedealJump;
        if (getXmlAttribute(element, "mischen") == "ja") pile.flags |= flagShuffleOnRedeal;
    } else if (tag == "gesperrt") {
        if (content == "ja") pile.flags |= flagLocked;
    } else if (tag == "var") {
        // Negative values are stored as 0.
        pile.variable = std::max(num(content), 0);
    } else if (tag == "sichtbar") {
        setPileAttribute(&pile, "sichtbar", content, "");
        // Whatever visible holds after setPileAttribute also becomes the load-time value.
        pile.visibleAtLoad = pile.visible;
    } else if (tag == "lege" || tag == "sortiere") {
        // A pile deals at once from the piles already loaded, while a template stores the element
        // instead.
        if (context == "feld") {
            applyLoadTimeDeal(element, pile);
        } else {
            storeTemplateNode(element);
        }
    } else {
        appendListItem(element, pile);
    }
}

// templateCount is raised before the children are read, so contextPile finds this template. A typ
// naming an earlier template copies it whole, with its stored nodes shared until storeTemplateNode
// copies them, and cloneRuleLists runs on the copy. The id and unlimited visibility then override
// the source's, and a valid kuerzel overrides its letter. Its size is counted before its children
// add text.
void loadTemplate(XmlElement& element) {
    int32_t index = engine.templateCount + 1;
    if (static_cast<int32_t>(engine.pileTemplates.size()) < index + 2) engine.pileTemplates.resize(index + 2);
    engine.pileTemplates[index] = PileTemplate{};
    engine.pileTemplates[index].pile = newPile();
    engine.templateCount = index;
    int32_t source = findTemplate(getXmlAttribute(element, "typ"), index - 1);
    PileTemplate& created = engine.pileTemplates[index];
    if (source != 0) {
        created = engine.pileTemplates[source];
        cloneRuleLists(engine.pileTemplates[source].pile, created.pile);
    }
    applyLetter(element, created.pile);
    created.pile.id = getXmlAttribute(element, "id");
    created.pile.visible = unlimited;
    created.pile.visibleAtLoad = unlimited;
    engine.storedBytes += storedSize(created.pile);
    loadDescription(element.content, "vorlage");
}

// The piles vector is kept at least index + 2 long and the undo vector index + 1. A stock pile
// gets letter S, the first one becomes engine.stockPile, and it takes cards from the deck pool. A
// template pile copies the template, replays its stored nodes in order, then runs cloneRuleLists;
// any other typ gives a new pile.
void loadPile(XmlElement& element) {
    int32_t index = engine.pileCount + 1;
    if (static_cast<int32_t>(engine.piles.size()) < index + 2) engine.piles.resize(index + 2);
    if (static_cast<int32_t>(engine.undoPiles.size()) < index + 1) engine.undoPiles.resize(index + 1);
    engine.pileCount = index;
    Pile& pile = engine.piles[index];
    std::string type = getXmlAttribute(element, "typ");
    // A pile of a template starts as a copy of it, any other as a new pile.
    const int32_t source = type == "stock" ? 0 : findTemplate(type, engine.templateCount);
    if (source == 0) pile = newPile();
    if (type == "stock") {
        pile.letter = 'S';
        if (engine.stockPile == 0) engine.stockPile = index;
        dealStock(pile);
    } else if (source != 0) {
        const PileTemplate& kind = engine.pileTemplates[source];
        pile = kind.pile;
        for (int32_t i = 0; i < kind.nodeCount && i < static_cast<int32_t>(kind.nodes.size()); ++i)
            applyLoadTimeDeal(kind.nodes[i], pile);
        cloneRuleLists(kind.pile, pile);
    }
    applyLetter(element, pile);
    pile.id = wrapped(getXmlAttribute(element, "id"));
    pile.gridX = num(getXmlAttribute(element, "x"));
    pile.gridY = num(getXmlAttribute(element, "y"));
    loadDescription(element.content, "feld");
    // Both run after all children, since rand, max, eng and lage may come in any order.
    resolveCompleteOutline(pile);
    placeOnTable(pile);
    engine.storedBytes += 2 * storedSize(pile); // and its undo copy
}
