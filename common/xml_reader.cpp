#include "xml_reader.h"

#include <algorithm>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "files.h"

struct XmlFile {
    int fd = -1;
    // The file is read ahead in blocks and its lines served from here.
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
    size_t size = 0;    // what the buffer holds
    size_t next = 0;    // where the next line begins
    bool atEnd = false; // the file has no more to give
};

namespace {

constexpr size_t readBlock = 16384;

// Descriptions are read one after the other: the block buffer of a closed file
// waits here for the next one. Handing it back to the heap each time can give
// the heap's top back to the system, only for the next file to fault it in anew.
struct SpareBuffer {
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;
};
thread_local SpareBuffer spare;

} // namespace

// Only a regular file counts: a folder, FIFO or device is no description.
XmlFile* openXmlFile(const std::string& path, uintmax_t maxBytes) {
    int fd = plat::openRegularFile(path, maxBytes);
    if (fd < 0) return nullptr;
    XmlFile* file = new XmlFile;
    file->fd = fd;
    file->buffer = std::move(spare.buffer);
    file->capacity = std::exchange(spare.capacity, 0);
    return file;
}

XmlFile* openXmlBytes(std::string_view bytes) {
    XmlFile* file = new XmlFile;
    if (spare.buffer && spare.capacity >= bytes.size()) {
        file->buffer = std::move(spare.buffer);
        file->capacity = std::exchange(spare.capacity, 0);
    } else {
        file->capacity = std::max(readBlock, bytes.size());
        file->buffer = std::make_unique_for_overwrite<char[]>(file->capacity);
    }
    if (!bytes.empty()) std::memcpy(file->buffer.get(), bytes.data(), bytes.size());
    file->size = bytes.size();
    file->atEnd = true;
    return file;
}

void closeXmlFile(XmlFile* file) {
    if (!file) return;
    if (file->fd >= 0) close(file->fd);
    // The first block size is kept; a buffer grown for a long line is not.
    if (!spare.buffer && file->capacity == readBlock) {
        spare.buffer = std::move(file->buffer);
        spare.capacity = file->capacity;
    }
    delete file;
}

namespace {

// Reads the next block of the file behind what is left of the buffer, dropping
// the lines already served; false once nothing more comes (a read error ends
// the input too).
bool readMore(XmlFile* file) {
    if (file->atEnd) return false;
    const size_t left = file->size - file->next;
    if (left == file->capacity) {
        const size_t capacity = std::max(readBlock, 2 * file->capacity);
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (left > 0) std::memcpy(grown.get(), file->buffer.get() + file->next, left);
        file->buffer = std::move(grown);
        file->capacity = capacity;
    } else if (file->next > 0 && left > 0) {
        std::memmove(file->buffer.get(), file->buffer.get() + file->next, left);
    }
    file->next = 0;
    file->size = left;
    ssize_t n;
    do {
        n = read(file->fd, file->buffer.get() + file->size, file->capacity - file->size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        file->atEnd = true;
        return false;
    }
    file->size += static_cast<size_t>(n);
    return true;
}

// In text mode there never is more input.
bool moreInput(XmlFile* file) {
    if (!file) return false;
    return file->next < file->size || readMore(file);
}

// The next line without its CR LF or LF; valid until the next line is read.
std::string_view nextLine(XmlFile* file) {
    if (!moreInput(file)) return {};
    const char* end;
    while ((end = static_cast<const char*>(
                std::memchr(file->buffer.get() + file->next, '\n', file->size - file->next))) == nullptr &&
           readMore(file)) {
    }
    const char* start = file->buffer.get() + file->next;
    if (end == nullptr) {
        file->next = file->size;
        return std::string_view(start, static_cast<size_t>(file->buffer.get() + file->size - start));
    }
    std::string_view line(start, static_cast<size_t>(end - start));
    file->next += line.size() + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string trimBlanks(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string rightTrimBlanks(std::string_view text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? "" : std::string(text.substr(0, last + 1));
}

// Where a tag name ends: the first tab, blank or ">", or the end of the text
// (a plain loop: find_first_of searches its set once for every character).
size_t nameEnd(std::string_view w) {
    size_t d = 0;
    while (d < w.size() && w[d] != '\t' && w[d] != ' ' && w[d] != '>') ++d;
    return d;
}

XmlElement errorElement(const std::string& error) {
    XmlElement element;
    element.error = error;
    return element;
}

// Cuts every construct that starts with marker and ends with closing out of w,
// until w holds none. One pass does it: whatever lies before the first marker
// stays as it is, since a cut can form a new marker only across the place where
// the text before it meets the text after it.
bool cutConstructs(std::string& w, std::string_view marker, std::string_view closing, XmlFile* file) {
    constexpr size_t none = std::string::npos;
    if (w.find(marker) == none) return true;
    std::string settled; // the cut text so far; it holds no marker
    std::string tail = std::move(w);
    size_t i = 0; // the text still to look at is tail from i on
    while (true) {
        // A marker that begins in settled and ends in tail comes first.
        const size_t k = std::min(settled.size(), marker.size() - 1);
        const std::string joined = settled.substr(settled.size() - k) + tail.substr(i, marker.size() - 1);
        const size_t j = joined.find(marker);
        size_t after; // the text after the marker begins here in tail
        if (j != none && j < k) {
            settled.resize(settled.size() - k + j);
            after = i + marker.size() - (k - j);
        } else {
            const size_t t = tail.find(marker, i);
            if (t == none) break;
            settled.append(tail, i, t - i);
            after = t + marker.size();
        }
        // The closing is searched as findXmlClosing does, with no name and
        // growing by whole lines in file mode.
        size_t f = tail.find(closing, after);
        while (f == none) {
            if (!moreInput(file)) return false;
            const size_t s = tail.size() > after ? tail.size() - 1 : after;
            tail += nextLine(file);
            f = tail.find(closing, s);
        }
        i = f + closing.size();
        if (i == tail.size() && moreInput(file)) {
            tail = nextLine(file);
            i = 0;
        }
    }
    w = std::move(settled);
    w.append(tail, i);
    return true;
}

// Whether b holds s at position p, told by the first byte that differs.
bool holdsAt(std::string_view b, size_t p, std::string_view s) {
    if (b.size() - p < s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (b[p + i] != s[i]) return false;
    return true;
}

// b.find(s, from), comparing each candidate in place: most candidates differ
// in their second byte, and a call to compare them would cost more.
size_t findText(std::string_view b, std::string_view s, size_t from) {
    if (s.empty()) return from <= b.size() ? from : std::string_view::npos;
    for (size_t p = b.find(s[0], from); p != std::string_view::npos; p = b.find(s[0], p + 1))
        if (holdsAt(b, p, s)) return p;
    return std::string_view::npos;
}

// "<" + name followed directly by a blank, "/" or ">", at or after from and before
// end (the found closing, whose "<" can never be that following character).
size_t findNestedStart(std::string_view b, std::string_view name, size_t from, size_t end) {
    const std::string opening = "<" + std::string(name);
    const std::string_view before = b.substr(0, end);
    for (size_t n = findText(before, opening, from); n != std::string_view::npos;
         n = findText(before, opening, n + 1)) {
        size_t next = n + opening.size();
        if (next < before.size() && (b[next] == ' ' || b[next] == '/' || b[next] == '>')) return n;
    }
    return std::string_view::npos;
}

// The text a closing is searched in: in text mode a view of the caller's text,
// in file mode a copy that grows by whole lines appended without a separator.
struct SearchText {
    std::string_view b;
    XmlFile* file = nullptr;
    std::string grown;
    bool owning = false;

    bool takeLine() {
        if (!moreInput(file)) return false;
        if (!owning) {
            // Room for what the file's buffer holds too: the text grows into it.
            grown.reserve(b.size() + (file->size - file->next));
            grown = b;
            owning = true;
        }
        grown += nextLine(file);
        b = grown;
        return true;
    }
};

// Most elements hold none of their own name: one pass over the tags of a text
// finds their closing (or that there is none). The pass gives up, setting
// nested, at the first start tag of that name before the closing.
size_t findClosingWithoutNesting(std::string_view b, std::string_view closing, std::string_view name,
                                 bool& nested) {
    constexpr size_t none = std::string_view::npos;
    nested = false;
    for (size_t p = b.find('<'); p != none; p = b.find('<', p + 1)) {
        if (holdsAt(b, p, closing)) return p;
        if (b.size() - p > name.size() + 1 && holdsAt(b, p + 1, name)) {
            const char next = b[p + name.size() + 1];
            if (next == ' ' || next == '/' || next == '>') {
                nested = true;
                return none;
            }
        }
    }
    return none;
}

// The position of the closing that matches, skipping nested elements of the
// given name, or npos when the input ends first.
size_t findMatchingClosing(SearchText& t, std::string_view closing, std::string_view name) {
    constexpr size_t none = std::string_view::npos;
    if (!t.file && !name.empty() && closing.size() >= 2 && closing[0] == '<') {
        bool nested;
        const size_t f = findClosingWithoutNesting(t.b, closing, name, nested);
        if (!nested) return f;
    }
    // Each nested element of the same name opens a level whose closing search
    // starts behind its start tag; a stack of those starts replaces recursion.
    // The outermost level starts at 0 and is not kept, so that the common search
    // without nesting allocates nothing.
    std::vector<size_t> levelStarts;
    auto levelStart = [&] { return levelStarts.empty() ? size_t{0} : levelStarts.back(); };
    size_t s = 0;    // where the closing search starts
    size_t scan = 0; // where the last scan for nested start tags ended
    // The first closing at or after fFrom; it stays the first one at or after s
    // while s lies between the two, which keeps deep nesting linear. A grown
    // text restarts the search late, so a nested level that starts before that
    // restart searches afresh.
    size_t f = none;
    size_t fFrom = 0;
    while (true) {
        if (f == none || f < s || fFrom > s) {
            f = findText(t.b, closing, s);
            fFrom = s;
        }
        while (f == none) {
            const size_t lastCharacter = t.b.size() > levelStart() ? t.b.size() - 1 : levelStart();
            if (!t.takeLine()) return none;
            s = lastCharacter;
            f = findText(t.b, closing, s);
            fFrom = s;
        }
        if (!name.empty()) {
            size_t n = findNestedStart(t.b, name, scan, f);
            if (n != none) {
                size_t g = t.b.find('>', n);
                while (g == none) {
                    if (!t.takeLine()) return none;
                    g = t.b.find('>', n);
                }
                if (t.b[g - 1] == '/') {
                    scan = g + 1;
                } else {
                    levelStarts.push_back(g + 1);
                    s = scan = g + 1;
                }
                continue;
            }
        }
        if (!levelStarts.empty()) {
            levelStarts.pop_back();
            s = scan = f + closing.size();
            continue;
        }
        return f;
    }
}

} // namespace

XmlElement findXmlClosing(const std::string& text, const std::string& closing, XmlFile* file,
                          const std::string& name) {
    SearchText t;
    t.b = text;
    t.file = file;
    const size_t f = findMatchingClosing(t, closing, name);
    if (f == std::string_view::npos) return errorElement("gesuchten String nicht gefunden");
    XmlElement result;
    result.content = std::string(t.b.substr(0, f));
    result.rest = std::string(t.b.substr(f + closing.size()));
    if (result.rest.empty() && moreInput(file)) result.rest = nextLine(file);
    return result;
}

XmlElement parseXmlElement(const std::string& text, XmlFile* file) {
    std::string w = file ? "" : text;
    if (w.empty() && moreInput(file)) w = nextLine(file);

    if (!cutConstructs(w, "<?", "?>", file)) return errorElement("Nicht geschlossene Verarbeitungsanweisung");
    if (!cutConstructs(w, "<!DOCTYPE", ">", file)) return errorElement("Nicht geschlossene Deklaration");
    if (!cutConstructs(w, "<!--", "-->", file)) return errorElement("Nicht geschlossener Kommentar");

    XmlElement element;
    // Nothing left to read is no element and no text either.
    if (w.empty() && !moreInput(file)) return element;
    std::string before;
    size_t p;
    while ((p = w.find('<')) == std::string::npos) {
        before += w + " ";
        if (!moreInput(file)) {
            element.textBefore = before;
            return element;
        }
        w = nextLine(file);
    }
    before += w.substr(0, p);
    w = w.substr(p + 1);

    // The name ends at the first tab, blank or ">"; a "/" just before that ends it too.
    const std::string padded = w + " ";
    const size_t d = nameEnd(padded);
    bool selfClosing = false;
    std::string name;
    if (d > 0 && padded[d - 1] == '/') {
        name = w.substr(0, d - 1);
        selfClosing = padded[d] == '>';
    } else {
        name = w.substr(0, d);
    }
    if (name.size() < 2) {
        element.error = "Unerlaubte Spitzklammer '<'";
        element.textBefore = before;
        return element;
    }
    element.tagName = name;
    w = w.substr(d);

    std::string attributes;
    size_t q;
    while ((q = w.find('>')) == std::string::npos) {
        attributes += w + " ";
        if (!moreInput(file)) {
            element.error = "Fehlende Spitzklammer '>'";
            element.attributes = attributes;
            element.textBefore = before;
            return element;
        }
        w = nextLine(file);
    }
    if (q > 0 && w[q - 1] == '/') {
        selfClosing = true;
        attributes += w.substr(0, q - 1);
    } else {
        attributes += w.substr(0, q);
    }
    w = w.substr(q + 1);

    if (selfClosing) {
        element.rest = w;
        if (w.empty() && moreInput(file)) element.rest = nextLine(file);
    } else {
        XmlElement r = findXmlClosing(w, "</" + name + ">", file, name);
        if (!r.error.empty()) {
            element.error = "Fehlendes End-Tag";
            element.attributes = attributes;
            element.textBefore = before;
            return element;
        }
        element.content = trimBlanks(r.content);
        element.rest = r.rest;
    }
    element.textBefore = trimBlanks(before);
    element.attributes = rightTrimBlanks(attributes);
    return element;
}

namespace {

void lowerInPlace(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string lowerCase(std::string text) {
    lowerInPlace(text);
    return text;
}

// The value from start up to the next quote, or the error for a missing one.
std::string quotedValue(XmlElement& element, size_t start, char quote) {
    size_t end = element.attributes.find(quote, start);
    if (end == std::string::npos) {
        element.error = "Fehlendes Anfuehrungszeichen zum Attribut-Ende";
        return "";
    }
    return element.attributes.substr(start, end - start);
}

} // namespace

namespace {

// The attribute text last asked for, lowered, with every "=" that a quote
// follows: a name asked for can only end right before one of them.
struct AskedAttributes {
    std::string text;
    std::string lowered;
    std::vector<size_t> equals;
};

AskedAttributes& askedAttributes(const std::string& attributes) {
    thread_local AskedAttributes asked;
    if (attributes != asked.text) {
        asked.text = attributes;
        asked.lowered = attributes; // into the kept buffer
        lowerInPlace(asked.lowered);
        asked.equals.clear();
        for (size_t e = attributes.find('='); e != std::string::npos && e + 1 < attributes.size();
             e = attributes.find('=', e + 1))
            if (attributes[e + 1] == '"' || attributes[e + 1] == '\'') asked.equals.push_back(e);
    }
    return asked;
}

// Whether text holds name just before position end.
bool endsWithAt(std::string_view text, size_t end, std::string_view name) {
    return end >= name.size() && holdsAt(text, end - name.size(), name);
}

} // namespace

std::string getXmlAttribute(XmlElement& element, const std::string& name) {
    // The loader asks one element for every attribute it knows, one after the
    // other: the lowered text is looked at once for all of them.
    const AskedAttributes& asked = askedAttributes(element.attributes);
    // The names asked for are mostly lower case already and need no copy.
    std::string loweredName;
    std::string_view wanted = name;
    if (std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        loweredName = lowerCase(name);
        wanted = loweredName;
    }
    const std::string_view text = asked.lowered;
    // The first name=" with a blank in front.
    for (size_t e : asked.equals) {
        if (text[e + 1] != '"' || !endsWithAt(text, e, wanted)) continue;
        const size_t a = e - wanted.size();
        if (a > 0 && text[a - 1] == ' ') return quotedValue(element, e + 2, '"');
    }
    // The single-quote form needs no blank in front, as the format always allowed.
    for (size_t e : asked.equals)
        if (text[e + 1] == '\'' && endsWithAt(text, e, wanted)) return quotedValue(element, e + 2, '\'');
    // Most elements lack most of the attributes asked for, one after the other.
    static const std::string missing = "Fehlendes Attribut";
    if (element.error != missing) element.error = missing;
    return "";
}

void dumpXmlTree(const std::string& source, int depth) {
    XmlElement element;
    if (depth == 0) {
        XmlFile* file = openXmlFile(source);
        element = parseXmlElement("", file);
        closeXmlFile(file);
    } else {
        element = parseXmlElement(source, nullptr);
    }
    // The engine's standard output carries only its result line, so the dump goes to standard error.
    auto print = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    if (!element.error.empty()) print("*** FEHLER: " + element.error + " ***");

    const std::string indent(2 * static_cast<size_t>(depth < 0 ? 0 : depth), ' ');
    while (true) {
        if (!trimBlanks(element.textBefore).empty()) print(indent + element.textBefore);
        if (element.tagName.empty()) return;
        print(indent + "<" + element.tagName + element.attributes + ">");
        dumpXmlTree(element.content, depth + 1);
        print(indent + "</" + element.tagName + ">");
        const std::string t = trimBlanks(element.rest);
        size_t next = t.find('<', 1);
        if (next != std::string::npos)
            print(indent + trimBlanks(t.substr(0, next)));
        else if (!t.empty() && t.find('<') == std::string::npos)
            print(indent + t);
        element = parseXmlElement(element.rest, nullptr);
        if (element.tagName.empty()) return;
    }
}

namespace {

// Looked for by the rare "?" and "!" rather than by the "<" of every tag.
bool holdsCuts(std::string_view text) {
    constexpr size_t none = std::string_view::npos;
    for (size_t p = text.find('?', 1); p != none; p = text.find('?', p + 1))
        if (text[p - 1] == '<') return true;
    for (size_t p = text.find('!', 1); p != none; p = text.find('!', p + 1)) {
        const std::string_view at = text.substr(p - 1);
        if (at.starts_with("<!DOCTYPE") || at.starts_with("<!--")) return true;
    }
    return false;
}

std::string_view walkedText(const XmlWalk& walk) {
    return walk.borrowed.data() ? walk.borrowed : std::string_view(walk.text);
}

// parseXmlElement in text mode on a rest that holds nothing to cut, reading the
// rest in place; walk.offset moves to where the rest after the element begins.
// An element whose name contentWanted refuses gives its name alone.
XmlElement readElementInPlace(XmlWalk& walk, bool (*contentWanted)(std::string_view name)) {
    std::string_view w = xmlWalkRest(walk);
    XmlElement element;
    if (w.empty()) return element;
    const size_t size = walkedText(walk).size();
    auto endsTheText = [&] { walk.offset = size; };

    const size_t p = w.find('<');
    if (p == std::string_view::npos) {
        element.textBefore = std::string(w) + " ";
        endsTheText();
        return element;
    }
    const std::string_view before = w.substr(0, p);
    w.remove_prefix(p + 1);

    // The name ends at the first tab, blank or ">" (or the end); a "/" just before that ends it too.
    size_t d = nameEnd(w);
    bool selfClosing = false;
    std::string_view name;
    if (d > 0 && w[d - 1] == '/') {
        name = w.substr(0, d - 1);
        selfClosing = d < w.size() && w[d] == '>';
    } else {
        name = w.substr(0, d);
    }
    if (name.size() < 2) {
        element.error = "Unerlaubte Spitzklammer '<'";
        element.textBefore = std::string(before);
        endsTheText();
        return element;
    }
    element.tagName = std::string(name);
    w.remove_prefix(d);

    const size_t q = w.find('>');
    if (q == std::string_view::npos) {
        element.error = "Fehlende Spitzklammer '>'";
        element.attributes = std::string(w) + " ";
        element.textBefore = std::string(before);
        endsTheText();
        return element;
    }
    std::string_view attributes = w.substr(0, q);
    if (q > 0 && w[q - 1] == '/') {
        selfClosing = true;
        attributes.remove_suffix(1);
    }
    w.remove_prefix(q + 1);

    if (!selfClosing) {
        std::string closing;
        closing.reserve(name.size() + 3);
        closing.append("</").append(name).append(">");
        SearchText t;
        t.b = w;
        const size_t f = findMatchingClosing(t, closing, name);
        if (f == std::string_view::npos) {
            element.error = "Fehlendes End-Tag";
            element.attributes = std::string(attributes);
            element.textBefore = std::string(before);
            endsTheText();
            return element;
        }
        if (!contentWanted || contentWanted(name)) element.content = trimBlanks(w.substr(0, f));
        w.remove_prefix(f + closing.size());
    }
    walk.offset = size - w.size();
    if (contentWanted && !contentWanted(name)) return element;
    element.textBefore = trimBlanks(before);
    element.attributes = rightTrimBlanks(attributes);
    return element;
}

} // namespace

XmlWalk startXmlWalk(std::string text) {
    XmlWalk walk;
    walk.text = std::move(text);
    walk.cutsPending = holdsCuts(walk.text);
    return walk;
}

XmlWalk borrowXmlWalk(std::string_view text) {
    XmlWalk walk;
    walk.borrowed = text;
    walk.cutsPending = holdsCuts(text);
    return walk;
}

std::string_view xmlWalkRest(const XmlWalk& walk) {
    return walkedText(walk).substr(walk.offset);
}

XmlElement nextXmlElement(XmlWalk& walk) {
    return nextXmlElement(walk, nullptr);
}

XmlElement nextXmlElement(XmlWalk& walk, bool (*contentWanted)(std::string_view name)) {
    if (!walk.cutsPending) return readElementInPlace(walk, contentWanted);
    // A cut changes the text itself, anywhere in the rest: the plain reader does
    // it, and the walk goes on over the rest it returns, which is mostly cut-free.
    XmlElement element = parseXmlElement(std::string(xmlWalkRest(walk)), nullptr);
    walk = startXmlWalk(std::move(element.rest));
    element.rest.clear();
    return element;
}
