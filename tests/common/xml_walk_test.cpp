// The sibling walk, over its own copy or over the caller's text, must read every
// text exactly as the element-by-element reader does: same fields for every
// element, same rest after it, children too.
#include "xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool onlyAb(std::string_view name) {
    return name == "ab";
}

// Walks text both ways, compares each step, and returns the tag names met
// (children in brackets after their parent). A third walk looks into the "ab"
// elements only: it must step alike and give the others by their names alone.
std::string walkBothWays(const std::string& text, int depth = 0) {
    std::string visited;
    std::string plainRest = text;
    XmlWalk walk = startXmlWalk(text);
    XmlWalk borrowed = borrowXmlWalk(text); // over the caller's text, not a copy
    XmlWalk choosing = borrowXmlWalk(text);
    for (int step = 0; step < 200; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " of \"" + text + "\"");
        XmlElement plain = parseXmlElement(plainRest, nullptr);
        XmlElement walked = nextXmlElement(walk);
        XmlElement lent = nextXmlElement(borrowed);
        XmlElement chosen = nextXmlElement(choosing, onlyAb);
        EXPECT_EQ(chosen.tagName, walked.tagName);
        EXPECT_EQ(chosen.error, walked.error);
        EXPECT_EQ(xmlWalkRest(choosing), xmlWalkRest(walk));
        if (walked.tagName == "ab" || !walked.error.empty()) {
            EXPECT_EQ(chosen.attributes, walked.attributes);
            EXPECT_EQ(chosen.content, walked.content);
            EXPECT_EQ(chosen.textBefore, walked.textBefore);
        }
        EXPECT_EQ(lent.tagName, walked.tagName);
        EXPECT_EQ(lent.attributes, walked.attributes);
        EXPECT_EQ(lent.content, walked.content);
        EXPECT_EQ(lent.textBefore, walked.textBefore);
        EXPECT_EQ(lent.error, walked.error);
        EXPECT_EQ(xmlWalkRest(borrowed), xmlWalkRest(walk));
        EXPECT_EQ(walked.tagName, plain.tagName);
        EXPECT_EQ(walked.attributes, plain.attributes);
        EXPECT_EQ(walked.content, plain.content);
        EXPECT_EQ(walked.textBefore, plain.textBefore);
        EXPECT_EQ(walked.error, plain.error);
        EXPECT_EQ(walked.rest, "");
        EXPECT_EQ(std::string(xmlWalkRest(walk)), plain.rest);
        if (!visited.empty()) visited += " ";
        visited += plain.tagName.empty() ? "-" : plain.tagName;
        if (!plain.content.empty() && depth < 4)
            visited += "[" + walkBothWays(plain.content, depth + 1) + "]";
        if (plain.rest.empty()) break;
        plainRest = plain.rest;
    }
    return visited;
}

struct WalkCase {
    const char* text;
    const char* visited; // tag names, "-" for a step that found no element
};

const WalkCase walkCases[] = {
    {"", "-"},
    {"only text", "-"},
    {"  before <ab x='1'/>  after  ", "ab -"},
    {"<ab>1</ab><cd>2</cd> <ef/>", "ab[-] cd[-] ef"},
    {"<ab>  padded  </ab>", "ab[-]"},
    {"<ab\tx='1'>c</ab><cd y=\"2\" />", "ab[-] cd"},
    // Cutting happens anywhere in the rest, also far behind the element read.
    {"<?xml version='1.0'?><ab/><cd/>", "ab cd"},
    {"<ab/><?pi x?><cd/><?pi y?>tail", "ab cd -"},
    {"<!DOCTYPE spiel><ab/><!DOCTYPE x>", "ab"},
    {"<ab/>x<!-- c -->y<cd>1<!-- inner -->2</cd>", "ab cd[-]"},
    // Cutting the comment forms a new "<?", which only the next step cuts.
    {"<ab/><<!-- c -->?x?><cd/>", "ab cd"},
    {"<ab/><!DOCTYPE <?x?>y><cd/>", "ab cd"},
    // A cut that forms a marker of its own kind is cut again at once.
    {"<<?a?>?b?><ab/><<!-- c -->!-- d --><cd/>", "ab cd"},
    {"<ab>x<<!---->!-<!---->- y -->z</ab>", "ab[-]"},
    // Unclosed constructs spoil the whole step.
    {"<ab/><?x", "-"},
    {"<ab/><!DOCTYPE x", "-"},
    {"<ab/><cd/><!-- open", "-"},
    {"<?x?><!-- c -->", "-"},
    // Refused and broken tags.
    {"<ab/><>", "ab -"},
    {"<ab/>< x>", "ab -"},
    {"<a>x</a>", "-"},
    {"<ab/ x>y</ab>", "ab[-]"},
    {"<ab x='1'", "ab"},
    {"<ab x='1'>never closed", "ab"},
    {"<ab/><cd>open</dc>", "ab cd"},
    {"<ab>x</ab ><ef/>", "ab"},
    {"<ab", "ab"},
    {"<ab/", "ab"},
    // Nested elements of the same name, self-closing ones and longer names.
    {"<ab><ab>x</ab><ab/><abc>y</abc></ab>mid<ab>z</ab>", "ab[ab[-] ab abc[-]] ab[-]"},
    {"<ab><ab><ab>deep</ab></ab></ab><ab/>", "ab[ab[ab[-]]] ab"},
    {"<ab><ab x='/'>y</ab></ab>", "ab[ab[-]]"},
    {"<ab><ab>unclosed</ab>", "ab"},
    {"<ab/>\r\n<cd/>\r\n", "ab cd -"},
    {"<spiel name=\"x\"><feld id='a'><max>3</max></feld></spiel>", "spiel[feld[max[-]]]"},
};

class XmlWalkMatchesReader : public ::testing::TestWithParam<WalkCase> {};

TEST_P(XmlWalkMatchesReader, OnEveryElementAndRest) {
    EXPECT_EQ(walkBothWays(GetParam().text), GetParam().visited);
}

INSTANTIATE_TEST_SUITE_P(Texts, XmlWalkMatchesReader, ::testing::ValuesIn(walkCases));

// A walk that has fallen back on its reader's rest keeps reading in place.
TEST(XmlWalk, ContinuesInPlaceAfterTheCuts) {
    XmlWalk walk = startXmlWalk("<!-- c --><ab/><cd/><ef/>");
    EXPECT_TRUE(walk.cutsPending);
    EXPECT_EQ(nextXmlElement(walk).tagName, "ab");
    EXPECT_FALSE(walk.cutsPending);
    EXPECT_EQ(xmlWalkRest(walk), "<cd/><ef/>");
    EXPECT_EQ(nextXmlElement(walk).tagName, "cd");
    EXPECT_EQ(walk.offset, 5u);
    EXPECT_EQ(nextXmlElement(walk).tagName, "ef");
    EXPECT_TRUE(xmlWalkRest(walk).empty());
    EXPECT_EQ(nextXmlElement(walk).tagName, "");
}

} // namespace
