// The elements of a description as one rule set sees them: those of the text
// itself and, in their place, those inside a `regel` element of that rule set's
// id, however deeply such elements nest (to a depth no real description comes
// near).
#pragma once
#include <functional>
#include <string>

#include "xml_reader.h"

// Calls visit for every element of text in document order, descending into the
// `regel` elements whose id is ruleId instead of visiting them.
void walkRuleSet(const std::string& text, const std::string& ruleId,
                 const std::function<void(XmlElement&)>& visit);
