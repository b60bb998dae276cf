/*
 * Walks a description's elements in order. A matching regel is entered in its place, while other
 * regel elements go to visit like any other element.
 */
#include "rule_set_walk.h"

namespace {

// Below this depth a matching regel is entered; deeper it is visited instead, which bounds the
// recursion.
constexpr int nestedRuleSetDepth = 16;

void walkRuleSetFrom(const std::string& text, const std::string& ruleId,
                     const std::function<void(XmlElement&)>& visit, int depth) {
    XmlWalk elements = startXmlWalk(text);
    while (!xmlWalkRest(elements).empty()) {
        XmlElement element = nextXmlElement(elements);
        if (element.tagName.empty()) break;
        if (element.tagName == "regel" && depth < nestedRuleSetDepth &&
            getXmlAttribute(element, "id") == ruleId)
            walkRuleSetFrom(element.content, ruleId, visit, depth + 1);
        else
            visit(element);
    }
}

} // namespace

void walkRuleSet(const std::string& text, const std::string& ruleId,
                 const std::function<void(XmlElement&)>& visit) {
    walkRuleSetFrom(text, ruleId, visit, 0);
}
