/*
 * Checks the strict JSON reader at three levels: find_json_syntax_error gives the first fault and
 * its place, parse_json_document builds the tree or returns that fault as text, and
 * parse_json_events lists the tokens with their byte ranges. Beyond syntax, the tests fix what a
 * tree keeps (the last of repeated keys, keys in byte order, the kind of each number) and how deep
 * nesting may go. Inputs that the grammar refuses must give the same message and position through
 * the first two functions.
 */
#include "project/json_document.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The expected messages and places were produced by serde_json 1.0 (from_slice) on the same texts,
// an independent reader whose wording our files' readers have always used.
TEST(JsonDocument, DescribesSyntaxErrorsWithTheirPlace) {
    // Lines count from 1, and columns count bytes from the last newline. A wrong byte is reported
    // at its own column, while an early end is reported at the last byte read, which is column 0
    // for empty text.
    struct Case {
        std::string_view text;
        const char* message;
        std::size_t line;
        std::size_t column;
    };
    // Control and non-ASCII bytes are written as octal escapes, which end after three digits; a
    // hex escape would swallow a following letter such as b. Invalid UTF-8 is reported at the
    // closing quote, because the check covers the finished string: in "ab\377" the bad byte is at
    // column 4 and the error at 5. An exponent too large in value is reported at its last digit,
    // as in [1e400] at column 6, but a very long one stops at its tenth digit, column 15.
    const Case cases[] = {
        {"", "EOF while parsing a value", 1, 0},
        {"   ", "EOF while parsing a value", 1, 3},
        {"\012\012  ", "EOF while parsing a value", 3, 2},
        {"{} x", "trailing characters", 1, 4},
        {"{}\012\012   ]", "trailing characters", 3, 4},
        {"[1,", "EOF while parsing a value", 1, 3},
        {"[1", "EOF while parsing a list", 1, 2},
        {"[1 2]", "expected `,` or `]`", 1, 4},
        {"[1,]", "trailing comma", 1, 4},
        {"{\"a\"", "EOF while parsing an object", 1, 4},
        {"{\"a\":", "EOF while parsing a value", 1, 5},
        {"{\"a\":1", "EOF while parsing an object", 1, 6},
        {"{\"a\":1,", "EOF while parsing a value", 1, 7},
        {"{\"a\":1,}", "trailing comma", 1, 8},
        {"{\"a\" 1}", "expected `:`", 1, 6},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}`", 1, 8},
        {"{1:2}", "key must be a string", 1, 2},
        {"{", "EOF while parsing an object", 1, 1},
        {"[", "EOF while parsing a list", 1, 1},
        {"tru", "EOF while parsing a value", 1, 3},
        {"trux", "expected ident", 1, 4},
        {"nul", "EOF while parsing a value", 1, 3},
        {"x", "expected value", 1, 1},
        {"-", "EOF while parsing a value", 1, 1},
        {"-x", "invalid number", 1, 2},
        {"01", "invalid number", 1, 2},
        {"1.}", "invalid number", 1, 3},
        {"1.e5", "invalid number", 1, 3},
        {"1e", "EOF while parsing a value", 1, 2},
        {"[1.5e999]", "number out of range", 1, 8},
        {"[-1e999]", "number out of range", 1, 7},
        {"\"abc", "EOF while parsing a string", 1, 4},
        {"\"a\011b\"", "control character (\\u0000-\\u001F) found while parsing a string", 1, 3},
        {"\"a\\qb\"", "invalid escape", 1, 4},
        {"\"\\u12\"", "EOF while parsing a string", 1, 6},
        {"\"\\ud800\"", "unexpected end of hex escape", 1, 8},
        {"\"\\ud800x\"", "unexpected end of hex escape", 1, 8},
        {"\"\\udc00\"", "lone leading surrogate in hex escape", 1, 7},
        {"  {\"a\": [1, 2, }", "expected value", 1, 16},
        {"\357\273\277{}", "expected value", 1, 1},
        {"[1e400]", "number out of range", 1, 6},
        {"[true false]", "expected `,` or `]`", 1, 7},
        {"[\"a\",\012\"b\" x]", "expected `,` or `]`", 2, 5},
        {"{\"a\":tx}", "expected ident", 1, 7},
        {"{\"a\":nulx}", "expected ident", 1, 9},
        {"]", "expected value", 1, 1},
        {"}", "expected value", 1, 1},
        {":", "expected value", 1, 1},
        {"[}", "expected value", 1, 2},
        {"{]", "key must be a string", 1, 2},
        {"{,}", "key must be a string", 1, 2},
        {"[,]", "expected value", 1, 2},
        {"\"ab\377\"", "invalid unicode code point", 1, 5},
        {"{\"\303\":1}", "invalid unicode code point", 1, 4},
        {"[\"ok\", \"\355\240\200\"]", "invalid unicode code point", 1, 12},
        {"[1]\012\012  x", "trailing characters", 3, 3},
        {"{\"a\":[1,{\"b\":}]}", "expected value", 1, 14},
        {"[123e99999999999]", "number out of range", 1, 15},
        {"{\"a\":1}}", "trailing characters", 1, 8},
        {"[1]]", "trailing characters", 1, 4},
        {"\"\\uD83Dx\"", "unexpected end of hex escape", 1, 8},
        {"\"\\uD83D\\u0041\"", "lone leading surrogate in hex escape", 1, 13},
        {"\"\\u12G4\"", "invalid escape", 1, 6},
        {"[1,2", "EOF while parsing a list", 1, 4},
        {"{\"a\":1 ,\"b\":[true,nul]}", "expected ident", 1, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << c.text);
        const std::optional<JsonSyntaxError> error = find_json_syntax_error(c.text);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->message, c.message);
        // The position is compared apart from the message, so a failure shows which of the two is
        // wrong.
        EXPECT_EQ(error->position, (JsonPosition{c.line, c.column}));
        const Result<Json> parsed = parse_json_document(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), error->text());
    }
}

TEST(JsonDocument, AcceptsWhatTheStrictGrammarAllows) {
    // A number too small for a double, such as 1e-400, is accepted, while 1e400 above is refused.
    // An integer too long for 64 bits is valid as well, and so are an escaped NUL and whitespace
    // around the value.
    const std::string_view texts[] = {
        "123456789012345678901234567890", "-0", "{\"a\":1}\n", "{\"a\":1}  \n\t", "[1e-400]",
        "[0.000001e-400]", "[-0.0e0]", "\"\\u00e9\"", "\"\\uD83D\\uDE00\"", " [ ] ", "\"\\u0000\"",
    };
    for (std::string_view text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(find_json_syntax_error(text).has_value());
        EXPECT_TRUE(parse_json_document(text).has_value());
    }
}

TEST(JsonDocument, LimitsNestingTo128Levels) {
    // Opens and closes depth arrays. The limit is met at the opening bracket that goes too deep,
    // so 129 levels fail at column 129, before any closing bracket is reached.
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parse_json_document(nested(128)).has_value());
    const Result<Json> too_deep = parse_json_document(nested(129));
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error(), "recursion limit exceeded at line 1 column 129");
    std::string objects;
    for (int i = 0; i < 129; ++i) objects += "{\"a\":";
    const Result<Json> deep_objects = parse_json_document(objects + "1" + std::string(129, '}'));
    ASSERT_FALSE(deep_objects);
    // Each {"a": takes 5 bytes, so the 129th brace stands at 128 * 5 + 1 = 641.
    EXPECT_EQ(deep_objects.error(), "recursion limit exceeded at line 1 column 641");
}

TEST(JsonDocument, KeepsTheLastOfRepeatedKeysAndSortsKeysByBytes) {
    const Result<Json> parsed = parse_json_document(
        R"({"b": 1, "a": {"x": [1, 2]}, "B": true, "a": [3], "\u00e7": null, "é": 0})");
    ASSERT_TRUE(parsed);
    ASSERT_TRUE(parsed->is_object());
    // The later array replaces the earlier object whole; nothing of x is merged in.
    EXPECT_EQ((*parsed)["a"], Json::array({3}));
    std::string keys;
    for (const auto& [key, value] : parsed->items()) keys += key + ",";
    // Byte order puts capitals before small letters and ASCII before the rest: B is 0x42, a is
    // 0x61, and ç and é begin with 0xC3.
    EXPECT_EQ(keys, "B,a,b,\u00e7,\u00e9,");
}

TEST(JsonDocument, KeepsTheKindOfEveryNumber) {
    // The long integers sit at the edges of 64 bits: 2^64 - 1 still fits unsigned, while 2^64 and
    // -2^63 - 1 fit neither integer kind and become floats.
    const Result<Json> parsed =
        parse_json_document("[0, 7, -7, -0, 1.0, 1e2, 18446744073709551615, 18446744073709551616, -9223372036854775809]");
    ASSERT_TRUE(parsed);
    const Json& a = *parsed;
    EXPECT_TRUE(a[0].is_number_unsigned());
    EXPECT_TRUE(a[1].is_number_unsigned());
    // is_number_integer() is also true for unsigned values, so the exact type is compared.
    EXPECT_EQ(a[2].type(), Json::value_t::number_integer);
    EXPECT_EQ(a[2].get<std::int64_t>(), -7);
    // An integer cannot hold a negative zero, so -0 is kept as a float and its sign survives.
    ASSERT_TRUE(a[3].is_number_float());
    EXPECT_TRUE(std::signbit(a[3].get<double>()));
    EXPECT_TRUE(a[4].is_number_float());
    EXPECT_TRUE(a[5].is_number_float());
    EXPECT_TRUE(a[6].is_number_unsigned());
    EXPECT_EQ(a[6].get<std::uint64_t>(), 18446744073709551615ULL);
    EXPECT_TRUE(a[7].is_number_float());
    EXPECT_TRUE(a[8].is_number_float());
}

TEST(JsonDocument, RefusesAByteOrderMark) {
    // The JSON library's own parser skips this mark, so the refusal must come from the strict
    // check.
    const Result<Json> parsed = parse_json_document("\xEF\xBB\xBF{}");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), "expected value at line 1 column 1");
}

TEST(JsonEvents, ListsEveryTokenInTextOrderWithItsBytes) {
    // The key a is repeated on purpose: events keep both occurrences, where a tree would keep one.
    const std::string text = "{\"a\": [1, -2.5, \"x\"],\n \"a\": null, \"t\": true}";
    const JsonEvents parsed = parse_json_events(text);
    EXPECT_FALSE(parsed.error.has_value());
    struct Expected {
        JsonEventKind kind;
        std::string_view token;
    };
    // Strings and keys keep their quotes in the byte range; commas, colons and whitespace give no
    // event.
    const Expected expected[] = {
        {JsonEventKind::BeginObject, "{"}, {JsonEventKind::Key, "\"a\""},      {JsonEventKind::BeginArray, "["},
        {JsonEventKind::Unsigned, "1"},    {JsonEventKind::Float, "-2.5"},     {JsonEventKind::String, "\"x\""},
        {JsonEventKind::EndArray, "]"},    {JsonEventKind::Key, "\"a\""},      {JsonEventKind::Null, "null"},
        {JsonEventKind::Key, "\"t\""},     {JsonEventKind::Boolean, "true"},   {JsonEventKind::EndObject, "}"},
    };
    ASSERT_EQ(parsed.events.size(), std::size(expected));
    for (std::size_t i = 0; i < parsed.events.size(); ++i) {
        SCOPED_TRACE(i);
        const JsonEvent& event = parsed.events[i];
        EXPECT_EQ(event.kind, expected[i].kind);
        // begin and end are byte offsets into text, with end one past the token, so their
        // difference is the length.
        EXPECT_EQ(std::string_view(text).substr(event.begin, event.end - event.begin), expected[i].token);
    }
    EXPECT_EQ(parsed.events[4].float_value, -2.5);
    EXPECT_EQ(json_position_of(text, parsed.events[7].end), (JsonPosition{2, 4}));
}

TEST(JsonEvents, StopsBeforeTheSyntaxError) {
    const JsonEvents parsed = parse_json_events("[1, 2 3]");
    ASSERT_TRUE(parsed.error.has_value());
    EXPECT_EQ(parsed.error->text(), "expected `,` or `]` at line 1 column 7");
    // The array's start, 1 and 2 are kept, with no EndArray. A list of events can thus be
    // incomplete, and a caller has to look at error before relying on it.
    ASSERT_EQ(parsed.events.size(), 3u);
    EXPECT_EQ(parsed.events.back().unsigned_value, 2u);
    EXPECT_TRUE(parse_json_events("\xEF\xBB\xBF[1]").events.empty());
}
