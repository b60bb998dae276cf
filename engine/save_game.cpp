// Saving, resuming, quitting and the result line.
//
// The save file is the whole game state in one fixed order, little-endian. It
// is read into a local record first and checked there, so that a damaged file
// changes nothing and is refused like one from an older engine.
#include "save_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "card_images.h"
#include "engine_state.h"
#include "files.h"
#include "input.h"
#include "message_box.h"
#include "rules.h"
#include "screen.h"
#include "screen_button.h"
#include "termination.h"

namespace {

// Smallest number of bytes each record takes in the file, for checking counts
// against what the rest of the file can hold.
constexpr size_t linkBytes = 8;
constexpr size_t ruleItemBytes = 4 + 4 * 4;
constexpr size_t pileBytes = 2 + 3 * 4 + 1 + 26 + 4 + 4 + 1 + 6 * 4 + 2 + 7 * 4 + 8 * 4;
constexpr size_t ruleRecordBytes = 3 * 4 + 4 + 3 * 4;

// The writer puts its bytes into a string, or only counts them.
struct ByteCount {
    size_t size = 0;
    void push_back(char) { ++size; }
    ByteCount& operator+=(const std::string& text) {
        size += text.size();
        return *this;
    }
};

template <class Out> void putInt32(Out& out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class Out> void putInt16(Out& out, int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

template <class Out> void putU8(Out& out, uint8_t value) {
    out.push_back(static_cast<char>(value));
}

template <class Out> void putString(Out& out, const std::string& text) {
    putInt32(out, static_cast<int32_t>(text.size()));
    out += text;
}

// Reads the file front to back; after the first shortfall every read yields 0
// and ok stays false.
struct SaveReader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    size_t left() const { return bytes.size() - at; }

    bool take(size_t n) {
        if (!ok || left() < n) {
            ok = false;
            return false;
        }
        return true;
    }
    uint8_t u8() {
        if (!take(1)) return 0;
        return static_cast<uint8_t>(bytes[at++]);
    }
    int16_t int16() {
        if (!take(2)) return 0;
        uint16_t v = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
        at += 2;
        return static_cast<int16_t>(v);
    }
    int32_t int32() {
        if (!take(4)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        at += 4;
        return static_cast<int32_t>(v);
    }
    std::string text() {
        int32_t length = int32();
        if (length < 0) ok = false;
        if (length <= 0 || !take(static_cast<size_t>(length))) return "";
        std::string s = bytes.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        return s;
    }
    // A count of records of at least recordBytes each that the rest can hold.
    int32_t count(size_t recordBytes) {
        int32_t n = int32();
        if (n < 0 || static_cast<size_t>(n) > left() / recordBytes) ok = false;
        return ok ? n : 0;
    }
};

struct SavedLink {
    int32_t item = 0;
    int32_t next = 0;
};

// Everything the file holds, before it is accepted.
struct SavedGame {
    int32_t ruleSetNumber = 0, tableColumns = 0, tableRows = 0, deckType = 0, deckPoolCount = 0;
    int32_t randomSuit = 0, randomValue = 0, stopFlags = 0, points = 0, pointsMax = 0, pointsStart = 0;
    int32_t currentLevel = 0, stockPile = 0, descriptionVersion = 0, tableColour = 0;
    int32_t stopMarkColour = 0, correctMarkColour = 0;
    std::vector<SavedLink> links;
    std::vector<RuleItem> items;
    std::vector<Pile> piles;
    std::vector<RuleRecord> actionRules;
    std::vector<RuleRecord> phaseRules;
    std::string chosenRuleId, patienceTitle, remarkText, instructionsText;
};

std::vector<const std::string*> settableTexts(const Pile& pile) {
    return {&pile.suitRule,   &pile.valueRule,  &pile.moveRule,
            &pile.refillFrom, &pile.insertRule, &pile.autoRule};
}

std::vector<RuleList*> pileLists(Pile& pile) {
    return {&pile.sourceList, &pile.targetList,  &pile.lockList,     &pile.pushLockList,
            &pile.stopList,   &pile.displayList, &pile.relationList, &pile.scoreList};
}

template <class Out> void writePile(Out& out, Pile& pile) {
    putU8(out, pile.letter);
    putU8(out, pile.count);
    for (int i = 0; i < pile.count && i < maxPileCards; ++i) {
        const Card& card = pile.cards[i];
        putU8(out, card.suit);
        putU8(out, static_cast<uint8_t>(card.value));
        putInt16(out, card.state);
        putInt16(out, card.cardFlags);
    }
    putInt32(out, pile.capacity);
    putInt32(out, pile.gridX);
    putInt32(out, pile.gridY);
    putU8(out, pile.dealtLength);
    for (uint8_t byte : pile.dealtFaceDown) putU8(out, byte);
    putInt32(out, pile.redeals);
    putInt32(out, static_cast<int32_t>(pile.flags));
    putU8(out, pile.direction);
    putInt32(out, pile.outlineSlots);
    putInt32(out, pile.tightFrom);
    putInt32(out, pile.startSuit);
    putInt32(out, pile.startValue);
    putInt32(out, pile.endValue);
    putInt32(out, pile.variable);
    putU8(out, pile.visibleAtLoad);
    putU8(out, pile.visible);
    for (const std::string* s : {&pile.id, &pile.suitRule, &pile.valueRule, &pile.moveRule, &pile.refillFrom,
                                 &pile.insertRule, &pile.autoRule})
        putString(out, *s);
    for (RuleList* list : pileLists(pile)) putInt32(out, *list);
}

template <class Out> void writeRecords(Out& out, const std::vector<RuleRecord>& records, int32_t count) {
    putInt32(out, count);
    for (int32_t i = 1; i <= count; ++i) {
        const RuleRecord& r = records[i];
        putInt32(out, r.triggers);
        putInt32(out, r.nextOnSuccess);
        putInt32(out, r.nextOnFailure);
        putString(out, r.id);
        putInt32(out, r.conditions);
        putInt32(out, r.comparisons);
        putInt32(out, r.statements);
    }
}

bool inRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Positions within the bounds the loader gives them, so that every coordinate
// worked out from them stays on the table; there is no lower bound, a negative
// position keeps the pile off the table.
bool onTable(const Pile& pile, int32_t tableColumns, int32_t tableRows) {
    if (pile.flags & flagCrosswise) return pile.gridX <= tableColumns - 2 && pile.gridY <= tableRows + 2;
    return pile.gridX <= tableColumns && pile.gridY <= tableRows;
}

Pile readPile(SaveReader& in, int32_t linkCount, int32_t tableColumns, int32_t tableRows) {
    Pile pile;
    pile.letter = in.u8();
    pile.count = in.u8();
    if (pile.count > maxPileCards) in.ok = false;
    for (int i = 0; in.ok && i < pile.count; ++i) {
        Card& card = pile.cards[i];
        card.suit = in.u8();
        uint8_t value = in.u8();
        card.value = static_cast<int8_t>(value);
        card.state = in.int16();
        card.cardFlags = in.int16();
        // Any suit byte is taken: a joker's suit is whatever its pile's start and
        // colour rules gave it (a pile index, where the start refers to a pile),
        // and every lookup by suit checks its range. Values are 0 to 14.
        if (value > 14) in.ok = false;
    }
    pile.capacity = in.int32();
    pile.gridX = in.int32();
    pile.gridY = in.int32();
    pile.dealtLength = in.u8();
    if (pile.dealtLength > maxDealtPositions) in.ok = false;
    for (uint8_t& byte : pile.dealtFaceDown) byte = in.u8();
    pile.redeals = in.int32();
    pile.flags = static_cast<uint32_t>(in.int32());
    pile.direction = in.u8();
    pile.outlineSlots = in.int32();
    pile.tightFrom = in.int32();
    pile.startSuit = in.int32();
    pile.startValue = in.int32();
    // A joker laid at the bottom takes the start value as its own value.
    if (pile.startValue > 14) in.ok = false;
    pile.endValue = in.int32();
    pile.variable = in.int32();
    pile.visibleAtLoad = in.u8();
    pile.visible = in.u8();
    for (std::string* s : {&pile.id, &pile.suitRule, &pile.valueRule, &pile.moveRule, &pile.refillFrom,
                           &pile.insertRule, &pile.autoRule})
        *s = in.text();
    for (RuleList* list : pileLists(pile)) {
        *list = in.int32();
        if (!inRange(*list, 0, linkCount)) in.ok = false;
    }
    if (!onTable(pile, tableColumns, tableRows)) in.ok = false;
    return pile;
}

std::vector<RuleRecord> readRecords(SaveReader& in, int32_t linkCount) {
    int32_t count = in.count(ruleRecordBytes);
    std::vector<RuleRecord> records(1);
    for (int32_t i = 1; in.ok && i <= count; ++i) {
        RuleRecord r;
        r.triggers = in.int32();
        r.nextOnSuccess = in.int32();
        r.nextOnFailure = in.int32();
        r.id = in.text();
        r.conditions = in.int32();
        r.comparisons = in.int32();
        r.statements = in.int32();
        for (int32_t list : {r.conditions, r.comparisons, r.statements})
            if (!inRange(list, 0, linkCount)) in.ok = false;
        records.push_back(std::move(r));
    }
    return records;
}

// Reads everything after the revision word; false on any damage.
bool readSavedGame(SaveReader& in, SavedGame& game) {
    for (int32_t* field :
         {&game.ruleSetNumber, &game.tableColumns, &game.tableRows, &game.deckType, &game.deckPoolCount,
          &game.randomSuit, &game.randomValue, &game.stopFlags, &game.points, &game.pointsMax,
          &game.pointsStart, &game.currentLevel, &game.stockPile, &game.descriptionVersion, &game.tableColour,
          &game.stopMarkColour, &game.correctMarkColour})
        *field = in.int32();
    if (!in.ok || !inRange(game.tableColumns, 32, 120) || !inRange(game.tableRows, 20, 60) ||
        !inRange(game.deckPoolCount, 0, deckPoolSize))
        return false;

    int32_t linkCount = in.count(linkBytes);
    for (int32_t i = 1; in.ok && i <= linkCount; ++i) {
        SavedLink link;
        link.item = in.int32();
        link.next = in.int32();
        // Links are only ever appended, so a genuine next points forward; one that
        // points back would make a list walk go round for ever.
        if (!inRange(link.next, 0, linkCount) || (link.next != 0 && link.next <= i)) in.ok = false;
        game.links.push_back(link);
    }

    int32_t itemCount = in.count(ruleItemBytes);
    game.items.resize(1);
    for (int32_t i = 1; in.ok && i <= itemCount; ++i) {
        RuleItem item;
        item.kind = in.int32();
        item.selector = in.text();
        item.value = in.text();
        item.keyword = in.text();
        item.parameter = in.text();
        game.items.push_back(std::move(item));
    }
    for (const SavedLink& link : game.links)
        if (!inRange(link.item, 0, itemCount)) in.ok = false;

    int32_t pileCount = in.count(pileBytes);
    game.piles.resize(1);
    for (int32_t i = 1; in.ok && i <= pileCount; ++i)
        game.piles.push_back(readPile(in, linkCount, game.tableColumns, game.tableRows));

    game.actionRules = readRecords(in, linkCount);
    game.phaseRules = readRecords(in, linkCount);
    game.chosenRuleId = in.text();
    game.patienceTitle = in.text();
    game.remarkText = in.text();
    game.instructionsText = in.text();
    return in.ok && inRange(game.stockPile, 0, pileCount);
}

// Each link's head is the first link of its list; lists stand in ascending
// order because links are only ever appended.
std::string rebuildLinkPool(const std::vector<SavedLink>& links) {
    int32_t n = static_cast<int32_t>(links.size());
    std::vector<int32_t> head(n + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        if (head[i] == 0) head[i] = i;
        int32_t next = links[i - 1].next;
        if (next >= 1 && next <= n) head[next] = head[i];
    }
    std::string pool;
    for (int32_t i = 1; i <= n; ++i) {
        putInt32(pool, links[i - 1].item);
        putInt32(pool, head[i]);
        putInt32(pool, links[i - 1].next);
    }
    return pool;
}

void takeOver(SavedGame& game) {
    engine.ruleSetNumber = game.ruleSetNumber;
    engine.tableColumns = game.tableColumns;
    engine.tableRows = game.tableRows;
    engine.deckType = game.deckType;
    engine.deckPoolCount = game.deckPoolCount;
    engine.randomSuit = game.randomSuit;
    engine.randomValue = game.randomValue;
    engine.stopFlags = game.stopFlags;
    engine.points = game.points;
    engine.pointsMax = game.pointsMax;
    engine.pointsStart = game.pointsStart;
    engine.currentLevel = game.currentLevel;
    engine.stockPile = game.stockPile;
    engine.descriptionVersion = game.descriptionVersion;
    libraryPalette.backgroundColour = static_cast<uint32_t>(game.tableColour);
    engine.stopMarkColour = game.stopMarkColour;
    engine.correctMarkColour = game.correctMarkColour;

    engine.ruleLinkPool = rebuildLinkPool(game.links);
    engine.ruleItemCount = static_cast<int32_t>(game.items.size()) - 1;
    engine.ruleItems = std::move(game.items);
    engine.pileCount = static_cast<int32_t>(game.piles.size()) - 1;
    engine.piles = std::move(game.piles);
    engine.piles.emplace_back(); // the spare slot the loader keeps as well
    // The counts always come from the file; the tables are re-created only when
    // the file holds records for them.
    engine.actionRuleCount = static_cast<int32_t>(game.actionRules.size()) - 1;
    if (engine.actionRuleCount > 0) engine.actionRules = std::move(game.actionRules);
    engine.phaseRuleCount = static_cast<int32_t>(game.phaseRules.size()) - 1;
    if (engine.phaseRuleCount > 0) engine.phaseRules = std::move(game.phaseRules);
    engine.chosenRuleId = std::move(game.chosenRuleId);
    engine.patienceTitle = std::move(game.patienceTitle);
    engine.remarkText = std::move(game.remarkText);
    engine.instructionsText = std::move(game.instructionsText);
}

} // namespace

std::string saveGamePath() {
    if (!isPlainName(engine.playerName) || !isPlainName(engine.patienceName)) return "";
    return engine.dataPath + "benutzer\\" + engine.playerName + "\\" + engine.patienceName + ".sav";
}

namespace {

template <class Out> void writeSaveGame(Out& out) {
    putInt32(out, 0);
    putInt32(out, static_cast<int32_t>(revisionWord));
    for (int32_t field :
         {engine.ruleSetNumber, engine.tableColumns, engine.tableRows, engine.deckType, engine.deckPoolCount,
          engine.randomSuit, engine.randomValue, engine.stopFlags, engine.points, engine.pointsMax,
          engine.pointsStart, engine.currentLevel, engine.stockPile, engine.descriptionVersion,
          static_cast<int32_t>(libraryPalette.backgroundColour), engine.stopMarkColour,
          engine.correctMarkColour})
        putInt32(out, field);

    int32_t linkCount = static_cast<int32_t>(engine.ruleLinkPool.size() / 12);
    putInt32(out, linkCount);
    for (int32_t n = 1; n <= linkCount; ++n) {
        putInt32(out, linkItem(n));
        putInt32(out, linkNext(n));
    }
    putInt32(out, engine.ruleItemCount);
    for (int32_t i = 1; i <= engine.ruleItemCount; ++i) {
        const RuleItem& item = engine.ruleItems[i];
        putInt32(out, item.kind);
        putString(out, item.selector);
        putString(out, item.value);
        putString(out, item.keyword);
        putString(out, item.parameter);
    }
    putInt32(out, engine.pileCount);
    for (int32_t i = 1; i <= engine.pileCount; ++i) writePile(out, engine.piles[i]);
    writeRecords(out, engine.actionRules, engine.actionRuleCount);
    writeRecords(out, engine.phaseRules, engine.phaseRuleCount);
    putString(out, engine.chosenRuleId);
    putString(out, engine.patienceTitle);
    putString(out, engine.remarkText);
    putString(out, engine.instructionsText);
}

} // namespace

std::string saveGameBytes() {
    std::string out;
    writeSaveGame(out);
    return out;
}

// In play, statements set a pile's rule texts to a statement's value (the refill
// piles wrapped in two blanks) or to another pile's text by an exchange; switches
// and score entries give an item's texts a marker or a number; the cards stay
// within the dealt set. Everything else the file holds keeps its size.
size_t largestSaveGameBytes() {
    ByteCount now;
    writeSaveGame(now);
    size_t longest = 0;
    for (int32_t i = 1; i <= engine.pileCount; ++i)
        for (const std::string* s : settableTexts(engine.piles[i])) longest = std::max(longest, s->size());
    for (int32_t i = 1; i <= engine.ruleItemCount; ++i)
        if (engine.ruleItems[i].kind == kindStatement)
            longest = std::max(longest, engine.ruleItems[i].value.size() + 2);
    size_t growth = 0;
    for (int32_t i = 1; i <= engine.pileCount; ++i)
        for (const std::string* s : settableTexts(engine.piles[i]))
            growth += longest - std::min(longest, s->size());
    constexpr size_t itemTextGrowth = 1 + 2 * 11; // an "X" and two numbers of up to 11 characters
    growth += itemTextGrowth * static_cast<size_t>(std::max(engine.ruleItemCount, 0));
    growth += 6 * static_cast<size_t>(deckPoolSize);
    return now.size + growth;
}

int32_t readSaveGameBytes(const std::string& bytes) {
    SaveReader in{bytes};
    in.int32(); // word 0 belongs to the manager's clock
    uint32_t revision = static_cast<uint32_t>(in.int32());
    if (!in.ok || revision < (revisionWord & 0xFFF00000u)) return 0;
    SavedGame game;
    if (!readSavedGame(in, game)) return 0;
    takeOver(game);
    return -1;
}

void askQuit(const std::string& key) {
    if (key != std::string(1, plat::keyEsc) && key != plat::windowCloseKey) return;
    plat::setDrawColour(0xFFFFFF);
    int32_t answer =
        showMessageDialog("Die Patience wurde nicht gel\xC3\xB6st.\\nWollen Sie das Spiel beenden?",
                          "Ende\\nSpeichern\\nAbbruch");
    plat::setDrawColour(0x000000);
    if (answer == 1) endGame(outcomeLost);
    if (answer == 2) {
        saveGame();
        endGame(outcomeSavedAndEnded);
    }
}

void saveGame() {
    // A pending stop is rolled back, so the saved game is the position before it.
    if (engine.stopFlags != 0 && engine.undoAvailable > 0) {
        for (int32_t i = 1; i <= engine.pileCount && i < static_cast<int32_t>(engine.undoPiles.size()); ++i)
            engine.piles[i] = engine.undoPiles[i];
        engine.stopFlags = 0;
    }
    std::string path = saveGamePath();
    if (path.empty()) return;
    plat::writeBinaryFileAtomic(path, saveGameBytes());
}

// The file is taken away before it is read, so that of two engines started
// together only one resumes it; a file that could not be read is left for a
// later start. Whatever was read is gone afterwards, taken over or not.
ResumeResult loadSavedGame() {
    std::string path = saveGamePath();
    if (path.empty()) return ResumeResult::noSave;
    plat::removeStaleTemporaries(path);
    std::string bytes;
    if (!plat::takeBinaryFile(path, bytes, maxSaveFileBytes)) return ResumeResult::noSave;
    return readSaveGameBytes(bytes) ? ResumeResult::loaded : ResumeResult::refused;
}

std::string resultLine(int32_t outcome, int32_t points) {
    // The points share the line with the outcome; more than 16 bits would carry into it.
    if (points < 0) points = 0;
    if (points > 0xFFFF) points = 0xFFFF;
    int32_t value =
        static_cast<int32_t>(static_cast<uint32_t>(outcome) * 65536u + static_cast<uint32_t>(points));
    return (value >= 0 ? " " : "") + std::to_string(value) + "\r\n";
}

namespace {

[[noreturn]] void printResultAndEnd() {
    if (engine.points < 0) engine.points = 0;
    std::string line = resultLine(engine.gameOutcome, engine.points);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    plat::allowEndingAtOnce(); // the game is kept and answered for: what is left may be cut short
    if (plat::screenIsOpen()) plat::closeScreen();
    std::exit(0);
}

} // namespace

void endGame(int32_t outcome) {
    engine.gameOutcome = outcome;
    // The game is over already: a signal during the end rules only cuts them short.
    plat::setTerminationAction(printResultAndEnd);
    int32_t event = outcome == outcomeWon                                        ? 128
                    : (outcome == outcomeLost || outcome == outcomeNewGameAsked) ? 256
                                                                                 : 0;
    if (event != 0) {
        CardPosition target;
        if (engine.pileCount >= 1) target = {1, 0, engine.piles[1].cards[0]};
        CardPosition source;
        runRules(event, target, source, -1);
    }
    dropCardImages();
    printResultAndEnd();
}
