// Parsing JSON text with nlohmann-json under the rules our files are read by: strict RFC 8259, no
// byte order mark, at most 128 nested arrays and objects, only whitespace after the value. A syntax
// error is described the way our readers have always described it, with its place
// ("EOF while parsing a value at line 1 column 0", "trailing characters at line 3 column 4").
//
// Two forms of the result: a tree (objects are maps in ascending byte order of their keys; a repeated
// key keeps its last value) for readers that work on the tree, and a flat list of events with byte
// offsets for readers that must see every key in file order (duplicate checks, error places).
// Numbers keep their kind: unsigned integer, negative integer, or double for every number written
// with a fraction or exponent, for "-0" and for integers beyond 64 bits.
#pragma once
#include "basics/result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using Json = nlohmann::json;

inline constexpr std::size_t kJsonMaxDepth = 128;

// Line (from 1) and column (bytes since the line's start) of a place in the text.
struct JsonPosition {
    std::size_t line = 1;
    std::size_t column = 0;
    bool operator==(const JsonPosition&) const = default;
};

struct JsonSyntaxError {
    std::string message;  // "expected `,` or `]`"
    JsonPosition position;
    // "{message} at line {line} column {column}"
    [[nodiscard]] std::string text() const;
    bool operator==(const JsonSyntaxError&) const = default;
};

// --- Tree
// The document, or the syntax error's text() when `text` is not one well-formed JSON value.
[[nodiscard]] Result<Json> parse_json_document(std::string_view text);

// The first syntax error of `text` as our readers report it; absent when `text` is well-formed.
[[nodiscard]] std::optional<JsonSyntaxError> find_json_syntax_error(std::string_view text);

// --- Events
enum class JsonEventKind {
    Null,
    Boolean,
    Unsigned,
    Negative,
    Float,
    String,
    BeginObject,
    Key,
    EndObject,
    BeginArray,
    EndArray,
};

struct JsonEvent {
    JsonEventKind kind = JsonEventKind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0.0;
    std::string text;          // String and Key, decoded
    std::size_t begin = 0;     // byte offset of the token's first byte
    std::size_t end = 0;       // byte offset just past the token
};

// A reader that reports places gives json_position_of(text, event.end) for "at line L column C".
struct JsonEvents {
    std::vector<JsonEvent> events;      // in text order, up to the syntax error
    std::optional<JsonSyntaxError> error;  // the text's syntax error, found after the last event
};

[[nodiscard]] JsonEvents parse_json_events(std::string_view text);

// Place of a byte offset: lines counted by line feeds, the column in bytes.
[[nodiscard]] JsonPosition json_position_of(std::string_view text, std::size_t offset);
