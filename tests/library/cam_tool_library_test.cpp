/*
 * Checks how parse_cam_tool_library turns the probe tools of a CAM library into two lists: the
 * segments of a tool's holder become a body in sensors, and its geometry becomes a shaft with a
 * ball in styli. A tool may feed both lists or just one. An error is returned when the text yields
 * no usable probe at all, while a bad tool beside a good one is dropped quietly. The naming rule,
 * library_display_name, is tested by itself at the end.
 */
#include "library/cam_tool_library.h"

#include "library_test_support.h"

#include <gtest/gtest.h>

using library_test::fixture;
using library_test::read_text;

namespace {

// Whole items are compared, colours included, so a change to the importer's colours has to be
// repeated here.
constexpr LibraryColor body{0.62f, 0.64f, 0.70f};
constexpr LibraryColor shaft{0.75f, 0.75f, 0.80f};
constexpr LibraryColor ball{0.85f, 0.10f, 0.10f};

} // namespace

TEST(CamToolLibrary, ReadsTheProbesOfAHandWrittenLibrary) {
    Result<CamToolLibrary> read = parse_cam_tool_library(read_text(fixture("probes/shop_tools.json")));
    ASSERT_TRUE(read) << read.error();

    ProbeLibraryItem tp20;
    tp20.name = "Acme TP20 body";
    tp20.manufacturer = "Acme";
    tp20.type = "İçe aktarılan";
    // The zero-height segment and the entry that is no object are skipped without moving the height;
    // 25 and 25.0001 differ by less than the tolerance in radius, so the last segment is a cylinder.
    tp20.cylinders = {{6.75f, 0.0f, 10.0f, body}, {12.5f, 15.0f, 45.0f, body}};
    // The segments stack up, each starting where the last one ended: a cylinder from 0 to 10, this
    // cone from 10 to 15 while the radius grows from 6.75 to 12.5, then a cylinder up to 45.
    tp20.cones = {{6.75f, 12.5f, 10.0f, 15.0f, body}};
    ASSERT_EQ(read->sensors.size(), 1u);
    EXPECT_EQ(read->sensors[0], tp20);

    StylusLibraryItem from_tp20;
    from_tp20.name = "Acme TP20 probe";
    from_tp20.manufacturer = "Acme";
    from_tp20.type = "İçe aktarılan";
    // That is 3 × 0.7 = 2.1 across, a radius of 1.05. It stays a float product because a literal
    // could be rounded differently and fail the comparison.
    const float shaft_3 = 3.0f * 0.7f;  // no SFDM: 0.7 of the ball diameter
    // The shaft starts one ball radius up, at 1.5, and ends at the full length of 20.
    from_tp20.cylinders = {{shaft_3 * 0.5f, 1.5f, 20.0f, shaft}};
    from_tp20.ball = StylusBall{1.5f, 0.0f, ball};
    from_tp20.length = 20.0f;
    from_tp20.diameter = shaft_3;
    from_tp20.diameter2 = shaft_3;

    StylusLibraryItem unnamed;
    unnamed.name = "Acme Ø2 x 20";
    unnamed.manufacturer = "Acme";
    unnamed.type = "İçe aktarılan";
    // This shaft is 1.5 across, so its radius is 0.75. The 0.7 rule would have given 2 × 0.7 =
    // 1.4.
    unnamed.cylinders = {{0.75f, 1.0f, 20.0f, shaft}};
    unnamed.ball = StylusBall{1.0f, 0.0f, ball};
    unnamed.length = 20.0f;
    unnamed.diameter = 1.5f;
    unnamed.diameter2 = 1.5f;

    ASSERT_EQ(read->styli.size(), 2u);  // the milling tool and the "Probe" tool are no probes
    EXPECT_EQ(read->styli[0], from_tp20);
    EXPECT_EQ(read->styli[1], unnamed);
}

TEST(CamToolLibrary, RefusesWhatIsNoToolLibraryWithItsText) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The refusals fall into stages: the text is not JSON, it has no list at the root or under
    // "data", or the list has no usable probe. A ball diameter of 0 counts as no probe, while 1e39
    // does not fit a float and gets its own text. In the last case the object takes 12 characters
    // and a blank follows, so the stray x is at column 14.
    const Case cases[] = {
        {R"({"data": {"type": "probe"}})", "CAM takım kütüphanesi değil ('data' listesi yok)"},
        {R"({"tools": []})", "CAM takım kütüphanesi değil ('data' listesi yok)"},
        {"42", "CAM takım kütüphanesi değil ('data' listesi yok)"},
        {R"("data")", "CAM takım kütüphanesi değil ('data' listesi yok)"},
        {R"({"data": [{"type": "drill", "geometry": {"DC": 3, "LB": 20}}]})", "dosyada prob (type: probe) bulunamadı"},
        {R"([{"type": "probe", "geometry": {"DC": 0, "LB": 20}}])", "dosyada prob (type: probe) bulunamadı"},
        {R"([{"type": "probe", "geometry": {"DC": 3, "LB": 1e39}}])",
         "dosyadaki prob ölçüleri okunamadı (sayı aralık dışında)"},
        {"{", "JSON okunamadı: EOF while parsing an object at line 1 column 1"},
        {R"({"data": []} x)", "JSON okunamadı: trailing characters at line 1 column 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<CamToolLibrary> read = parse_cam_tool_library(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), c.error);
    }
}

TEST(CamToolLibrary, TakesARootListAndSkipsByteOrderMarks) {
    // With two marks in a row, removing just one would leave bytes that JSON does not accept.
    const std::string text = "\xEF\xBB\xBF\xEF\xBB\xBF" R"([{"type": "probe", "vendor": " V ", "holder": {"segments": [
        {"height": 4, "lower-diameter": 20, "upper-diameter": 20.001}]}}])";
    Result<CamToolLibrary> read = parse_cam_tool_library(text);
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->sensors.size(), 1u);
    EXPECT_TRUE(read->styli.empty());  // a holder without geometry is a body only
    EXPECT_EQ(read->sensors[0].name, "V Prob");
    // The radii differ by 0.0005, which is above the tolerance; the 0.00005 between the fixture's
    // 25 and 25.0001 is below it.
    ASSERT_EQ(read->sensors[0].cones.size(), 1u);  // 20 and 20.001 are a cone
    EXPECT_FLOAT_EQ(read->sensors[0].cones[0].radius2, 10.0005f);
}

// The tool "big" has a sound geometry, but the height of 1e39 in its holder discards the whole
// tool, so its stylus is missing as well.
TEST(CamToolLibrary, SpoiledToolAddsNothingWhileOthersStay) {
    Result<CamToolLibrary> read = parse_cam_tool_library(R"({"data": [
        {"type": "probe", "description": "big", "holder": {"segments": [{"height": 1e39}]}, "geometry": {"DC": 2, "LB": 9}},
        {"type": "probe", "description": "fine", "geometry": {"DC": 2, "LB": 9}}]})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->sensors.empty());
    ASSERT_EQ(read->styli.size(), 1u);
    EXPECT_EQ(read->styli[0].name, "fine");
}

TEST(CamToolLibrary, DisplayNameAddsTheMakerOnlyWhenMissing) {
    struct Case {
        const char* maker;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"", "", "Prob"},
        {"Acme", "", "Acme Prob"},
        {"Acme", "ACME TP20", "ACME TP20"},
        {"Öztürk", "ÖZTÜRK TP", "ÖZTÜRK TP"},  // compared in Unicode lower case
        {"Acme", "TP20", "Acme TP20"},
        {"", "TP20", "TP20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(library_display_name(c.maker, c.text), c.name);
    }
}
