// The rule interpreter, not written yet; it fires nothing until it lands.
#include "rules.h"

int32_t runRules(int32_t, CardPosition&, CardPosition&, int32_t) {
    return 0;
}
std::string expandReferences(const std::string& text, int32_t, int32_t) {
    return text;
}
int32_t compareByRelation(int32_t, int32_t, int32_t) {
    return 0;
}
