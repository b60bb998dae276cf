/*
 * Checks readEngineRevision against a tolvern shell script in the test folder that prints fixed
 * text. Per the cases, leading spaces and trailing text around the decimal number are accepted, a
 * value above the int32 range still reads as unsigned, and empty, non-numeric or negative output,
 * like a missing program, gives 0.
 */
#include <gtest/gtest.h>

#include "manager_fixture.h"
#include "manager_main.h"

namespace {

class StartUpTest : public ManagerTest {
  protected:
    void engineSays(const std::string& output) {
        // The doubled backslashes in the cases reach printf as \r and \n, which it turns into the
        // line endings.
        writeFile("tolvern", "#!/bin/sh\nprintf '" + output + "'\n");
        std::filesystem::permissions(folder / "tolvern", std::filesystem::perms::owner_all);
        std::filesystem::current_path(folder);
    }
};

TEST_F(StartUpTest, TheEnginesRevisionIsTheNumberItPrints) {
    const std::pair<const char*, uint32_t> cases[] = {{"537031724\\r\\n", 0x2002742C},
                                                      {"  537031724, spaeter\\r\\n", 0x2002742C},
                                                      {"4026531840\\n", 0xF0000000},
                                                      {"", 0},
                                                      {"kaputt\\r\\n", 0},
                                                      {"-5\\r\\n", 0}};
    for (const auto& [output, revision] : cases) {
        engineSays(output);
        EXPECT_EQ(readEngineRevision(), revision) << output;
    }
    std::filesystem::remove(folder / "tolvern");
    EXPECT_EQ(readEngineRevision(), 0u);
}

} // namespace
