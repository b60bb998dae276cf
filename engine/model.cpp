/*
 * Holds the card codes, the rule-item link pool and the pile helpers. A card converts to a single
 * signed code and back, to a picture index, and from text such as "Herz 10". Rule items live in
 * engine.ruleItems from index 1. Links are 12-byte records appended to the engine.ruleLinkPool
 * string, each holding an item index, the list's head link and the next link as little-endian
 * 32-bit values. A list is held by its tail link: linkHead gives the first link, and linkNext
 * walks on until it returns 0.
 */
#include "model.h"

#include <algorithm>

#include "engine_state.h"

const char* const suitNames[5] = {"", "Herz", "Kreuz", "Karo", "Pik"};
const char* const valueNames[15] = {"",  "A", "2",  "3", "4", "5", "6", "7",
                                    "8", "9", "10", "B", "D", "K", "A"};

// ---- Cards ----

int32_t encodeCardCode(const Card& card) {
    // The joker is 57 and a suit byte of 0xFF is -15. Otherwise the code is 14 × suit + value −
    // 15. For example, Karo (3) 10 gives 37 and Pik (4) ace (14) gives 55. Any result outside
    // −15..55 becomes 0.
    if (card.cardFlags & jokerFlag) return 57;
    int32_t suit = static_cast<int8_t>(card.suit);
    if (suit == -1) return -15;
    int32_t code = 14 * suit + card.value - 15;
    if (code < -15 || code > 55) return 0;
    return code;
}

Card decodeCardCode(int32_t code) {
    Card card;
    if (code == -15 || code == -14) {
        card.suit = 0xFF;
    } else if (code >= -13 && code <= -1) {
        // A code from −13 to −1 has no suit and carries value code + 15, so −5 is the value 10.
        card.value = static_cast<int8_t>(code + 15);
    } else if (code >= 0 && code <= 56) {
        if (code % 14 == 13 && code <= 55) {
            // 14s - 1 is also "suit s + 1 without a value"; scoring encodes start
            // cards, and an ace is by far the commoner start card, so read the ace.
            card.suit = static_cast<uint8_t>((code + 1) / 14);
            // For example, 27 reads as the Kreuz ace.
            card.value = 14;
        } else {
            // For example, 15 gives suit 30 / 14 = 2 and value 15 % 14 + 1 = 2, the Kreuz 2. Codes
            // outside every branch give a default Card.
            card.suit = static_cast<uint8_t>((code + 15) / 14);
            card.value = static_cast<int8_t>(code % 14 + 1);
        }
    } else if (code == 57) {
        card.cardFlags = jokerFlag;
    }
    return card;
}

int32_t cardImageIndex(const Card& card) {
    if (card.cardFlags & jokerFlag) return 55;
    // For example, the Herz ace gives 13 + 14 − 14 = 13 and the Pik king gives 51. Out-of-range
    // results become 0, and the joker is 55.
    int32_t index = 13 * static_cast<int8_t>(card.suit) + card.value - 14;
    return (index >= 0 && index <= 52) ? index : 0;
}

Card parseCardSpec(const std::string& text) {
    const std::string_view whole = text;
    // The text is split at the first blank. Without a blank both parts are the whole text, so "A"
    // alone gives an ace with the default suit.
    size_t blank = whole.find(' ');
    std::string_view suitPart = blank == std::string_view::npos ? whole : whole.substr(0, blank);
    std::string_view valuePart = blank == std::string_view::npos ? whole : whole.substr(blank + 1);
    Card card;
    for (int i = 1; i <= 4; ++i)
        if (suitPart == suitNames[i]) card.suit = static_cast<uint8_t>(i);
    // The loop starts at 2, so "A" always matches index 14, the ace as high card. Unmatched parts
    // keep the Card defaults.
    for (int i = 2; i <= 14; ++i)
        if (valuePart == valueNames[i]) card.value = static_cast<int8_t>(i);
    return card;
}

// ---- Link pool ----

namespace {

// Three 4-byte fields per link: the item, the head and the next link.
constexpr size_t linkSize = 12;

int32_t linkCount() {
    return static_cast<int32_t>(engine.ruleLinkPool.size() / linkSize);
}

// Field 0 item, 1 head, 2 next of link n; n must be a valid link.
int32_t readLinkField(int32_t n, int field) {
    // Link numbers start at 1, so link n starts at byte (n − 1) × 12. Bytes are read from most
    // significant, at offset 3, down to offset 0.
    size_t at = (static_cast<size_t>(n) - 1) * linkSize + static_cast<size_t>(field) * 4;
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(engine.ruleLinkPool[at + b]);
    return static_cast<int32_t>(v);
}

void writeLinkField(int32_t n, int field, int32_t value) {
    size_t at = (static_cast<size_t>(n) - 1) * linkSize + static_cast<size_t>(field) * 4;
    uint32_t v = static_cast<uint32_t>(value);
    // The least significant byte is written first, matching readLinkField.
    for (int b = 0; b < 4; ++b) engine.ruleLinkPool[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}

bool isLink(int32_t n) {
    // 0 is never a link, and it serves as both "no list" and "end of list".
    return n >= 1 && n <= linkCount();
}

// The item that link n points to, or nullptr for a link or item out of range.
RuleItem* itemOfLink(int32_t n) {
    if (!isLink(n)) return nullptr;
    int32_t item = readLinkField(n, 0);
    if (item < 0 || item >= static_cast<int32_t>(engine.ruleItems.size())) return nullptr;
    return &engine.ruleItems[static_cast<size_t>(item)];
}

int32_t appendLink(int32_t tail, int32_t item) {
    int32_t n = linkCount() + 1;
    // The first link of a new list is its own head. Every later link copies the head of the tail,
    // so any link leads back to the start.
    int32_t head = tail == 0 ? n : linkHead(tail);
    engine.ruleLinkPool.append(linkSize, '\0');
    engine.storedBytes += linkSize;
    writeLinkField(n, 0, item);
    writeLinkField(n, 1, head);
    writeLinkField(n, 2, 0);
    // The old tail's next field is set to n. A tail of 0 starts a fresh list.
    if (isLink(tail)) writeLinkField(tail, 2, n);
    return n;
}

} // namespace

// All three readers return 0 for a number that is not a link, which ends a walk.
int32_t linkItem(int32_t n) {
    return isLink(n) ? readLinkField(n, 0) : 0;
}
int32_t linkHead(int32_t n) {
    return isLink(n) ? readLinkField(n, 1) : 0;
}
int32_t linkNext(int32_t n) {
    return isLink(n) ? readLinkField(n, 2) : 0;
}

// The getters return "" and the setters do nothing for a link or item out of range.
std::string getItemSelector(int32_t n) {
    const RuleItem* item = itemOfLink(n);
    return item ? item->selector : "";
}
std::string getItemValue(int32_t n) {
    const RuleItem* item = itemOfLink(n);
    return item ? item->value : "";
}
std::string getItemKeyword(int32_t n) {
    const RuleItem* item = itemOfLink(n);
    return item ? item->keyword : "";
}
std::string getItemParameter(int32_t n) {
    const RuleItem* item = itemOfLink(n);
    return item ? item->parameter : "";
}

void setItemSelector(int32_t n, const std::string& text) {
    if (RuleItem* item = itemOfLink(n)) item->selector = text;
}
void setItemValue(int32_t n, const std::string& text) {
    if (RuleItem* item = itemOfLink(n)) item->value = text;
}
void setItemKeyword(int32_t n, const std::string& text) {
    if (RuleItem* item = itemOfLink(n)) item->keyword = text;
}
void setItemParameter(int32_t n, const std::string& text) {
    if (RuleItem* item = itemOfLink(n)) item->parameter = text;
}

int32_t appendRuleItem(int32_t tail, int32_t kind, const std::string& s1, const std::string& s2,
                       const std::string& s3, const std::string& s4) {
    engine.ruleItemCount += 1;
    // The vector is kept exactly one longer than the count, so index ruleItemCount is the new
    // item.
    engine.ruleItems.resize(static_cast<size_t>(engine.ruleItemCount) + 1);
    // Filled in place: a loaded description appends hundreds of these.
    RuleItem& item = engine.ruleItems[static_cast<size_t>(engine.ruleItemCount)];
    item.kind = kind;
    item.selector = s1;
    item.value = s2;
    item.keyword = s3;
    item.parameter = s4;
    engine.storedBytes += int64_t(sizeof(RuleItem) + s1.size() + s2.size() + s3.size() + s4.size());
    // Returns the new tail, which callers store as the list.
    return appendLink(tail, engine.ruleItemCount);
}

// Adds a link to an existing item without copying it, so several lists can share one item.
int32_t appendListValue(int32_t tail, int32_t item) {
    return appendLink(tail, item);
}

void cloneRuleLists(const Pile& from, Pile& to) {
    RuleList Pile::*const lists[8] = {&Pile::sourceList,   &Pile::targetList, &Pile::lockList,
                                      &Pile::pushLockList, &Pile::stopList,   &Pile::displayList,
                                      &Pile::relationList, &Pile::scoreList};
    for (auto list : lists) {
        RuleList source = from.*list; // read first: from and to may be one pile
        RuleList copy = 0;
        // The copy gets new links but points at the same items. An empty source (0) leaves the
        // copy 0.
        for (int32_t l = linkHead(source); l != 0; l = linkNext(l)) copy = appendListValue(copy, linkItem(l));
        to.*list = copy;
    }
}

// ---- Piles ----

void setDealtBit(Pile& pile, int i, int mode) {
    // Positions outside 0..maxDealtPositions−1 are ignored. For example, i = 10 uses byte 1 with
    // mask 4.
    if (i < 0 || i >= maxDealtPositions) return;
    pile.dealtLength = static_cast<uint8_t>(std::max<int>(pile.dealtLength, i + 1));
    uint8_t bit = static_cast<uint8_t>(1u << (i % 8));
    // Mode 1 marks the position face down and mode 0 clears it. Any other mode only extends
    // dealtLength.
    if (mode == 1) pile.dealtFaceDown[static_cast<size_t>(i / 8)] |= bit;
    if (mode == 0) pile.dealtFaceDown[static_cast<size_t>(i / 8)] &= static_cast<uint8_t>(~bit);
}

int32_t testDealtBit(const Pile& pile, int i) {
    // A dealtLength read from a file may exceed the 208 recorded positions.
    if (i < 0 || i >= pile.dealtLength || i >= maxDealtPositions) return -1;
    // Returns 0 or 1 for a recorded position, and −1 otherwise.
    return (pile.dealtFaceDown[static_cast<size_t>(i / 8)] >> (i % 8)) & 1;
}

Pile makeTemporaryPile(int32_t startSuit, int32_t startValue, int32_t endValue, const std::string& suitRule,
                       const std::string& valueRule, const std::string& moveRule,
                       const std::string& insertRule, int32_t capacity, uint32_t flags,
                       const std::vector<Card>& cards) {
    Pile pile;
    pile.startSuit = startSuit;
    pile.startValue = startValue;
    pile.endValue = endValue;
    pile.suitRule = suitRule;
    pile.valueRule = valueRule;
    pile.moveRule = moveRule;
    pile.insertRule = insertRule;
    pile.capacity = capacity;
    pile.flags = flags;
    // Cards beyond maxPileCards are dropped. Fields not set here keep the Pile defaults.
    size_t n = std::min(cards.size(), static_cast<size_t>(maxPileCards));
    std::copy_n(cards.begin(), n, pile.cards.begin());
    pile.count = static_cast<uint8_t>(n);
    return pile;
}
