// The description format's own element reader: one element at a time, siblings
// from `rest`, children from `content`. Its quirks are part of the format.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct XmlElement {
    std::string tagName;
    std::string attributes;
    std::string content;
    std::string textBefore;
    std::string rest;
    std::string error;
};

// A text file read line by line (CR LF or LF stripped); nullptr means text mode.
struct XmlFile;
// A file larger than maxBytes is not opened (nullptr, as for a missing one).
XmlFile* openXmlFile(const std::string& path, uintmax_t maxBytes = UINTMAX_MAX);
// A file's bytes, read whole already, served line by line as the file would be.
XmlFile* openXmlBytes(std::string_view bytes);
void closeXmlFile(XmlFile* file);

XmlElement parseXmlElement(const std::string& text, XmlFile* file);
std::string getXmlAttribute(XmlElement& element, const std::string& name);
XmlElement findXmlClosing(const std::string& text, const std::string& closing, XmlFile* file,
                          const std::string& name);
void dumpXmlTree(const std::string& source, int depth);

// A walk over the siblings of one text in text mode. Each step yields what
// parseXmlElement(rest, nullptr) yields, with `rest` left empty: the walk keeps
// the rest as an offset into its text instead of copying it at every step.
struct XmlWalk {
    std::string text;
    std::string_view borrowed; // the caller's text instead, when set
    size_t offset = 0;         // where the rest begins
    bool cutsPending = false;  // the rest holds "<?", "<!DOCTYPE" or "<!--"
};

XmlWalk startXmlWalk(std::string text);
// The same walk over a text that the caller keeps unchanged while it walks.
XmlWalk borrowXmlWalk(std::string_view text);
XmlElement nextXmlElement(XmlWalk& walk);
// The same step for a reader that looks into a few kinds of element only: the
// others give their name alone, without their text being copied.
XmlElement nextXmlElement(XmlWalk& walk, bool (*contentWanted)(std::string_view name));
std::string_view xmlWalkRest(const XmlWalk& walk);
