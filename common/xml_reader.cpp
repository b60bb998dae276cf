#include "xml_reader.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "files.h"

struct XmlFile {
    std::FILE* handle = nullptr;
};

XmlFile* openXmlFile(const std::string& path) {
    std::FILE* handle = std::fopen(plat::nativePath(path).c_str(), "rb");
    if (!handle) return nullptr;
    return new XmlFile{handle};
}

void closeXmlFile(XmlFile* file) {
    if (!file) return;
    std::fclose(file->handle);
    delete file;
}

namespace {

// In text mode there never is more input.
bool moreInput(XmlFile* file) {
    if (!file) return false;
    int c = std::fgetc(file->handle);
    if (c == EOF) return false;
    std::ungetc(c, file->handle);
    return true;
}

// The next line without its CR LF or LF.
std::string nextLine(XmlFile* file) {
    std::string line;
    int c;
    while ((c = std::fgetc(file->handle)) != EOF && c != '\n') line += static_cast<char>(c);
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string trimBlanks(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string rightTrimBlanks(const std::string& text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? "" : text.substr(0, last + 1);
}

XmlElement errorElement(const std::string& error) {
    XmlElement element;
    element.error = error;
    return element;
}

// Cuts every construct that starts with marker and ends with closing out of w.
bool cutConstructs(std::string& w, const std::string& marker, const std::string& closing, XmlFile* file) {
    size_t p;
    while ((p = w.find(marker)) != std::string::npos) {
        XmlElement r = findXmlClosing(w.substr(p + marker.size()), closing, file, "");
        if (!r.error.empty()) return false;
        w = w.substr(0, p) + r.rest;
    }
    return true;
}

// "<" + name followed directly by a blank, "/" or ">", at or after from and before
// end (the found closing, whose "<" can never be that following character).
size_t findNestedStart(const std::string& b, const std::string& name, size_t from, size_t end) {
    const std::string opening = "<" + name;
    const std::string_view before = std::string_view(b).substr(0, end);
    for (size_t n = before.find(opening, from); n != std::string::npos; n = before.find(opening, n + 1)) {
        size_t next = n + opening.size();
        if (next < before.size() && (b[next] == ' ' || b[next] == '/' || b[next] == '>')) return n;
    }
    return std::string::npos;
}

} // namespace

XmlElement findXmlClosing(const std::string& text, const std::string& closing, XmlFile* file,
                          const std::string& name) {
    const XmlElement notFound = errorElement("gesuchten String nicht gefunden");
    std::string b = text;
    // Each nested element of the same name opens a level whose closing search
    // starts behind its start tag; a stack of those starts replaces recursion.
    std::vector<size_t> levelStarts{0};
    size_t s = 0;    // where the closing search starts
    size_t scan = 0; // where the last scan for nested start tags ended
    // The first closing at or after s; it stays valid while s does not pass it,
    // which keeps deep nesting linear.
    size_t f = std::string::npos;
    while (true) {
        if (f == std::string::npos || f < s) f = b.find(closing, s);
        while (f == std::string::npos) {
            if (!moreInput(file)) return notFound;
            s = b.size() > levelStarts.back() ? b.size() - 1 : levelStarts.back();
            b += nextLine(file);
            f = b.find(closing, s);
        }
        if (!name.empty()) {
            size_t n = findNestedStart(b, name, scan, f);
            if (n != std::string::npos) {
                size_t g = b.find('>', n);
                while (g == std::string::npos) {
                    if (!moreInput(file)) return notFound;
                    b += nextLine(file);
                    g = b.find('>', n);
                }
                if (b[g - 1] == '/') {
                    scan = g + 1;
                } else {
                    levelStarts.push_back(g + 1);
                    s = scan = g + 1;
                }
                continue;
            }
        }
        if (levelStarts.size() > 1) {
            levelStarts.pop_back();
            s = scan = f + closing.size();
            continue;
        }
        XmlElement result;
        result.content = b.substr(0, f);
        result.rest = b.substr(f + closing.size());
        if (result.rest.empty() && moreInput(file)) result.rest = nextLine(file);
        return result;
    }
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
    const size_t d = padded.find_first_of("\t >");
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

std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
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

std::string getXmlAttribute(XmlElement& element, const std::string& name) {
    const std::string lowered = lowerCase(element.attributes);
    const std::string wanted = lowerCase(name);
    size_t a = lowered.find(" " + wanted + "=\"");
    if (a != std::string::npos) return quotedValue(element, a + name.size() + 3, '"');
    // The single-quote form needs no blank in front, as the format always allowed.
    a = lowered.find(wanted + "='");
    if (a != std::string::npos) return quotedValue(element, a + name.size() + 2, '\'');
    element.error = "Fehlendes Attribut";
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
