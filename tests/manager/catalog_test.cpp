/*
 * Tests the catalog: the sort key made from a patience name, the sorts of entries and of strings,
 * reading one entry from a parsed description root, the scan of the descriptions folder and the
 * per-user lists. The scan fills manager.installedEntries and makes a statistics file for each
 * listed patience. readInactiveList then sets each entry's inactive flag, and buildPlayList copies
 * the entries that are not inactive into manager.playEntries. The fixtures build on ManagerTest
 * and its file helpers.
 */
#include "catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manager_fixture.h"

namespace {

// The key lowercases the name, drops one leading article followed by a blank, and spells ö, ä, ü
// and ß with two letters. So "Die die Spinne" loses only its first word and becomes "die spinne",
// while "Das" keeps its word because no blank follows it.
TEST(SortKey, ReadsNamesAsAGermanReaderSortsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"Die Spinne", "spinne"},
        {"Der K\xC3\xB6nig", "koenig"},
        {"das Rad", "rad"},
        {"\xC3\x84gyptisch", "aegyptisch"},
        {"Das", "das"},                   // no blank after the article
        {"Die die Spinne", "die spinne"}, // the article goes once
        {"Zw\xC3\xB6lf", "zwoelf"},
        {"Stra\xC3\x9F"
         "e \xC3\x9C"
         "ber",
         "strasse ueber"},
        {"KLONDIKE", "klondike"},
        {"", ""},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(makeSortKey(name), key) << name;
}

TEST(SortCatalog, OrdersByKeyAndLeavesAnEmptyListAlone) {
    std::vector<CatalogEntry> list;
    // Sorting an empty list over the range up to wholeListLast must leave it empty and untouched.
    sortCatalog(list, 0, wholeListLast);
    EXPECT_TRUE(list.empty());
    for (const char* name :
         {"Zw\xC3\xB6lf", "Zwo", "Die Spinne", "Der K\xC3\xB6nig", "das Rad", "Acht", "zehn"}) {
        CatalogEntry entry;
        entry.fileName = name;
        entry.sortKey = makeSortKey(name);
        list.push_back(entry);
    }
    sortCatalog(list, 0, wholeListLast);
    std::vector<std::string> order;
    for (const auto& entry : list) order.push_back(entry.sortKey);
    // Entries are ordered by key, not by name: "Der König" sorts as "koenig" before "das Rad" as
    // "rad", and "zwo" comes before "zwoelf" because it is a prefix of it.
    EXPECT_EQ(order, (std::vector<std::string>{"acht", "koenig", "rad", "spinne", "zehn", "zwo", "zwoelf"}));
}

TEST(SortStrings, IgnoresTheCaseOfTheLettersAToZ) {
    std::vector<std::string> sets = {"48blau", "40standard", "48Standard", "40Blau", "56klassisch"};
    // Only the case of the letters is ignored, so "40Blau" precedes "40standard" because b comes
    // before s, and "48blau" precedes "48Standard".
    sortStrings(sets, 0, wholeListLast);
    EXPECT_EQ(sets,
              (std::vector<std::string>{"40Blau", "40standard", "48blau", "48Standard", "56klassisch"}));
}

class CatalogTest : public ManagerTest {
  protected:
    // Parses the text as a standalone root, with no file behind it, and reads the catalog entry
    // from that root.
    CatalogEntry entryOf(const std::string& text) {
        XmlElement root = parseXmlElement(text, nullptr);
        return readCatalogEntry(root);
    }
};

TEST_F(CatalogTest, ReadsTheTopLevelElementsWhereverTheyStand) {
    CatalogEntry entry =
        entryOf(description("Der K\xC3\xB6nig", "  <bemerkung>x</bemerkung>\n"
                                                "  <anleitung>Lege \xC3\xBC"
                                                "ber</anleitung>\n"
                                                "  <levelmax>4</levelmax>\n"
                                                "  <regel id=\"x\"><version>9</version></regel>\n"
                                                "  <programm>160811.5</programm>\n"
                                                "  <version>3</version>\n"
                                                "  <regelwerk><regel id=\"a\">Eine</regel>"
                                                "<kommentar/><regel id=\"b\">Zw\xC3\xB6"
                                                "lf</regel>"
                                                "</regelwerk>\n"));
    // The display name and the instructions hold ö and ü as the single bytes 0x94 and 0x81, while
    // the title holds ö as 0xF6.
    EXPECT_EQ(entry.displayName, "Der K\x94nig");
    EXPECT_EQ(entry.titleName, "Der K\xF6nig");
    EXPECT_EQ(entry.sortKey, "koenig");
    EXPECT_EQ(entry.instructions, "Lege \x81"
                                  "ber");
    EXPECT_EQ(entry.levelMax, 4);
    // 160811.5 lies halfway between 160811 and 160812, so it goes to the even neighbour, 160812.
    EXPECT_EQ(entry.requiredBuild, 160812); // rounded, halves to even
    EXPECT_EQ(entry.descriptionVersion, 3); // the one inside the wrapper `regel` is not looked at
    // The kommentar element between the two rules is not counted, and rule sets are numbered from
    // 1.
    ASSERT_EQ(entry.ruleSetCount, 2);
    EXPECT_EQ(entry.ruleIds[1], "a");
    EXPECT_EQ(entry.ruleTexts[2], "Zw\xC3\xB6lf"); // rule texts stay UTF-8
    EXPECT_EQ(entry.fileName, "");
}

TEST_F(CatalogTest, WithoutRuleSetsThereIsOne) {
    CatalogEntry entry = entryOf(description("Golf", "<version>1</version>"));
    // With no regelwerk there is still one rule set, and its id is empty.
    EXPECT_EQ(entry.ruleSetCount, 1);
    EXPECT_EQ(entry.ruleIds[1], "");
    // A root without a name attribute leaves the display name empty, but its version is still
    // read.
    CatalogEntry nameless = entryOf("<spiel><version>2</version></spiel>");
    EXPECT_EQ(nameless.displayName, "");
    EXPECT_EQ(nameless.descriptionVersion, 2);
}

TEST_F(CatalogTest, MoreThanNineRuleSetsKeepTheFirstNine) {
    std::string first, second;
    // Puts rules r1 to r5 in the first regelwerk and r6 to r12 in the second.
    for (int i = 1; i <= 12; ++i)
        (i <= 5 ? first : second) +=
            "<regel id=\"r" + std::to_string(i) + "\">" + std::to_string(i) + "</regel>";
    // A second regelwerk counts on after the first.
    CatalogEntry entry = entryOf(
        description("Viele", "<regelwerk>" + first + "</regelwerk><regelwerk>" + second + "</regelwerk>"));
    // Counting goes on across both groups and stops at nine, so r9 is the fourth rule of the
    // second group and r10 to r12 are dropped.
    EXPECT_EQ(entry.ruleSetCount, 9);
    EXPECT_EQ(entry.ruleIds[9], "r9");
    EXPECT_EQ(entry.ruleTexts[9], "9");
}

TEST_F(CatalogTest, ScanListsOnlyDescriptionsWhoseRootIsSpiel) {
    // Only these two are listed. anders has the root patience, leer is empty, notiz has the wrong
    // extension, the dot file is hidden, ordner.xml is a folder, and riesig is longer than
    // maxDescriptionBytes once its wrapper is added.
    writeFile("spiele/spinne.xml", description("Die Spinne", "<version>1</version>"));
    writeFile(
        "spiele/adler.xml",
        description("Adler", "<regelwerk><regel id=\"1\">a</regel><regel id=\"2\">b</regel></regelwerk>"));
    writeFile("spiele/anders.xml", "<?xml version=\"1.0\"?>\n<patience name=\"Anders\"></patience>\n");
    writeFile("spiele/leer.xml", "");
    writeFile("spiele/notiz.txt", description("Notiz", ""));
    writeFile("spiele/.versteckt.xml", description("Versteckt", ""));
    std::filesystem::create_directories(folder / "spiele" / "ordner.xml");
    writeFile("spiele/riesig.xml", description("Riesig", std::string(maxDescriptionBytes, ' ')));
    // Statistics files go under benutzer/<user>, so that folder must exist before the scan.
    manager.userName = "anna";
    std::filesystem::create_directories(folder / "benutzer" / "anna");
    scanCatalog();
    ASSERT_EQ(manager.installedEntries.size(), 2u);
    // The installed list comes out sorted, so adler precedes spinne.
    EXPECT_EQ(manager.installedEntries[0].fileName, "adler");
    EXPECT_EQ(manager.installedEntries[1].fileName, "spinne");
    // Each listed patience got its zeroed statistics file.
    EXPECT_TRUE(exists("benutzer/anna/adler.stat"));
    EXPECT_TRUE(exists("benutzer/anna/spinne.stat"));
    EXPECT_FALSE(exists("benutzer/anna/anders.stat"));
}

// A file name that would read as an engine option, a hidden file, a folder
// part, a drive or a control byte is no patience name: only the plain one is
// listed, and no statistics file is made for the others anywhere.
TEST_F(CatalogTest, TheScanListsOnlyPlainNames) {
    manager.userName = "anna";
    std::filesystem::create_directories(folder / "benutzer" / "anna");
    std::filesystem::create_directories(folder / "spiele" / "a");
    for (const char* name : {"-v", "-h", "..", ".x", "a\\..\\..\\evil", "c:d", "tab\x01name", "plain"})
        writeFile(std::string("spiele/") + name + ".xml", description(name, ""));
    scanCatalog();
    ASSERT_EQ(manager.installedEntries.size(), 1u);
    EXPECT_EQ(manager.installedEntries[0].fileName, "plain");
    std::vector<std::string> made;
    // Searches the whole test folder, not only the user's folder, so a statistics file written
    // anywhere else would show up here.
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        if (item.path().extension() == ".stat")
            made.push_back(std::filesystem::relative(item.path(), folder));
    EXPECT_EQ(made, std::vector<std::string>{"benutzer/anna/plain.stat"});
}

TEST_F(CatalogTest, AnEmptyFolderGivesAnEmptyCatalog) {
    // With no descriptions in the folder, both the installed list and the play list stay empty.
    scanCatalog();
    buildPlayList();
    EXPECT_TRUE(manager.installedEntries.empty());
    EXPECT_TRUE(manager.playEntries.empty());
}

class InactiveListTest : public CatalogTest {
  protected:
    // Puts three installed entries in place directly, without reading any description, so the list
    // tests control their order.
    void SetUp() override {
        CatalogTest::SetUp();
        manager.userName = "bert";
        for (const char* name : {"adler", "golf", "spinne"}) {
            CatalogEntry entry;
            entry.fileName = name;
            manager.installedEntries.push_back(entry);
        }
    }
};

TEST_F(InactiveListTest, HiddenPatiencesLeaveThePlayListAndUnknownNamesDropOut) {
    // Lines ending in CRLF and in LF are both read, and "weg" names no installed entry.
    writeFile("benutzer/bert/inaktiv", "spinne\r\nweg\r\nadler\n");
    // Golf starts out flagged, which shows that reading clears every flag before it sets the
    // listed ones.
    manager.installedEntries[1].inactive = -1; // flags are read anew
    readInactiveList();
    EXPECT_EQ(manager.installedEntries[0].inactive, -1);
    EXPECT_EQ(manager.installedEntries[1].inactive, 0);
    EXPECT_EQ(manager.installedEntries[2].inactive, -1);
    buildPlayList();
    ASSERT_EQ(manager.playEntries.size(), 1u);
    EXPECT_EQ(manager.playEntries[0].fileName, "golf");
    writeInactiveList();
    // The list is written back in the order of the installed entries with CRLF endings, and the
    // unknown "weg" is not kept.
    EXPECT_EQ(readFile("benutzer/bert/inaktiv"), "adler\r\nspinne\r\n");
}

TEST_F(InactiveListTest, AMissingListHidesNothing) {
    // A flag set beforehand must be cleared even though the list file is missing.
    manager.installedEntries[0].inactive = -1;
    readInactiveList();
    for (const auto& entry : manager.installedEntries) EXPECT_EQ(entry.inactive, 0);
    writeInactiveList(); // the user's folder is missing: nothing is written, nothing fails
    EXPECT_FALSE(exists("benutzer/bert/inaktiv"));
}

TEST_F(InactiveListTest, TheAverageCacheFillsTheNamedEntries) {
    // The number before the tab is rounded: 12.5 gives 12 and 31.7 gives 32. Lines without a tab
    // and unknown names are skipped, so golf stays at 0.
    writeFile("spiele/schnitt", "12.5\tadler\r\n31.7\tspinne\nohne tab\n7\tunbekannt\n");
    readAverageCache();
    EXPECT_EQ(manager.installedEntries[0].overallAverage, 12);
    EXPECT_EQ(manager.installedEntries[1].overallAverage, 0);
    EXPECT_EQ(manager.installedEntries[2].overallAverage, 32);
}

// Beyond the bound the rest of the file is ignored: what stands before it
// counts, and a file of nothing but line ends costs no more than its bound.
TEST_F(InactiveListTest, TheListAndTheCacheAreReadUpToTheirBound) {
    // A run of exactly maxLineFileBytes line ends puts each file's last line past the bound.
    const std::string lineEnds(maxLineFileBytes, '\n');
    writeFile("benutzer/bert/inaktiv", "golf\r\n" + lineEnds + "adler\r\n");
    writeFile("spiele/schnitt", "12\tadler\r\n" + lineEnds + "31\tspinne\r\n");
    readInactiveList();
    readAverageCache();
    // Adler's name lies past the bound and is ignored, while golf's name before it counts.
    EXPECT_EQ(manager.installedEntries[0].inactive, 0);
    EXPECT_EQ(manager.installedEntries[1].inactive, -1);
    EXPECT_EQ(manager.installedEntries[0].overallAverage, 12);
    EXPECT_EQ(manager.installedEntries[2].overallAverage, 0);
}

TEST_F(InactiveListTest, APlayListCopySharesItsEntrysStatistics) {
    buildPlayList();
    // The play copy points to the same statistics as its installed entry, so a write through
    // either one is seen through the other, and rebuilding the play list keeps that link.
    manager.playEntries[2].statistics->wins[1] = 5;
    EXPECT_EQ(manager.installedEntries[2].statistics->wins[1], 5);
    buildPlayList();
    EXPECT_EQ(manager.playEntries[2].statistics->wins[1], 5);
}

} // namespace
