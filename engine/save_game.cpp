// Saving and resuming.
//
// The save file is the whole game state in one fixed order, little-endian. It
// is read into a local record first and checked there, so that a damaged file
// changes nothing and is refused like one from an older engine.
#include "save_game.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data_folder.h"
#include "engine_state.h"
#include "files.h"
#include "screen_button.h"

namespace {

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

// Writes each field it is shown, at the width it is shown with.
template <class Out> struct SaveWriter {
    Out& out;

    template <class T> void u8(const T& value) { putU8(out, static_cast<uint8_t>(value)); }
    template <class T> void int16(const T& value) { putInt16(out, static_cast<int16_t>(value)); }
    template <class T> void int32(const T& value) { putInt32(out, static_cast<int32_t>(value)); }
    void text(const std::string& value) { putString(out, value); }
};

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

    // The same reads into the field they are shown.
    template <class T> void u8(T& field) { field = static_cast<T>(u8()); }
    template <class T> void int16(T& field) { field = static_cast<T>(int16()); }
    template <class T> void int32(T& field) { field = static_cast<T>(int32()); }
    void text(std::string& field) { field = text(); }
};

// The texts that statements may set in play, and all texts of a pile.
std::vector<std::string*> settableTexts(Pile& pile) {
    return {&pile.suitRule,   &pile.valueRule,  &pile.moveRule,
            &pile.refillFrom, &pile.insertRule, &pile.autoRule};
}

std::vector<std::string*> pileTexts(Pile& pile) {
    std::vector<std::string*> texts = settableTexts(pile);
    texts.insert(texts.begin(), &pile.id);
    return texts;
}

std::vector<RuleList*> pileLists(Pile& pile) {
    return {&pile.sourceList, &pile.targetList,  &pile.lockList,     &pile.pushLockList,
            &pile.stopList,   &pile.displayList, &pile.relationList, &pile.scoreList};
}

// ---- the records' fields, in the order of the file --------------------------
//
// Each is walked by the writer (and the byte count) and by the reader alike.

template <class Io> void fields(Io& io, Pile& pile) {
    io.u8(pile.letter);
    io.u8(pile.count);
    for (int i = 0; i < pile.count && i < maxPileCards; ++i) {
        Card& card = pile.cards[i];
        io.u8(card.suit);
        io.u8(card.value);
        io.int16(card.state);
        io.int16(card.cardFlags);
    }
    io.int32(pile.capacity);
    io.int32(pile.gridX);
    io.int32(pile.gridY);
    io.u8(pile.dealtLength);
    for (uint8_t& byte : pile.dealtFaceDown) io.u8(byte);
    io.int32(pile.redeals);
    io.int32(pile.flags);
    io.u8(pile.direction);
    io.int32(pile.outlineSlots);
    io.int32(pile.tightFrom);
    io.int32(pile.startSuit);
    io.int32(pile.startValue);
    io.int32(pile.endValue);
    io.int32(pile.variable);
    io.u8(pile.visibleAtLoad);
    io.u8(pile.visible);
    for (std::string* text : pileTexts(pile)) io.text(*text);
    for (RuleList* list : pileLists(pile)) io.int32(*list);
}

template <class Io> void fields(Io& io, RuleItem& item) {
    io.int32(item.kind);
    io.text(item.selector);
    io.text(item.value);
    io.text(item.keyword);
    io.text(item.parameter);
}

template <class Io> void fields(Io& io, RuleRecord& record) {
    io.int32(record.triggers);
    io.int32(record.nextOnSuccess);
    io.int32(record.nextOnFailure);
    io.text(record.id);
    io.int32(record.conditions);
    io.int32(record.comparisons);
    io.int32(record.statements);
}

// The fewest bytes a record takes in the file (no cards, empty texts), for
// checking counts against what the rest of the file can hold.
template <class Record> size_t leastBytes() {
    Record record;
    ByteCount count;
    SaveWriter<ByteCount> io{count};
    fields(io, record);
    return count.size;
}

constexpr size_t linkBytes = 8; // item and next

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

// Whether a resumed game re-creates a table that the file holds no records for.
enum class Recreate { always, whenFilled };

// The file after the revision word, in its order. Each field names its place in
// a game read from a file and in the engine; every walk takes the side it needs:
// the writer the engine's, the reader the read game's, the take-over both.
template <class Walk> void walkSaveGame(Walk& walk, SavedGame& saved) {
    walk.int32(saved.ruleSetNumber, engine.ruleSetNumber);
    walk.int32(saved.tableColumns, engine.tableColumns);
    walk.int32(saved.tableRows, engine.tableRows);
    walk.int32(saved.deckType, engine.deckType);
    walk.int32(saved.deckPoolCount, engine.deckPoolCount);
    walk.int32(saved.randomSuit, engine.randomSuit);
    walk.int32(saved.randomValue, engine.randomValue);
    walk.int32(saved.stopFlags, engine.stopFlags);
    walk.int32(saved.points, engine.points);
    walk.int32(saved.pointsMax, engine.pointsMax);
    walk.int32(saved.pointsStart, engine.pointsStart);
    walk.int32(saved.currentLevel, engine.currentLevel);
    walk.int32(saved.stockPile, engine.stockPile);
    walk.int32(saved.descriptionVersion, engine.descriptionVersion);
    walk.int32(saved.tableColour, libraryPalette.backgroundColour);
    walk.int32(saved.stopMarkColour, engine.stopMarkColour);
    walk.int32(saved.correctMarkColour, engine.correctMarkColour);
    walk.links(saved.links);
    walk.table(saved.items, engine.ruleItems, engine.ruleItemCount, Recreate::always);
    walk.table(saved.piles, engine.piles, engine.pileCount, Recreate::always);
    walk.table(saved.actionRules, engine.actionRules, engine.actionRuleCount, Recreate::whenFilled);
    walk.table(saved.phaseRules, engine.phaseRules, engine.phaseRuleCount, Recreate::whenFilled);
    walk.text(saved.chosenRuleId, engine.chosenRuleId);
    walk.text(saved.patienceTitle, engine.patienceTitle);
    walk.text(saved.remarkText, engine.remarkText);
    walk.text(saved.instructionsText, engine.instructionsText);
}

// Writes the engine's game.
template <class Out> struct WriteWalk {
    SaveWriter<Out> io;

    template <class Saved, class Live> void int32(Saved&, const Live& live) { io.int32(live); }
    template <class Saved> void text(Saved&, const std::string& live) { io.text(live); }
    void links(std::vector<SavedLink>&) {
        int32_t count = static_cast<int32_t>(engine.ruleLinkPool.size() / 12);
        io.int32(count);
        for (int32_t n = 1; n <= count; ++n) {
            io.int32(linkItem(n));
            io.int32(linkNext(n));
        }
    }
    template <class Record>
    void table(std::vector<Record>&, std::vector<Record>& live, int32_t count, Recreate) {
        io.int32(count);
        for (int32_t i = 1; i <= count; ++i) fields(io, live[static_cast<size_t>(i)]);
    }
};

// Reads a file into a game of its own; the engine stays untouched.
struct ReadWalk {
    SaveReader& in;

    template <class Live> void int32(int32_t& saved, const Live&) { saved = in.int32(); }
    void text(std::string& saved, const std::string&) { saved = in.text(); }
    void links(std::vector<SavedLink>& saved) {
        int32_t count = in.count(linkBytes);
        for (int32_t i = 1; in.ok && i <= count; ++i) {
            SavedLink link;
            link.item = in.int32();
            link.next = in.int32();
            saved.push_back(link);
        }
    }
    template <class Record>
    void table(std::vector<Record>& saved, const std::vector<Record>&, int32_t, Recreate) {
        int32_t count = in.count(leastBytes<Record>());
        saved.resize(1);
        for (int32_t i = 1; in.ok && i <= count; ++i) {
            Record record;
            fields(in, record);
            saved.push_back(std::move(record));
        }
    }
};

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

// Moves an accepted game into the engine. The counts always come from the
// file; some tables are re-created only when the file holds records for them.
struct TakeOverWalk {
    template <class Live> void int32(int32_t saved, Live& live) { live = static_cast<Live>(saved); }
    void text(std::string& saved, std::string& live) { live = std::move(saved); }
    void links(std::vector<SavedLink>& saved) { engine.ruleLinkPool = rebuildLinkPool(saved); }
    template <class Record>
    void table(std::vector<Record>& saved, std::vector<Record>& live, int32_t& count, Recreate when) {
        count = static_cast<int32_t>(saved.size()) - 1;
        if (when == Recreate::always || count > 0) live = std::move(saved);
    }
};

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

bool pileIsSound(Pile& pile, int32_t linkCount, int32_t tableColumns, int32_t tableRows) {
    if (pile.count > maxPileCards || pile.dealtLength > maxDealtPositions) return false;
    // Any suit byte is taken: a joker's suit is whatever its pile's start and
    // colour rules gave it (a pile index, where the start refers to a pile),
    // and every lookup by suit checks its range. Values are 0 to 14.
    for (int i = 0; i < pile.count; ++i)
        if (static_cast<uint8_t>(pile.cards[i].value) > 14) return false;
    // A joker laid at the bottom takes the start value as its own value.
    if (pile.startValue > 14) return false;
    for (RuleList* list : pileLists(pile))
        if (!inRange(*list, 0, linkCount)) return false;
    return onTable(pile, tableColumns, tableRows);
}

bool recordsAreSound(const std::vector<RuleRecord>& records, int32_t linkCount) {
    for (const RuleRecord& r : records)
        for (int32_t list : {r.conditions, r.comparisons, r.statements})
            if (!inRange(list, 0, linkCount)) return false;
    return true;
}

// Whether every index in a read game points where it may.
bool isSound(SavedGame& game) {
    if (!inRange(game.tableColumns, 32, 120) || !inRange(game.tableRows, 20, 60) ||
        !inRange(game.deckPoolCount, 0, deckPoolSize))
        return false;
    int32_t linkCount = static_cast<int32_t>(game.links.size());
    int32_t itemCount = static_cast<int32_t>(game.items.size()) - 1;
    int32_t pileCount = static_cast<int32_t>(game.piles.size()) - 1;
    for (int32_t i = 1; i <= linkCount; ++i) {
        const SavedLink& link = game.links[static_cast<size_t>(i - 1)];
        // Links are only ever appended, so a genuine next points forward; one that
        // points back would make a list walk go round for ever.
        if (!inRange(link.next, 0, linkCount) || (link.next != 0 && link.next <= i)) return false;
        if (!inRange(link.item, 0, itemCount)) return false;
    }
    for (int32_t p = 1; p <= pileCount; ++p)
        if (!pileIsSound(game.piles[static_cast<size_t>(p)], linkCount, game.tableColumns, game.tableRows))
            return false;
    return recordsAreSound(game.actionRules, linkCount) && recordsAreSound(game.phaseRules, linkCount) &&
           inRange(game.stockPile, 0, pileCount);
}

} // namespace

std::string saveGamePath() {
    if (!isPlainName(engine.playerName) || !isPlainName(engine.patienceName)) return "";
    return saveGameFileIn(userFolder(engine.dataPath, engine.playerName), engine.patienceName);
}

namespace {

template <class Out> void writeSaveGame(Out& out) {
    putInt32(out, 0);
    putInt32(out, static_cast<int32_t>(revisionWord));
    WriteWalk<Out> walk{{out}};
    SavedGame unused;
    walkSaveGame(walk, unused);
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
    ReadWalk read{in};
    walkSaveGame(read, game);
    if (!in.ok || !isSound(game)) return 0;
    TakeOverWalk takeOver;
    walkSaveGame(takeOver, game);
    engine.piles.emplace_back(); // the spare slot the loader keeps as well
    return -1;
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
