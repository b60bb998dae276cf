// The manager's readings of a description on arbitrary text: the catalog's
// entry, the details view's table size, layout and miniature. They must never
// crash, overflow or draw outside the screen's arithmetic, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalog.h"
#include "details.h"
#include "manager_state.h"
#include "memory_backend.h"
#include "screen.h"
#include "xml_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::memory::loadScript("1000000000000 key x\n");
    plat::openScreen(800, 600, 37);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetManagerState();
    XmlElement root = parseXmlElement(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    CatalogEntry entry = readCatalogEntry(root);
    if (entry.ruleSetCount < 1 || entry.ruleSetCount > maxRuleSets) __builtin_trap();
    // Every rule set's layout, as the details view's rule set button walks them.
    for (int32_t k = 1; k <= entry.ruleSetCount; ++k) {
        entry.statistics->currentRuleSet = k;
        PreviewLayout layout;
        std::vector<PreviewPile> templates;
        readTableSize(getXmlAttribute(root, "fenster"), layout);
        readPreviewLayout(entry, layout, root.content, templates);
        if (layout.previewPileCount > maxPreviewPiles) __builtin_trap();
        drawMiniature(layout);
    }
    breakInstructions(entry.instructions);
    return 0;
}
