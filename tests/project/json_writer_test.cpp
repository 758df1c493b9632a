/*
 * Drives JsonWriter by hand and compares its text byte for byte in the pretty and compact layouts.
 * The calls follow the shape of the JSON: inside an object a key comes before its value, an array
 * takes values alone, and every begin is closed by its end. A value that JSON cannot hold does not
 * stop the writer; it writes a substitute and keeps a fault, so a caller has to look at fault()
 * after writing.
 */
#include "project/json_writer.h"

#include "project/json_document.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>

namespace {

void write_sample(JsonWriter& w) {
    // The record name does not show up in the text; it serves the fault messages, which say which
    // record a bad value was in.
    w.begin_object("Sample");
    w.key("name");
    w.string("Delik \"A\"");
    w.key("empty_list");
    w.begin_array();
    w.end_array();
    w.key("empty_map");
    w.begin_object();
    w.end_object();
    w.key("center");
    w.begin_array();
    w.f32(1.0f);
    w.f32(-0.5f);
    w.f32(0.1f);
    w.end_array();
    w.key("nested");
    w.begin_array();
    w.begin_object();
    w.key("id");
    // This is 2^64 - 1, the largest u64. It must come out digit for digit, which a detour through
    // a double or a signed integer would spoil.
    w.unsigned_integer(18446744073709551615ULL);
    w.key("ok");
    w.boolean(true);
    w.key("none");
    w.null();
    w.end_object();
    w.signed_integer(-3);
    w.end_array();
    w.end_object();
}

}  // namespace

// The pretty layout equals Python's json.dumps(indent=2, ensure_ascii=False) of the same value
// (with 0.1 written as the f32 reads back), and the compact one its separators=(",", ":") form.
TEST(JsonWriter, WritesPrettyAndCompactLayouts) {
    JsonWriter pretty(JsonLayout::Pretty);
    write_sample(pretty);
    EXPECT_EQ(pretty.text(),
              "{\n"
              "  \"name\": \"Delik \\\"A\\\"\",\n"
              "  \"empty_list\": [],\n"
              "  \"empty_map\": {},\n"
              "  \"center\": [\n"
              "    1.0,\n"
              "    -0.5,\n"
              "    0.1\n"
              "  ],\n"
              "  \"nested\": [\n"
              "    {\n"
              "      \"id\": 18446744073709551615,\n"
              "      \"ok\": true,\n"
              "      \"none\": null\n"
              "    },\n"
              "    -3\n"
              "  ]\n"
              "}");
    EXPECT_FALSE(pretty.fault().has_value());

    JsonWriter compact(JsonLayout::Compact);
    write_sample(compact);
    EXPECT_EQ(compact.text(),
              "{\"name\":\"Delik \\\"A\\\"\",\"empty_list\":[],\"empty_map\":{},\"center\":[1.0,-0.5,0.1],"
              "\"nested\":[{\"id\":18446744073709551615,\"ok\":true,\"none\":null},-3]}");
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The control characters need an explicit length of 4, because the leading zero byte would
    // otherwise end the string at once. Slash, 0x7F and non-ASCII text must pass through
    // unescaped.
    const Case cases[] = {
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string_view("\x00\x01\x1b\x1f", 4), R"("\u0000\u0001\u001b\u001f")"},
        {"/\x7f", "\"/\x7f\""},
        {"Ölçüm noktası ğ İ ş 📏", "\"Ölçüm noktası ğ İ ş 📏\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        JsonWriter w(JsonLayout::Compact);
        w.string(c.text);
        EXPECT_EQ(w.text(), c.expected);
        EXPECT_FALSE(w.fault().has_value());
        // nlohmann reads our text back to the same bytes.
        EXPECT_EQ(Json::parse(w.text()).get<std::string>(), c.text);
    }
}

TEST(JsonWriter, KeepsTheFirstUnfaithfulValueAsFault) {
    JsonWriter w(JsonLayout::Compact);
    w.begin_object("SavedProject");
    w.key("points");
    w.begin_array();
    w.begin_object("ProbePoint");
    w.key("id");
    w.unsigned_integer(1);
    w.end_object();
    w.begin_object("ProbePoint");
    w.key("exit_dist");
    // This is the first of three bad values, so it alone is reported. The index in points[1]
    // counts from zero: the point with id 1 is points[0].
    w.f32(std::numeric_limits<float>::quiet_NaN());
    w.key("approach_dist");
    w.f32(-std::numeric_limits<float>::infinity());
    w.end_object();
    w.end_array();
    w.key("name");
    // The byte 0xFF cannot occur in UTF-8, so it is written as U+FFFD, the three bytes EF BF BD.
    w.string("bad \xff byte");
    w.end_object();
    EXPECT_EQ(w.text(), "{\"points\":[{\"id\":1},{\"exit_dist\":null,\"approach_dist\":null}],"
                        "\"name\":\"bad \xEF\xBF\xBD byte\"}");
    ASSERT_TRUE(w.fault().has_value());
    EXPECT_EQ(*w.fault(), "NaN or infinite number in ProbePoint field `exit_dist` at points[1].exit_dist");

    // A fresh writer is needed here, since the first one already holds its NaN fault and would not
    // report bad text.
    JsonWriter text_only(JsonLayout::Compact);
    text_only.begin_object("PointGroup");
    text_only.key("name");
    text_only.string("bad \xc3");
    text_only.end_object();
    ASSERT_TRUE(text_only.fault().has_value());
    EXPECT_EQ(*text_only.fault(), "text that is not valid UTF-8 in PointGroup field `name` at name");
}

TEST(JsonWriter, WritesCharactersAsOneCharacterStrings) {
    JsonWriter w(JsonLayout::Compact);
    w.begin_array();
    w.character(U'X');
    w.character(U'ö');
    w.character(U'"');
    w.end_array();
    EXPECT_EQ(w.text(), "[\"X\",\"ö\",\"\\\"\"]");
}
