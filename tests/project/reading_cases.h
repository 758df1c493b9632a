// Table-driven reading tests: each case is a JSON text and either the compact JSON of the record
// read from it (which shows every default) or the reader's message.
#pragma once
#include "project/json_document.h"
#include "project/json_writer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <span>
#include <string_view>

struct ReadingCase {
    std::string_view input;
    std::string_view expected;  // starts with '{' or '[' for a successful read, else the message
};

using CompactReader = Result<std::string> (*)(const Json&);

// Reads with `Visit` and writes what was read back with `Write` in the compact layout.
template <auto Visit, auto Write>
Result<std::string> read_as_compact(const Json& value) {
    auto read = Visit(value);
    if (!read) return fail(read.error());
    return compact_json(*read, Write);
}

inline void expect_reading_cases(CompactReader reader, std::span<const ReadingCase> cases) {
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Result<Json> tree = parse_json_document(c.input);
        ASSERT_TRUE(tree) << tree.error();
        const Result<std::string> read = reader(*tree);
        const bool expect_success = !c.expected.empty() && (c.expected.front() == '{' || c.expected.front() == '[');
        if (expect_success) {
            ASSERT_TRUE(read) << read.error();
            EXPECT_EQ(*read, c.expected);
        } else {
            ASSERT_FALSE(read) << *read;
            EXPECT_EQ(read.error(), c.expected);
        }
    }
}
