// The load-time lege and sortiere elements: dealing cards from a pile of the
// table onto the pile being built, and arranging its cards.
#include "load_time_deal.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine_state.h"
#include "random.h"
#include "text_number.h"

namespace {

// Views, not copies: a deal looks at every pile id and many cards.
std::string_view trimmedId(std::string_view id) {
    size_t first = id.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return id.substr(first, id.find_last_not_of(' ') - first + 1);
}

bool cardMatches(const Card& card, std::string_view content) {
    if (content == "frei") return true;
    std::string_view suit = card.suit <= 4 ? suitNames[card.suit] : "";
    std::string_view value = card.value >= 0 && card.value <= 14 ? valueNames[card.value] : "";
    if (card.cardFlags & jokerFlag) suit = value = "";
    if (content == suit || content == value) return true;
    // suit + " " + value
    return content.size() == suit.size() + 1 + value.size() && content.starts_with(suit) &&
           content[suit.size()] == ' ' && content.ends_with(value);
}

Pile* findSourcePile(const std::string& id) {
    for (int32_t i = 1; i <= engine.pileCount && i < static_cast<int32_t>(engine.piles.size()); ++i)
        if (trimmedId(engine.piles[i].id) == id) return &engine.piles[i];
    return nullptr;
}

bool conditionHolds(const std::string& condition, const Pile& target, bool allowedSpec) {
    if (condition == "erlaubt") return allowedSpec;
    if (condition == "leer") return target.count == 0;
    if (condition == "belegt") return target.count > 0;
    return true;
}

// Slides the cards above slot k down by one and clears the freed top slot.
void takeCard(Pile& pile, int k) {
    for (int i = k; i < pile.count - 1; ++i) pile.cards[i] = pile.cards[i + 1];
    pile.cards[pile.count - 1] = Card{};
    --pile.count;
}

void dealCards(XmlElement& element, Pile& target) {
    std::string countText = getXmlAttribute(element, "anz");
    int32_t n = countText.empty() ? 1 : num(countText);
    std::string source = getXmlAttribute(element, "quelle");
    std::string condition = getXmlAttribute(element, "bedingung");
    bool faceDownDeal = getXmlAttribute(element, "typ") == "verdeckt";
    const std::string& content = element.content;
    Card spec = parseCardSpec(content);
    int32_t specSuit = spec.suit == 0 ? target.startSuit : static_cast<int8_t>(spec.suit);
    int32_t specValue = spec.value == 0 ? target.startValue : spec.value;
    bool allowedSpec = content == "frei" || (specSuit == target.startSuit && specValue == target.startValue);
    // A repetition that takes no card leaves everything as it was, so all later
    // ones would take none either: stop there, however large anz is.
    for (int32_t repetition = 0; repetition < n; ++repetition) {
        Pile* from = findSourcePile(source);
        if (from == nullptr || target.count >= maxPileCards)
            return; // a full pile keeps the card in its source
        int k = from->count - 1;
        while (k >= 0 &&
               !(cardMatches(from->cards[k], content) && conditionHolds(condition, target, allowedSpec)))
            --k;
        if (k < 0) return;
        Card card = from->cards[k];
        card.state = faceDownDeal ? faceDown : 0;
        int slot = target.count;
        target.cards[slot] = card;
        setDealtBit(target, slot, faceDownDeal ? 1 : 0);
        ++target.count;
        takeCard(*from, k);
    }
}

void moveCard(Pile& pile, int from, int to) {
    Card card = pile.cards[from];
    if (from < to) {
        for (int i = from; i < to; ++i) pile.cards[i] = pile.cards[i + 1];
    } else {
        for (int i = from; i > to; --i) pile.cards[i] = pile.cards[i - 1];
    }
    pile.cards[to] = card;
}

void reversePile(Pile& pile) {
    int c = pile.count;
    for (int i = 0; i < c / 2; ++i) std::swap(pile.cards[i], pile.cards[c - 1 - i]);
}

void sortCards(XmlElement& element, Pile& pile) {
    std::string direction = getXmlAttribute(element, "richtung");
    if (direction == "mischen") return shufflePile(pile);
    if (direction == "umdrehen") return reversePile(pile);
    int c = pile.count;
    int p = direction == "vorn" ? c - 1 : 0;
    for (int i = 0; i < c; ++i) {
        if (!cardMatches(pile.cards[i], element.content)) continue;
        if (direction == "aussen") {
            p = plat::randomDraw() >= 0.5 ? c - 1 : 0;
        } else if (direction == "innen") {
            if (c > 2) p = static_cast<int>(std::floor(plat::randomDraw() * (c - 2))) + 1;
        } else if (direction == "zufall") {
            p = static_cast<int>(std::floor(plat::randomDraw() * c));
        }
        moveCard(pile, i, p);
    }
}

} // namespace

void shufflePile(Pile& pile) {
    int c = pile.count;
    for (int i = 0; i < c; ++i)
        for (int j = i + 1; j < c; ++j)
            if (plat::randomDraw() * (j - i + 1) < 1) std::swap(pile.cards[i], pile.cards[j]);
}

void applyLoadTimeDeal(const XmlElement& element, Pile& pile) {
    // A working copy without the text after the element: the attribute lookup may
    // note an error in it, and the rest of a description is not needed here.
    XmlElement parsed;
    parsed.tagName = element.tagName;
    parsed.attributes = element.attributes;
    parsed.content = element.content;
    if (parsed.tagName == "lege") {
        dealCards(parsed, pile);
    } else if (parsed.tagName == "sortiere") {
        sortCards(parsed, pile);
    }
}
