/*
 * Checks how JSON values become typed records, and the wording of the errors when they do not fit.
 * Text goes through parse_json_document into a tree, then read_sample hands the tree and the field
 * table to read_record_fields, which calls back with a field's index and value so that the
 * matching reader can fill a Sample. The first failure comes back as text through each layer. The
 * later tests call the number readers and the message helpers directly, for limits that a record
 * would only hide.
 */
#include "project/json_read.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace std::string_view_literals;

// Expected messages were produced by serde_json 1.0 reading the same texts into a Rust struct of the
// same shape (from_value on the parsed tree); its float texts are shown the way newer releases show
// them (shortest round-trip digits, "3.0" rather than "3").
namespace {

// Holds a field for each reader under test. The starting values are what a Defaulted field keeps
// when it is absent; flag starts as true so that a kept default differs from a plain false.
struct Sample {
    std::uint64_t id = 0;
    std::string name;
    std::array<float, 3> pos{};
    std::optional<float> note;
    std::uint32_t count = 0;
    bool flag = true;
    std::vector<std::uint64_t> ids;
    std::optional<char32_t> letter;
    std::optional<std::pair<std::uint64_t, float>> pair;
    // Compares all members, so a field that was wrongly filled or left alone shows up in the tests
    // of whole records.
    bool operator==(const Sample&) const = default;
};

// The order matters twice: the index passed to the callback in read_sample is the row number here,
// and a record written as an array lists its values in this order. A missing Required field is an
// error and a Defaulted one keeps its value. OptionalNoDefault may be left out of an object but
// not out of an array: [1,"a",[1,2,3]] fails, while the same array with a null at its end is
// accepted.
constexpr FieldShape kSampleFields[] = {
    {"id", FieldPresence::Required},         {"name", FieldPresence::Required},
    {"pos", FieldPresence::Required},        {"note", FieldPresence::OptionalNoDefault},
    {"count", FieldPresence::Defaulted},     {"flag", FieldPresence::Defaulted},
    {"ids", FieldPresence::Defaulted},       {"letter", FieldPresence::Defaulted},
    {"pair", FieldPresence::Defaulted},
};

Result<std::pair<std::uint64_t, float>> read_pair(const Json& value) {
    std::pair<std::uint64_t, float> pair;
    // The text given here is what messages name as expected, for a value that is no array as well
    // as for one that is too short. A third element gives "expected fewer elements in array"
    // instead.
    const Result<void> status = read_fixed_array(value, 2, "a tuple of size 2", [&](std::size_t i, const Json& e) {
        // read_into stores a good value in its target or passes the error on, so the conditional
        // yields one status type for both elements.
        return i == 0 ? read_into(pair.first, read_u64(e)) : read_into(pair.second, read_f32(e));
    });
    // By now first may already be filled, but the half-read pair is dropped and just the error
    // goes out.
    if (!status) return fail(status.error());
    return pair;
}

Result<Sample> read_sample(const Json& value) {
    // Starts from the defaults, so fields the callback is not called for keep them.
    Sample s;
    const Result<void> status =
        read_record_fields(value, RecordShape{"Sample", kSampleFields}, [&](std::size_t i, const Json& v) -> Result<void> {
            // The case numbers are row numbers of kSampleFields. Moving a row without its case
            // would send values to the wrong reader.
            switch (i) {
            case 0: return read_into(s.id, read_u64(v));
            case 1: return read_into(s.name, read_string(v));
            case 2: return read_into(s.pos, read_vec3_array(v));
            // read_optional turns null into an empty value and hands other values to the given
            // reader, so true is still refused as no f32.
            case 3: return read_into(s.note, read_optional<float>(v, read_f32));
            case 4: return read_into(s.count, read_u32(v));
            case 5: return read_into(s.flag, read_bool(v));
            case 6: return read_into(s.ids, read_list<std::uint64_t>(v, read_u64));
            case 7: return read_into(s.letter, read_optional<char32_t>(v, read_char));
            // The readers nest: null gives no pair, and anything else goes to read_pair, whose
            // errors come out unchanged.
            case 8: return read_into(s.pair, read_optional<std::pair<std::uint64_t, float>>(v, read_pair));
            // Reached if the table has a row without a case above; the read then fails instead of
            // dropping the value.
            default: return fail("no such field");
            }
        });
    if (!status) return fail(status.error());
    return s;
}

Result<Sample> read_sample_text(std::string_view text) {
    Result<Json> tree = parse_json_document(text);
    // A syntax fault ends the read here with its line and column; the record errors that follow
    // carry no place.
    if (!tree) return fail(tree.error());
    return read_sample(*tree);
}

}  // namespace

TEST(JsonRecordRead, ReportsTheFirstFaultWithTheRecordRules) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The tree holds its keys in byte order, so faults are met in that order and not in the order
    // of the text: with "name":5 and "count":"x" the error is about count. A wrong type is
    // reported before a missing field, and of several missing fields the first in the table is
    // named. In an array a bad element comes before a wrong length, so [1,"b"] complains about
    // "b". The value 4294967296 is 2^32, one more than a u32 can hold, and -0 counts as a float,
    // so it is no u64.
    const Case cases[] = {
        {R"([1,"a",[1,2,3]])", "invalid length 3, expected struct Sample with 9 elements"},
        {R"([1,"a",[1,2,3],2.5,7,false,[4],"x",[1,2],0])", "invalid length 10, expected fewer elements in array"},
        {R"([1,"a"])", "invalid length 2, expected struct Sample with 9 elements"},
        {"[]", "invalid length 0, expected struct Sample with 9 elements"},
        {R"({"name":"a","pos":[1,2,3]})", "missing field `id`"},
        {R"({"pos":[1,2,3]})", "missing field `id`"},
        {R"({"id":3.0,"name":"a","pos":[1,2,3]})", "invalid type: floating point `3.0`, expected u64"},
        {R"({"id":-1,"name":"a","pos":[1,2,3]})", "invalid value: integer `-1`, expected u64"},
        {R"({"id":-0,"name":"a","pos":[1,2,3]})", "invalid type: floating point `-0.0`, expected u64"},
        {R"({"id":"7","name":"a","pos":[1,2,3]})", "invalid type: string \"7\", expected u64"},
        {R"({"id":1,"name":null,"pos":[1,2,3]})", "invalid type: null, expected a string"},
        {R"({"id":1,"name":"a","pos":[1,2]})", "invalid length 2, expected an array of length 3"},
        {R"({"id":1,"name":"a","pos":[1,2,3,4]})", "invalid length 4, expected fewer elements in array"},
        {R"({"id":1,"name":"a","pos":[1,null,3]})", "invalid type: null, expected f32"},
        {R"({"id":1,"name":"a","pos":[1,"b"]})", "invalid type: string \"b\", expected f32"},
        {R"({"id":1,"name":"a","pos":{"x":1}})", "invalid type: map, expected an array of length 3"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"count":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"count":-3})", "invalid value: integer `-3`, expected u32"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"count":2.5})", "invalid type: floating point `2.5`, expected u32"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"flag":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"flag":null})", "invalid type: null, expected a boolean"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"ids":null})", "invalid type: null, expected a sequence"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"ids":[1,2.5]})", "invalid type: floating point `2.5`, expected u64"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"letter":"XY"})", "invalid value: string \"XY\", expected a character"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"letter":""})", "invalid value: string \"\", expected a character"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"letter":5})", "invalid type: integer `5`, expected a character"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"pair":[1]})", "invalid length 1, expected a tuple of size 2"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"pair":[1,2,3]})", "invalid length 3, expected fewer elements in array"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"pair":{}})", "invalid type: map, expected a tuple of size 2"},
        {R"({"id":1,"name":"a","pos":[1,2,3],"note":true})", "invalid type: boolean `true`, expected f32"},
        {R"({"id":1,"name":["a"],"pos":[1,2,3]})", "invalid type: sequence, expected a string"},
        {R"({"id":1,"name":{"a":1},"pos":[1,2,3]})", "invalid type: map, expected a string"},
        {R"({"ID":1,"name":"a","pos":[1,2,3]})", "missing field `id`"},
        {R"({"name":5,"count":"x"})", "invalid type: string \"x\", expected u32"},
        {R"({"pos":5,"name":null})", "invalid type: null, expected a string"},
        {"5", "invalid type: integer `5`, expected struct Sample"},
        {"null", "invalid type: null, expected struct Sample"},
        {R"("x")", "invalid type: string \"x\", expected struct Sample"},
        {"true", "invalid type: boolean `true`, expected struct Sample"},
        {"-2", "invalid type: integer `-2`, expected struct Sample"},
        {"1.5e300", "invalid type: floating point `1.5e300`, expected struct Sample"},
        {"1e20", "invalid type: floating point `1e20`, expected struct Sample"},
        {"0.00001", "invalid type: floating point `0.00001`, expected struct Sample"},
        {"1.5e-7", "invalid type: floating point `1.5e-7`, expected struct Sample"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Sample> read = read_sample_text(c.text);
        ASSERT_FALSE(read);
        // The whole message is compared, so the quoted value and the expected type are both fixed.
        EXPECT_EQ(read.error(), c.expected);
    }
}

TEST(JsonRecordRead, ReadsBothFormsWithDefaults) {
    Sample minimal;
    minimal.id = 1;
    minimal.name = "a";
    minimal.pos = {1, 2, 3};
    // Copies minimal first, so the two records differ just in the fields set below.
    Sample full = minimal;
    full.note = 2.5f;
    full.count = 7;
    full.flag = false;
    full.ids = {4};
    full.letter = U'x';
    full.pair = std::pair<std::uint64_t, float>{1, 2.0f};
    struct Case {
        std::string_view text;
        Sample expected;
    };
    // The full record is given as an array and as an object with its keys reversed, and both must
    // give the same result. A null note equals an absent one, and in the shortest array it is
    // needed to fill the fourth place.
    const Case cases[] = {
        {R"({"id":1,"name":"a","pos":[1,2,3]})", minimal},
        {R"({"id":1,"name":"a","pos":[1,2,3],"note":null})", minimal},
        {R"([1,"a",[1,2,3],null])", minimal},
        {R"([1,"a",[1,2,3],2.5,7,false,[4],"x",[1,2]])", full},
        {R"({"pair":[1,2],"letter":"x","ids":[4],"flag":false,"count":7,"note":2.5,"pos":[1,2,3],"name":"a","id":1})", full},
        // A repeated key keeps its later value; unknown keys are skipped whatever they hold.
        {R"({"id":5,"name":"a","pos":[1,2,3],"id":1,"junk":{"x":[null]},"Id":"?"})", minimal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result<Sample> read = read_sample_text(c.text);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(*read, c.expected);
    }
}

TEST(JsonRecordRead, ConvertsNumbersToTheNearestF32) {
    struct Case {
        std::string_view text;
        float expected;
    };
    // A value between two floats goes to the nearer one, and a tie goes to the even one: 16777217
    // lies midway between 16777216 and 16777218 and becomes the former. At the top the border is
    // half a step above the largest f32, about 3.40282357e38, so 3.40282356e38 is still accepted.
    const Case cases[] = {
        {"16777217", 16777216.0f}, {"15", 15.0f}, {"-3", -3.0f}, {"0.1", 0.1f},
        {"3.4028234e38", 3.4028234e38f}, {"18446744073709551615", 18446744073709551615.0f},
        // The largest f32 as the writer spells it lies above the f32 itself, but rounds to it.
        {"3.4028235e38", std::numeric_limits<float>::max()}, {"-3.4028235e38", -std::numeric_limits<float>::max()},
        {"3.40282356e38", std::numeric_limits<float>::max()},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()}, {"1.1754944e-38", std::numeric_limits<float>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The dereferenced tree is a temporary that lives until the end of this statement; the
        // float is copied into the result before then.
        const Result<float> read = read_f32(*parse_json_document(c.text));
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
    }
    // Beyond the f32 range a number is refused, not read as infinity.
    for (const char* text : {"1e39", "-1e39", "3.5e38", "3.4028236e38", "-3.4028236e38"}) {
        const Result<float> read = read_f32(*parse_json_document(text));
        ASSERT_FALSE(read) << text;
        // The message writes the number in its shortest form, and the texts above are already
        // spelled that way so that they can be reused here. A spelling such as 10e38 would come
        // back as 1e39.
        EXPECT_EQ(read.error(), std::string("invalid value: floating point `") + text + "`, expected a finite f32");
    }
    const Result<float> negative_zero = read_f32(*parse_json_document("-0"));
    ASSERT_TRUE(negative_zero);
    // The sign is checked by itself because -0.0 == 0.0 holds.
    EXPECT_TRUE(std::signbit(*negative_zero));
}

TEST(JsonRecordRead, BoundsIds) {
    // 2^63 - 1 is the largest id and the next value is refused, so an accepted id also fits a
    // signed 64-bit integer. read_u64 has no such limit and takes 2^64 - 1.
    EXPECT_EQ(*read_id(*parse_json_document("9223372036854775807")), 9223372036854775807ULL);
    const Result<std::uint64_t> too_large = read_id(*parse_json_document("9223372036854775808"));
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error(), "invalid value: integer `9223372036854775808`, expected an id below 2^63");
    EXPECT_EQ(*read_u64(*parse_json_document("18446744073709551615")), 18446744073709551615ULL);
}

// The quoting of strings in messages follows Rust's Debug form of a string, checked with rustc.
TEST(JsonRecordRead, QuotesStringsInMessages) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    const Case cases[] = {
        {"a\tb\0\a\u00e9\u0301\u00a0\"\\'"sv, R"(string "a\tb\0\u{7}é\u{301}\u{a0}\"\\'")"},
        {"Ölçüm ğİş", R"(string "Ölçüm ğİş")"},
        {"\u200b\u2028\u00ad\ue000x\u0085 \u3000", R"(string "\u{200b}\u{2028}\u{ad}\u{e000}x\u{85} \u{3000}")"},
        {"e\u0308", R"(string "e\u{308}")"},
        {"\U0001F4CF\u2705", R"(string "📏✅")"},
        {"\x7f\x1b", R"(string "\u{7f}\u{1b}")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(describe_json_string(c.text), c.expected);
    }
}

TEST(JsonRecordRead, NamesUnknownVariants) {
    // The wording depends on how many names there are: one stands alone, two are joined by "or",
    // and a longer list starts with "one of" and uses commas. Names keep the order of the list.
    constexpr std::string_view one[] = {"A"};
    constexpr std::string_view two[] = {"A", "B"};
    constexpr std::string_view five[] = {"Measure", "UpdateWcs", "Report", "Distance", "Tolerance"};
    EXPECT_EQ(unknown_variant_message("x", one), "unknown variant `x`, expected `A`");
    EXPECT_EQ(unknown_variant_message("x", two), "unknown variant `x`, expected `A` or `B`");
    EXPECT_EQ(unknown_variant_message("measure", five),
              "unknown variant `measure`, expected one of `Measure`, `UpdateWcs`, `Report`, `Distance`, `Tolerance`");
}
