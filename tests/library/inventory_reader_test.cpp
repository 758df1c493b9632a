/*
 * Reads folders of sensor (.sd) and stylus (.styd) descriptions with read_inventory_folder and
 * checks which files are taken, how their entries are named and which values they carry. The large
 * test uses a shared fixture; the tests on repeated names, depth and folder names write small
 * trees into a ScratchFolder that is deleted afterwards. The functions for prefixes, letter case,
 * colours and a single stylus are called directly for their edge cases.
 */
#include "library/inventory_reader.h"

#include "library_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using library_test::fixture;
using library_test::names_of;
using library_test::ScratchFolder;
using library_test::write_text;

namespace {

// Maps 0..255 to 0..1, so 0xA0 becomes 160 / 255, about 0.627.
LibraryColor rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

} // namespace

TEST(InventoryReader, ReadsTheHandWrittenInventory) {
    const fs::path folder = fixture("InventoryData");
    const ProbeLibrary library = read_inventory_folder(folder);
    EXPECT_TRUE(library.loaded);
    // Broken.sd is not well-formed, TP20.SD has its extension in capitals, Loose.sd lies directly in
    // the inventory folder; Sensors/Shield.sd comes after the Collision folder's body of that name.
    EXPECT_EQ(names_of(library.sensors), (std::vector<std::string>{"Plain Body", "Probe", "Shield", "TP20"}));
    // Both lists stand in name order, and the indexes used below rely on it.
    EXPECT_EQ(names_of(library.styli), (std::vector<std::string>{"Disc", "M2 20", "No ball"}));

    ProbeLibraryItem tp20;
    tp20.name = "TP20";  // "ACME-" removed: the maker matches in another letter case
    tp20.manufacturer = "ACME";
    tp20.type = "Touch trigger";
    tp20.thread = "M2";
    tp20.cylinders = {{6.75f, 0.0f, 10.0f, rgb(0xA0, 0xB0, 0xC0)}, {12.5f, 15.0f, 45.0f, default_part_color}};
    // The cone's attributes run over two lines, and "##" before the colour is accepted.
    tp20.cones = {{6.75f, 12.5f, 10.0f, 15.0f, rgb(0, 0, 255)}};
    // The source keeps the real file name with its prefix, though the entry itself is called just
    // "TP20".
    tp20.source = folder / "Sensors" / "Acme-TP20.sd";
    EXPECT_EQ(library.sensors[3], tp20);

    const ProbeLibraryItem& plain = library.sensors[0];
    EXPECT_EQ(plain.manufacturer, "Other & Co");  // entity decoded
    EXPECT_FALSE(plain.collision);
    ASSERT_EQ(plain.cylinders.size(), 1u);
    // Blanks around a number are allowed; a decimal comma makes it unreadable (0); "#12" is too short.
    EXPECT_EQ(plain.cylinders[0], (LibraryCylinder{7.0f, 0.0f, 0.0f, default_part_color}));

    EXPECT_TRUE(library.sensors[1].collision);
    EXPECT_TRUE(library.sensors[2].collision);
    // The radius and the collision flag together show which of the two Shield files was kept.
    EXPECT_EQ(library.sensors[2].cylinders[0].radius, 20.0f);

    StylusLibraryItem m2;
    m2.name = "M2 20";
    m2.manufacturer = "Acme";
    m2.type = "Straight";
    m2.thread = "M2";
    m2.cylinders = {{0.75f, 1.5f, 20.0f, rgb(0xC0, 0xC0, 0xCC)}};
    m2.cones = {{0.75f, 1.5f, 17.0f, 20.0f, default_part_color}};
    m2.source = folder / "Styli" / "Acme-M2 20.styd";
    m2.ball = StylusBall{1.5f, 0.0f, rgb(0xD9, 0x1A, 0x1A)};
    m2.length = 20.0f;
    m2.diameter = 1.5f;
    m2.diameter2 = 2.0f;
    EXPECT_EQ(library.styli[1], m2);

    // A sphere without radius is still a ball (radius 0); a file without one has none.
    ASSERT_TRUE(library.styli[0].ball);
    // The missing radius does not discard the rest of the sphere: its 4.0 is still read.
    EXPECT_EQ(*library.styli[0].ball, (StylusBall{0.0f, 4.0f, default_part_color}));
    EXPECT_FALSE(library.styli[2].ball);
    EXPECT_EQ(library.styli[2].length, 0.0f);
}

// A folder that does not exist is no error. The loaded flag tells that reading is done, not that
// anything was found.
TEST(InventoryReader, MissingFolderGivesAnEmptyLoadedLibrary) {
    const ProbeLibrary library = read_inventory_folder(fixture("no such folder"));
    EXPECT_TRUE(library.loaded);
    EXPECT_TRUE(library.sensors.empty());
    EXPECT_TRUE(library.styli.empty());
}

TEST(InventoryReader, FirstFileKeepsARepeatedNameAndDeeperFilesAreNotRead) {
    ScratchFolder scratch;
    // Without its prefix this file is called X, just like a/X.sd. It is written first but read
    // second, so the order of the paths decides which one stays, not the order in which the files
    // were made.
    write_text(scratch.path / "b" / "Acme-X.sd", R"(<sensor manufacturer="Acme"><cylinder radius="2"/></sensor>)");
    write_text(scratch.path / "a" / "z.sd", R"(<sensor manufacturer="Other"/>)");
    write_text(scratch.path / "a" / "X.sd", R"(<sensor><cylinder radius="1"/></sensor>)");
    write_text(scratch.path / "a" / "deeper" / "Y.sd", "<sensor/>");
    write_text(scratch.path / "Collision-free" / "Q.sd", "<sensor/>");
    const ProbeLibrary library = read_inventory_folder(scratch.path);
    // Y is absent because it lies two folders below the inventory, while files one folder down are
    // read.
    ASSERT_EQ(names_of(library.sensors), (std::vector<std::string>{"Q", "X", "z"}));
    EXPECT_EQ(library.sensors[1].cylinders[0].radius, 1.0f);  // from a/X.sd, read before b/Acme-X.sd
    EXPECT_TRUE(library.sensors[0].collision);                // the sub-folder's name holds "Collision"
}

TEST(InventoryReader, CollisionIsJudgedBelowTheInventoryFolder) {
    ScratchFolder scratch;
    // The inventory itself sits below a folder called "Collision". If the full path were searched,
    // both bodies would be flagged.
    const fs::path inventory = scratch.path / "Collision" / "InventoryData";
    write_text(inventory / "Bodies" / "A.sd", "<sensor/>");
    write_text(inventory / "collision" / "B.sd", "<sensor/>");
    const ProbeLibrary library = read_inventory_folder(inventory);
    ASSERT_EQ(library.sensors.size(), 2u);
    EXPECT_FALSE(library.sensors[0].collision);  // the install path does not count
    EXPECT_FALSE(library.sensors[1].collision);  // lower case does not count
}

TEST(InventoryReader, StripsTheMakersPrefix) {
    struct Case {
        const char* name;
        const char* maker;
        const char* stripped;
    };
    // The prefix is the maker followed by a hyphen, and something must remain after it, so "Acme-"
    // stays whole. Blanks around the name, the maker and the remaining text are dropped. Letter
    // case is ignored for ASCII letters alone: "çelik" does not match "Çelik-X", but "Çelik" does
    // and leaves "X".
    const Case cases[] = {
        {"Acme-TP20", "acme", "TP20"},     {" Acme- TP20 ", " Acme ", "TP20"}, {"Acme-", "Acme", "Acme-"},
        {"AcmeTP20", "Acme", "AcmeTP20"},  {"Acme-TP20", "", "Acme-TP20"},   {"Çelik-X", "çelik", "Çelik-X"},
        {"Çelik-X", "Çelik", "X"},         {"Acm-TP20", "Acme", "Acm-TP20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(strip_manufacturer_prefix(c.name, c.maker), c.stripped);
    }
    EXPECT_TRUE(ascii_case_insensitive_equal("AbC-1", "aBc-1"));
    EXPECT_FALSE(ascii_case_insensitive_equal("Ç", "ç"));
    EXPECT_FALSE(ascii_case_insensitive_equal("ab", "abc"));
}

TEST(InventoryReader, ParsesHexColours) {
    struct Case {
        const char* text;
        LibraryColor color;
    };
    // This is the value of hex 80, and also what a pair gets when it cannot be read as hex.
    const float half = 128.0f / 255.0f;
    // Six bytes after the # signs are used and the rest is ignored, such as the "zz". Fewer than
    // six give the default colour, while one bad pair spoils its own channel alone: GG becomes 128
    // / 255. "+F" is read as 15. Ç takes two bytes in UTF-8, so "ÇÇ00" is exactly three pairs, two
    // of them unreadable.
    const Case cases[] = {
        {"#FF8000", {1.0f, half, 0.0f}},
        {" ##ff8000zz ", {1.0f, half, 0.0f}},
        {"#12345", default_part_color},
        {"", default_part_color},
        {"#GG0000", {half, 0.0f, 0.0f}},
        {"#+F0000", {15.0f / 255.0f, 0.0f, 0.0f}},
        {"#ÇÇ00", {half, half, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_hex_color(c.text), c.color);
    }
}

TEST(InventoryReader, ReadsSingleQuotesAndRefusesNonFiniteNumbers) {
    // 1e39 is too large for a float, and nan and inf are not finite. Each of them reads as 0, and
    // the stylus with its ball is still returned.
    const std::optional<StylusLibraryItem> stylus = parse_stylus_description(
        "<stylus length='1e39' diameter='nan' diameter2='inf'>\n<sphere radius='2.5'/></stylus>", "Acme-S.styd");
    ASSERT_TRUE(stylus);
    EXPECT_EQ(stylus->name, "Acme-S");  // no manufacturer: nothing to remove
    EXPECT_EQ(stylus->length, 0.0f);
    EXPECT_EQ(stylus->diameter, 0.0f);
    EXPECT_EQ(stylus->diameter2, 0.0f);
    ASSERT_TRUE(stylus->ball);
    EXPECT_EQ(stylus->ball->radius, 2.5f);
    // Broken markup gives no item at all, unlike an unreadable number.
    EXPECT_FALSE(parse_stylus_description("<stylus", "S.styd"));
}
