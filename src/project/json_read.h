// Typed reading of a parsed JSON tree (parse_json_document) into the records of our files.
//
// Rules every reader follows: a value must have its field's JSON kind (no string for a number, no 0
// or 1 for a flag; null only for an optional value); numbers of any kind convert to the nearest f32;
// integers must be unsigned integers that fit. A record is an object (members in any order, unknown
// keys skipped, missing keys settled in declaration order after all present members were read) or
// an array of its field values in declaration order (the positional form). Failures are the English
// messages our readers have always given, for instance "missing field `points`",
// "invalid type: null, expected f32", "invalid length 2, expected an array of length 3".
#pragma once
#include "basics/result.h"
#include "project/json_document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// --- Message texts
// What a value is, as messages name it: "null", "boolean `true`", "integer `-1`",
// "floating point `3.0`", "string \"a\\tb\"", "sequence", "map".
[[nodiscard]] std::string describe_json_value(const Json& value);
// A string as messages quote it: "string " and the text in double quotes; tab, line feed, carriage
// return, NUL, quote and backslash escaped with a backslash, other control characters, unprintable
// characters and combining marks as \u{hex}.
[[nodiscard]] std::string describe_json_string(std::string_view utf8);
[[nodiscard]] std::string describe_json_integer(std::int64_t value);
[[nodiscard]] std::string describe_json_integer(std::uint64_t value);
[[nodiscard]] std::string describe_json_float(double value);

[[nodiscard]] std::string invalid_type_message(std::string_view found, std::string_view expected);
[[nodiscard]] std::string invalid_value_message(std::string_view found, std::string_view expected);
[[nodiscard]] std::string invalid_length_message(std::size_t length, std::string_view expected);
[[nodiscard]] std::string missing_field_message(std::string_view key);
[[nodiscard]] std::string duplicate_field_message(std::string_view key);
// "unknown variant `x`, expected one of `A`, `B`, `C`" ("expected `A`" / "expected `A` or `B`" for
// one or two names).
[[nodiscard]] std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants);

// Expectation words of the messages.
inline constexpr std::string_view kExpectU64 = "u64";
inline constexpr std::string_view kExpectU32 = "u32";
inline constexpr std::string_view kExpectF32 = "f32";
inline constexpr std::string_view kExpectString = "a string";
inline constexpr std::string_view kExpectBool = "a boolean";
inline constexpr std::string_view kExpectChar = "a character";
inline constexpr std::string_view kExpectSequence = "a sequence";
inline constexpr std::string_view kExpectArray3 = "an array of length 3";
inline constexpr std::string_view kExpectFewerElements = "fewer elements in array";

// Ids (points, features, branches, operations and the counters that hand them out) stay below 2^63,
// so that a counter can always go one further.
inline constexpr std::uint64_t kIdLimit = std::uint64_t{1} << 63;
inline constexpr std::string_view kExpectId = "an id below 2^63";

// --- Scalar values
[[nodiscard]] Result<std::uint64_t> read_u64(const Json& value);
[[nodiscard]] Result<std::uint32_t> read_u32(const Json& value);
// A u64 below kIdLimit; one at or above it fails with an invalid-value message.
[[nodiscard]] Result<std::uint64_t> read_id(const Json& value);
// A u64 no larger than `maximum`; a larger one fails with the invalid-value message and `expected`.
[[nodiscard]] Result<std::uint64_t> read_bounded_u64(const Json& value, std::uint64_t maximum, std::string_view expected);
// Any number as the nearest f32 (ties to even; beyond the range it becomes an infinity).
// A JSON number as f32, rounded to the nearest. One that rounds beyond the f32 range would open as infinity, which no save can write
// back: it fails with "invalid value: floating point `1e39`, expected a finite f32", into which the
// record reader puts " for field `{key}`" before the comma.
inline constexpr std::string_view kF32OutOfRange = ", expected a finite f32";
[[nodiscard]] Result<float> read_f32(const Json& value);
[[nodiscard]] Result<std::string> read_string(const Json& value);
[[nodiscard]] Result<bool> read_bool(const Json& value);
// A string of exactly one Unicode scalar value.
[[nodiscard]] Result<char32_t> read_char(const Json& value);

// --- Composite values
template <typename T>
using ValueReader = Result<T> (*)(const Json&);

// null is absent; anything else is read by `read`.
template <typename T>
[[nodiscard]] Result<std::optional<T>> read_optional(const Json& value, ValueReader<T> read);

// An array whose every element is read by `read`; the first failing element ends the read.
template <typename T>
[[nodiscard]] Result<std::vector<T>> read_list(const Json& value, ValueReader<T> read);

// An array of exactly `size` elements, each handed to `read_element` with its position: not an
// array fails with `expected`, a short one with "invalid length {present}, expected {expected}"
// (element faults are reported first), a long one with "fewer elements in array".
[[nodiscard]] Result<void> read_fixed_array(const Json& value, std::size_t size, std::string_view expected,
                                            const std::function<Result<void>(std::size_t, const Json&)>& read_element);

// Three numbers in an array (the 3-vectors of features, branches and settings).
[[nodiscard]] Result<std::array<float, 3>> read_vec3_array(const Json& value);
[[nodiscard]] Result<std::vector<std::uint64_t>> read_id_list(const Json& value);
[[nodiscard]] Result<std::optional<std::vector<float>>> read_optional_f32_list(const Json& value);
[[nodiscard]] Result<std::optional<float>> read_optional_f32(const Json& value);
[[nodiscard]] Result<std::optional<std::uint64_t>> read_optional_u64(const Json& value);
[[nodiscard]] Result<std::optional<std::uint64_t>> read_optional_id(const Json& value);
[[nodiscard]] Result<std::optional<std::array<float, 3>>> read_optional_array3(const Json& value);

// --- Records
enum class FieldPresence {
    Required,           // missing key or position fails
    Defaulted,          // missing key or position keeps the record's default
    OptionalNoDefault,  // missing key is absent; the positional form must hold it (null allowed)
};

struct FieldShape {
    std::string_view key;
    FieldPresence presence = FieldPresence::Required;
};

struct RecordShape {
    std::string_view name;  // "ProbePoint", for "struct ProbePoint with 16 elements"
    std::span<const FieldShape> fields;
};

// Reads a record's fields in object or positional form. The caller's record starts with every
// default in place; `read_field` reads the value of field `index` into it. Keyed members are read in
// ascending byte order of their keys (the tree's order).
[[nodiscard]] Result<void> read_record_fields(const Json& value, const RecordShape& shape,
                                              const std::function<Result<void>(std::size_t, const Json&)>& read_field);

// A whole record: starts from Record{} (every default in place) and reads the fields present.
template <typename Record>
[[nodiscard]] Result<Record> read_record(const Json& value, const RecordShape& shape,
                                         Result<void> (*read_field)(std::size_t, const Json&, Record&)) {
    Record record;
    const Result<void> status =
        read_record_fields(value, shape, [&](std::size_t index, const Json& field) { return read_field(index, field, record); });
    if (!status) return fail(status.error());
    return record;
}

// Moves a read value into its field; the failure passes through.
template <typename T>
[[nodiscard]] Result<void> read_into(T& field, Result<T> value) {
    if (!value) return fail(value.error());
    field = std::move(*value);
    return {};
}

// --- Template definitions (helpers that keep nlohmann's full header out of this one)
[[nodiscard]] bool is_json_null(const Json& value);

template <typename T>
Result<std::optional<T>> read_optional(const Json& value, ValueReader<T> read) {
    if (is_json_null(value)) return std::optional<T>();
    Result<T> inner = read(value);
    if (!inner) return fail(inner.error());
    return std::optional<T>(std::move(*inner));
}

// Hands every element of an array to `read_element`; not an array fails with "a sequence".
[[nodiscard]] Result<void> read_list_elements(const Json& value,
                                              const std::function<Result<void>(const Json&)>& read_element);

template <typename T>
Result<std::vector<T>> read_list(const Json& value, ValueReader<T> read) {
    std::vector<T> list;
    const Result<void> status = read_list_elements(value, [&](const Json& element) -> Result<void> {
        Result<T> item = read(element);
        if (!item) return fail(item.error());
        list.push_back(std::move(*item));
        return {};
    });
    if (!status) return fail(status.error());
    return list;
}
