// The description reader on arbitrary bytes: it must never crash, hang or grow
// without bound, in text mode and in file mode, nor may a walk over its results;
// and the sibling walk must read every text exactly as the reader does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "xml_reader.h"

namespace {

// Walks siblings and children the way the loader does, within a budget of calls.
void walk(const std::string& text, const std::string& attribute) {
    std::vector<std::string> pending{text};
    int budget = 2000;
    while (!pending.empty() && budget-- > 0) {
        XmlElement e = parseXmlElement(pending.back(), nullptr);
        pending.pop_back();
        if (e.tagName.empty()) continue;
        getXmlAttribute(e, attribute);
        if (!e.rest.empty()) pending.push_back(e.rest);
        if (!e.content.empty()) pending.push_back(e.content);
    }
}

// Some names for the walk that looks into a few kinds of element only.
bool evenLength(std::string_view name) {
    return name.size() % 2 == 0;
}

// Steps through the siblings with the reader and with the walk, and through their
// children; any difference traps.
void compareWalks(const std::string& text, int depth = 0) {
    std::string plainRest = text;
    XmlWalk walk = startXmlWalk(text);
    XmlWalk borrowed = borrowXmlWalk(text);
    XmlWalk choosing = borrowXmlWalk(text);
    for (int budget = 500; budget > 0; --budget) {
        XmlElement plain = parseXmlElement(plainRest, nullptr);
        XmlElement walked = nextXmlElement(walk);
        XmlElement lent = nextXmlElement(borrowed);
        XmlElement chosen = nextXmlElement(choosing, evenLength);
        if (chosen.tagName != walked.tagName || chosen.error != walked.error ||
            xmlWalkRest(choosing) != xmlWalkRest(walk))
            __builtin_trap();
        if ((evenLength(walked.tagName) || !walked.error.empty()) &&
            (chosen.attributes != walked.attributes || chosen.content != walked.content ||
             chosen.textBefore != walked.textBefore))
            __builtin_trap();
        if (walked.tagName != plain.tagName || walked.attributes != plain.attributes ||
            walked.content != plain.content || walked.textBefore != plain.textBefore ||
            walked.error != plain.error || !walked.rest.empty() || xmlWalkRest(walk) != plain.rest)
            __builtin_trap();
        if (lent.tagName != walked.tagName || lent.attributes != walked.attributes ||
            lent.content != walked.content || lent.textBefore != walked.textBefore ||
            lent.error != walked.error || xmlWalkRest(borrowed) != xmlWalkRest(walk))
            __builtin_trap();
        if (!plain.content.empty() && depth < 3) compareWalks(plain.content, depth + 1);
        if (plain.rest.empty()) return;
        plainRest = std::move(plain.rest);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool fileMode = data[0] & 1;
    const std::string attribute(1 + (data[0] >> 1) % 3, static_cast<char>(data[1]));
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (!fileMode) {
        walk(text, attribute);
        compareWalks(text);
        findXmlClosing(text, "</" + attribute + ">", nullptr, attribute);
        return 0;
    }
    static const std::string path = "/tmp/xml_reader_fuzz_" + std::to_string(getpid()) + ".xml";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    XmlFile* file = openXmlFile(path);
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    // The bytes read beforehand give what the file gives.
    XmlFile* bytes = openXmlBytes(text);
    XmlElement fromBytes = parseXmlElement("", bytes);
    closeXmlFile(bytes);
    if (fromBytes.tagName != root.tagName || fromBytes.attributes != root.attributes ||
        fromBytes.content != root.content || fromBytes.textBefore != root.textBefore ||
        fromBytes.rest != root.rest || fromBytes.error != root.error)
        __builtin_trap();
    walk(root.content, attribute);
    compareWalks(root.content);
    return 0;
}
