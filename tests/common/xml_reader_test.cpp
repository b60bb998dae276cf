/*
 * Checks the XML reader in its two modes: text mode, where parseXmlElement gets a string and a
 * null file, and file mode, where it reads from an XmlFile opened by openXmlFile or openXmlBytes
 * and ignores the string. Each call finds the first element and returns its name, its raw
 * attribute text, its content, the text before it and the rest after it, with an error message for
 * broken input. Siblings are read by parsing the rest again and children by parsing the content;
 * getXmlAttribute picks one value out of the attribute text, and dumpXmlTree prints a tree to
 * standard error.
 */
#include "xml_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The fields of an XmlElement that the tests compare, in the order the tables list them.
struct Expected {
    std::string tagName;
    std::string attributes;
    std::string content;
    std::string textBefore;
    std::string rest;
    std::string error;
};

// Non-fatal checks, so every mismatching field of an element is reported, not just the first.
void expectElement(const XmlElement& e, const Expected& x) {
    EXPECT_EQ(e.tagName, x.tagName);
    EXPECT_EQ(e.attributes, x.attributes);
    EXPECT_EQ(e.content, x.content);
    EXPECT_EQ(e.textBefore, x.textBefore);
    EXPECT_EQ(e.rest, x.rest);
    EXPECT_EQ(e.error, x.error);
}

struct TextCase {
    const char* input;
    Expected expected;
};

// Names need at least two characters and must follow the "<" directly; contents lose surrounding
// blanks but not tabs; comments, processing instructions and DOCTYPE declarations ahead of the
// element are skipped; an error still leaves the fields found so far.
const TextCase textCases[] = {
    {"", {"", "", "", "", "", ""}},
    {"abc", {"", "", "", "abc ", "", ""}},
    {"<a>x</a>", {"", "", "", "", "", "Unerlaubte Spitzklammer '<'"}},
    {"text <> mehr", {"", "", "", "text ", "", "Unerlaubte Spitzklammer '<'"}},
    {"< ab>", {"", "", "", "", "", "Unerlaubte Spitzklammer '<'"}},
    {"<ab>x</ab>", {"ab", "", "x", "", "", ""}},
    {"<ab/>", {"ab", "", "", "", "", ""}},
    {"<ab />", {"ab", "", "", "", "", ""}},
    {"<ab x='1'/>", {"ab", " x='1'", "", "", "", ""}},
    {"<ab/ x>y</ab>", {"ab", " x", "y", "", "", ""}},
    {"<ab><ab>1</ab><ab/>2</ab>3", {"ab", "", "<ab>1</ab><ab/>2", "", "3", ""}},
    {"<ab>  x  </ab>", {"ab", "", "x", "", "", ""}},
    {"<ab>  \tx  </ab>", {"ab", "", "\tx", "", "", ""}},
    // A longer name that begins with the element's name is no nested element.
    {"<ab><abc>1</ab>2</ab>", {"ab", "", "<abc>1", "", "2</ab>", ""}},
    // A tab after the name does not make a nested start tag either.
    {"<ab><ab\tq>1</ab>2</ab>", {"ab", "", "<ab\tq>1", "", "2</ab>", ""}},
    {"<ab><ab>deep<ab>deeper</ab></ab></ab>tail", {"ab", "", "<ab>deep<ab>deeper</ab></ab>", "", "tail", ""}},
    {"  vorher  <spiel\tid='1' >inhalt</spiel>  danach",
     {"spiel", "\tid='1'", "inhalt", "vorher", "  danach", ""}},
    {"<!-- a <b> --><ab>x</ab>", {"ab", "", "x", "", "", ""}},
    {"<!-- a <b> <ab>x</ab>", {"", "", "", "", "", "Nicht geschlossener Kommentar"}},
    {"<?xml version='1.0'?><ab/>", {"ab", "", "", "", "", ""}},
    {"<?xml version='1.0'<ab/>", {"", "", "", "", "", "Nicht geschlossene Verarbeitungsanweisung"}},
    {"<!DOCTYPE spiel><ab/>", {"ab", "", "", "", "", ""}},
    {"<!DOCTYPE spiel", {"", "", "", "", "", "Nicht geschlossene Deklaration"}},
    // Only the capital form is a declaration; this one is read as an element.
    {"<!doctype x><ab/>", {"!doctype", " x", "", "", "", "Fehlendes End-Tag"}},
    {"a <ab x='1'", {"ab", " x='1' ", "", "a ", "", "Fehlende Spitzklammer '>'"}},
    {" a <ab x='1'>kein Ende", {"ab", " x='1'", "", " a ", "", "Fehlendes End-Tag"}},
    {"<ab>1<ab>2</ab>", {"ab", "", "", "", "", "Fehlendes End-Tag"}},
    {"<ab>1<ab x='>'</ab>", {"ab", "", "", "", "", "Fehlendes End-Tag"}},
    // A ">" inside a quoted value ends the start tag.
    {"<ab x='a>b'>c</ab>", {"ab", " x='a", "b'>c", "", "", ""}},
    {"<ab>x</ab><cd/>", {"ab", "", "x", "", "<cd/>", ""}},
};

TEST(XmlReaderText, TableOfCases) {
    for (const TextCase& c : textCases) {
        SCOPED_TRACE(c.input);
        // The null file selects text mode.
        expectElement(parseXmlElement(c.input, nullptr), c.expected);
    }
}

TEST(XmlReaderText, SiblingsAreReadFromTheRest) {
    // Text between siblings shows up trimmed as textBefore of the element that follows it.
    XmlElement e = parseXmlElement("<aa/> eins <bb>2</bb> zwei <cc x=\"3\"/>", nullptr);
    std::vector<std::string> names;
    std::vector<std::string> before;
    while (true) {
        names.push_back(e.tagName);
        before.push_back(e.textBefore);
        // An empty rest ends the walk; the last element is reached without a further call.
        if (e.rest.empty()) break;
        e = parseXmlElement(e.rest, nullptr);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"aa", "bb", "cc"}));
    EXPECT_EQ(before, (std::vector<std::string>{"", "eins", "zwei"}));
}

TEST(XmlReaderText, FindXmlClosingWithoutName) {
    // With an empty name no nesting is tracked: content is everything before the first marker and
    // rest everything behind it.
    XmlElement r = findXmlClosing("a<b>c-->d", "-->", nullptr, "");
    EXPECT_EQ(r.content, "a<b>c");
    EXPECT_EQ(r.rest, "d");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(findXmlClosing("abc", "-->", nullptr, "").error, "gesuchten String nicht gefunden");
    // A nested start tag whose ">" never comes.
    EXPECT_EQ(findXmlClosing("<ab </ab>", "</ab>", nullptr, "ab").error, "gesuchten String nicht gefunden");
}

TEST(XmlReaderText, DeepNestingDoesNotExhaustTheStack) {
    // Builds 100000 nested ab elements and checks that the reader copes with nesting this deep.
    std::string text;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) text += "<ab>";
    for (int i = 0; i < depth; ++i) text += "</ab>";
    XmlElement e = parseXmlElement(text + "z", nullptr);
    EXPECT_EQ(e.tagName, "ab");
    // The content is the 99999 inner pairs, each "<ab>" plus "</ab>", 4 + 5 = 9 characters.
    EXPECT_EQ(e.content.size(), static_cast<size_t>(depth - 1) * 9);
    EXPECT_EQ(e.rest, "z");
}

struct AttributeCase {
    const char* attributes;
    const char* name;
    const char* value;
    const char* error;
};

// Names match regardless of letter case while values are returned as written; an unquoted value
// counts as missing, an unclosed quote has its own error.
const AttributeCase attributeCases[] = {
    {" ID='5'", "id", "5", ""},
    {" id=5", "id", "", "Fehlendes Attribut"},
    {" id='5", "id", "", "Fehlendes Anfuehrungszeichen zum Attribut-Ende"},
    {" id=\"5", "id", "", "Fehlendes Anfuehrungszeichen zum Attribut-Ende"},
    {" name=\"Grosse Probe\" id=\"7\"", "ID", "7", ""},
    {" Farbe='RoT'", "farbe", "RoT", ""},
    // The single-quote form needs no blank in front of the name.
    {" xid='9'", "id", "9", ""},
    {" xid=\"9\"", "id", "", "Fehlendes Attribut"},
    // Only the single-quote form is found after a tab.
    {"\tid=\"1\"", "id", "", "Fehlendes Attribut"},
    {"\tid='1'", "id", "1", ""},
    {" id = '1'", "id", "", "Fehlendes Attribut"},
    // The double-quote form wants a blank in front, even at the very start.
    {"id=\"1\"", "id", "", "Fehlendes Attribut"},
    {"id=\"1\" id=\"2\"", "id", "2", ""},
    {" id=\"1\"", " id", "", "Fehlendes Attribut"},
    // A value that holds name=" is searched like any other text.
    {" text=\"a id=\" id=\"2\"", "id", " id=", ""},
    // The double-quote form is tried first.
    {" id='1' id=\"2\"", "id", "2", ""},
    {" leer=''", "leer", "", ""},
};

TEST(XmlReaderAttributes, TableOfCases) {
    for (const AttributeCase& c : attributeCases) {
        SCOPED_TRACE(std::string(c.attributes) + " / " + c.name);
        // A fresh element per case, so the error checked afterwards can only come from this
        // lookup.
        XmlElement e;
        e.attributes = c.attributes;
        EXPECT_EQ(getXmlAttribute(e, c.name), c.value);
        EXPECT_EQ(e.error, c.error);
    }
}

TEST(XmlReaderAttributes, SuccessLeavesAnEarlierErrorAlone) {
    XmlElement e;
    e.attributes = " a='1'";
    e.error = "Fehlendes Attribut";
    // getXmlAttribute sets the error only when it fails; it never clears an earlier one.
    EXPECT_EQ(getXmlAttribute(e, "a"), "1");
    EXPECT_EQ(e.error, "Fehlendes Attribut");
}

class XmlReaderFile : public ::testing::Test {
  protected:
    // A file in the temporary directory, named after the random seed and the test, so each test
    // gets its own file; TearDown removes it.
    std::string path =
        (std::filesystem::temp_directory_path() /
         ("xml_reader_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".xml"))
            .string();
    void TearDown() override { std::remove(path.c_str()); }
    void write(const std::string& bytes) {
        // Binary mode keeps LF and CR LF line ends exactly as the cases spell them.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
};

struct FileCase {
    const char* bytes;
    Expected expected;
};

// In file mode the content joins its lines without a separator, a start tag over two lines gets
// one blank at the join, and the rest is the line after the end tag.
const FileCase fileCases[] = {
    // Lines of a content are joined without a separator.
    {"<ab>1\n2</ab>\n", {"ab", "", "12", "", "", ""}},
    {"<ab>1\r\n2</ab>\r\n", {"ab", "", "12", "", "", ""}},
    // A start tag over two lines: the join adds one blank.
    {"<feld id='a'\n x='1'>k</feld>", {"feld", " id='a'  x='1'", "k", "", "", ""}},
    {"<?xml version=\"1.0\"?>\r\n<spiel>\r\nx</spiel>\r\n", {"spiel", "", "x", "", "", ""}},
    {"<?xml version=\"1.0\"?>\n<!DOCTYPE spiel>\n<!-- c -->\n<spiel/>\n", {"spiel", "", "", "", "", ""}},
    // The end tag ends its line: the rest is the following line.
    {"<ab>x</ab>\nnext line\nlast\n", {"ab", "", "x", "", "next line", ""}},
    {"<ab/>\n<cd/>\n", {"ab", "", "", "", "<cd/>", ""}},
    {"vorher\n\n<ab>x</ab>", {"ab", "", "x", "vorher", "", ""}},
    {"nur Text\nzwei\n", {"", "", "", "nur Text zwei ", "", ""}},
    {"<ab>\n<ab>1</ab>\n</ab>\n", {"ab", "", "<ab>1</ab>", "", "", ""}},
    {"<ab>\n<ab\n x='1'/>2</ab>", {"ab", "", "<ab x='1'/>2", "", "", ""}},
    {"<ab>1\n2\n", {"ab", "", "", "", "", "Fehlendes End-Tag"}},
    {"<ab x='1'\n", {"ab", " x='1' ", "", "", "", "Fehlende Spitzklammer '>'"}},
    {"<!-- offen\nimmer noch\n", {"", "", "", "", "", "Nicht geschlossener Kommentar"}},
    // A comment over two lines is cut before the element search.
    {"<!-- eins\nzwei --><ab/>", {"ab", "", "", "", "", ""}},
    // The search in a grown text starts at the last character it had before, so
    // an end tag is found across a line end only when the line ends in its "<".
    {"<ab>x</a\nb>", {"ab", "", "", "", "", "Fehlendes End-Tag"}},
    {"<ab>x<\n/ab>", {"ab", "", "x", "", "", ""}},
    // A nested element searches its end tag from its own start, even when the
    // search of the outer one restarted behind it in a grown text.
    {"<ab>\n<ab>x</a\nb>y</ab>", {"ab", "", "<ab>x</ab>y", "", "", ""}},
    {"", {"", "", "", "", "", ""}},
};

TEST_F(XmlReaderFile, TableOfCases) {
    // Each case is read twice, from the file and from the same bytes in memory, and both must give
    // the expected fields.
    for (const FileCase& c : fileCases) {
        SCOPED_TRACE(c.bytes);
        write(c.bytes);
        XmlFile* file = openXmlFile(path);
        // Even the empty case opens; only a missing file gives no handle.
        ASSERT_NE(file, nullptr);
        // File mode ignores the text argument.
        expectElement(parseXmlElement("<zz>ignored</zz>", file), c.expected);
        closeXmlFile(file);
        // The same bytes read beforehand are served as the file serves them.
        XmlFile* read = openXmlBytes(c.bytes);
        expectElement(parseXmlElement("", read), c.expected);
        closeXmlFile(read);
    }
}

TEST_F(XmlReaderFile, BytesLargerThanAReadBlockAreServedWhole) {
    // Two lines of 40000 characters, whose content must come back joined as 80000 characters from
    // both sources.
    const std::string line(40000, 'x');
    const std::string bytes = "<spiel name='a'>\r\n" + line + "\r\n" + line + "</spiel>\r\nrest";
    write(bytes);
    XmlFile* file = openXmlFile(path);
    ASSERT_NE(file, nullptr);
    const XmlElement fromFile = parseXmlElement("", file);
    closeXmlFile(file);
    XmlFile* read = openXmlBytes(bytes);
    const XmlElement fromBytes = parseXmlElement("", read);
    closeXmlFile(read);
    EXPECT_EQ(fromBytes.content, line + line);
    EXPECT_EQ(fromBytes.content, fromFile.content);
    EXPECT_EQ(fromBytes.rest, fromFile.rest);
    EXPECT_EQ(fromBytes.attributes, fromFile.attributes);
}

TEST_F(XmlReaderFile, MissingFileGivesNoHandle) {
    // A missing file gives nullptr, unlike an empty one, which opens.
    EXPECT_EQ(openXmlFile(path + ".fehlt"), nullptr);
}

// Collects the elements of a content in text mode; a final step that finds no tag, such as
// trailing text, is dropped.
std::vector<XmlElement> children(const std::string& content) {
    std::vector<XmlElement> result;
    XmlElement e = parseXmlElement(content, nullptr);
    while (!e.tagName.empty()) {
        result.push_back(e);
        if (e.rest.empty()) break;
        e = parseXmlElement(e.rest, nullptr);
    }
    return result;
}

TEST(XmlReaderDescription, FileModeRootThenTextModeWalk) {
    XmlFile* file = openXmlFile(std::string(FIXTURE_DIR) + "/xml/beschreibung.xml");
    ASSERT_NE(file, nullptr);
    // The root is read in file mode; its children are then walked in text mode over its content.
    XmlElement root = parseXmlElement("", file);
    closeXmlFile(file);
    EXPECT_EQ(root.error, "");
    EXPECT_EQ(root.tagName, "spiel");
    EXPECT_EQ(root.textBefore, "");
    EXPECT_EQ(root.rest, "<nachspann/>");
    EXPECT_EQ(getXmlAttribute(root, "name"), "Kleine Probe");
    EXPECT_EQ(getXmlAttribute(root, "version"), "2");

    std::vector<XmlElement> kids = children(root.content);
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids[0].tagName, "regelwerk");
    EXPECT_EQ(getXmlAttribute(kids[0], "name"), "Standard");
    EXPECT_EQ(kids[1].tagName, "regelwerk");
    // The attribute text keeps every blank between the attributes as written.
    EXPECT_EQ(kids[1].attributes, " id=\"2\"     name=\"Schwer\"");
    EXPECT_EQ(getXmlAttribute(kids[1], "name"), "Schwer");
    EXPECT_EQ(kids[1].content, "Nur einmal geben");
    EXPECT_EQ(kids[2].tagName, "feld");
    EXPECT_EQ(getXmlAttribute(kids[2], "id"), "a");
    EXPECT_EQ(getXmlAttribute(kids[2], "y"), "2");
    std::vector<XmlElement> inner = children(kids[2].content);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(getXmlAttribute(inner[0], "id"), "inner");
    // Reading the first child cut every comment of the root's content.
    EXPECT_EQ(inner[0].rest, "        Karten");
    // Text with no element after it comes back as textBefore with one blank appended.
    EXPECT_EQ(parseXmlElement(inner[0].rest, nullptr).textBefore, "        Karten ");
    EXPECT_EQ(kids[3].tagName, "anleitung");
    EXPECT_EQ(kids[3].content, "Gr\xc3\xb6\xc3\x9f"
                               "e z\xc3\xa4hlt");
    for (XmlElement& kid : kids) EXPECT_EQ(kid.error, "");
}

TEST(XmlReaderDump, PrintsTheTreeWithIndentsToStandardError) {
    ::testing::internal::CaptureStderr();
    // With a start depth of 1 every level is indented by two more blanks; an element without
    // content is printed as a start and end tag pair.
    dumpXmlTree("<ab x='1'>vor<cd/>mitte</ab> zwischen <ef>y</ef>", 1);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "  <ab x='1'>\n"
                   "    vor\n"
                   "    <cd>\n"
                   "    </cd>\n"
                   "    mitte\n"
                   "  </ab>\n"
                   "  zwischen\n"
                   "  zwischen\n"
                   "  <ef>\n"
                   "    y \n"
                   "  </ef>\n");
}

TEST(XmlReaderDump, ReportsTheFirstError) {
    ::testing::internal::CaptureStderr();
    dumpXmlTree("<ab>offen", 1);
    // The first error is printed before the tree, and the element found so far is still shown.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "*** FEHLER: Fehlendes End-Tag ***\n  <ab>\n  </ab>\n");
}

TEST(XmlReaderDump, ReadsAFileAtDepthZero) {
    ::testing::internal::CaptureStderr();
    // Given a file path and depth 0, the root line has no indent and its children get two blanks.
    dumpXmlTree(std::string(FIXTURE_DIR) + "/xml/beschreibung.xml", 0);
    std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.substr(0, out.find('\n')), "<spiel name=\"Kleine Probe\" version='2'>");
    EXPECT_NE(out.find("\n  <regelwerk id=\"1\" name=\"Standard\">\n  </regelwerk>\n"), std::string::npos);
    EXPECT_NE(out.find("\n</spiel>\n<nachspann>\n</nachspann>\n"), std::string::npos);
}

} // namespace
