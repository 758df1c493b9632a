/*
 * Converts nodes of a parsed JSON tree into C++ values and builds the texts of the failures.
 * Scalar readers check a node's kind and range; list, array and optional readers walk a node and
 * hand its parts to a scalar reader; read_record_fields matches object members or array positions
 * to field indexes and leaves storing the value to a callback. The first failure ends the read and
 * travels up through the Result values. On that way name_field adds the field name to f32 range
 * failures, which it recognises by the ending of their text.
 */
#include "project/json_read.h"

#include "project/json_number_text.h"
#include "project/utf8.h"

#include <nlohmann/json.hpp>

#include <unicode/uchar.h>

#include <cmath>
#include <limits>

namespace {

std::string hex_lower(std::uint32_t value) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // Takes the lowest four bits each round and puts their digit in front, so 0x301 gives 301. The
    // test comes last so that 0 still yields one digit.
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return out;
}

// Printable in the sense of the messages: not a control, format, surrogate, private-use,
// unassigned or separator character (the plain space excepted).
bool is_printable(char32_t c) {
    // The plain space belongs to U_SPACE_SEPARATOR, so it has to be let through before the switch
    // refuses that category.
    if (c == U' ') return true;
    switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
        return false;
    default:
        return true;
    }
}

// Builds a Result<void>; readers that return another Result type take the error text out of it and
// wrap it again.
Result<void> wrong_type(const Json& value, std::string_view expected) {
    return fail(invalid_type_message(describe_json_value(value), expected));
}

}  // namespace

// --- Message texts

std::string describe_json_integer(std::int64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string describe_json_integer(std::uint64_t value) { return "integer `" + std::to_string(value) + "`"; }

std::string describe_json_float(double value) { return "floating point `" + format_json_f64(value) + "`"; }

std::string describe_json_string(std::string_view utf8) {
    std::string out = "string \"";
    const std::optional<std::u32string> scalars = decode_utf8(utf8);
    // Without decoded scalars there is nothing to escape one by one, so the bytes are quoted as
    // they came.
    if (!scalars) return out + std::string(utf8) + "\"";
    for (char32_t c : *scalars) {
        switch (c) {
        // Inside the switch, continue acts on the surrounding loop, so a character escaped here
        // skips the printable test below.
        case U'\0': out += "\\0"; continue;
        case U'\t': out += "\\t"; continue;
        case U'\r': out += "\\r"; continue;
        case U'\n': out += "\\n"; continue;
        case U'\\': out += "\\\\"; continue;
        case U'"': out += "\\\""; continue;
        default: break;
        }
        if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_GRAPHEME_EXTEND) || !is_printable(c)) {
            out += "\\u{" + hex_lower(static_cast<std::uint32_t>(c)) + "}";
        } else {
            append_utf8(out, c);
        }
    }
    return out + "\"";
}

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // Unsigned and signed nodes are fetched through their own types, so a value above 2^63 - 1 is
    // not shown as a negative number.
    case Json::value_t::number_unsigned: return describe_json_integer(value.get<std::uint64_t>());
    case Json::value_t::number_integer: return describe_json_integer(value.get<std::int64_t>());
    case Json::value_t::number_float: return describe_json_float(value.get<double>());
    case Json::value_t::string: return describe_json_string(value.get_ref<const std::string&>());
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    return "unknown value";
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
    return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value_message(std::string_view found, std::string_view expected) {
    return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length_message(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_message(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string duplicate_field_message(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

std::string unknown_variant_message(std::string_view name, std::span<const std::string_view> variants) {
    std::string out = "unknown variant `" + std::string(name) + "`, ";
    if (variants.empty()) return out + "there are no variants";
    out += "expected ";
    if (variants.size() == 1) return out + "`" + std::string(variants[0]) + "`";
    if (variants.size() == 2) return out + "`" + std::string(variants[0]) + "` or `" + std::string(variants[1]) + "`";
    out += "one of ";
    for (std::size_t i = 0; i < variants.size(); ++i) {
        if (i > 0) out += ", ";
        out += "`" + std::string(variants[i]) + "`";
    }
    return out;
}

// --- Scalar values

Result<std::uint64_t> read_u64(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // is_number_integer is also true for unsigned nodes, so the unsigned test must come first.
    // What is left here is a signed node, which nlohmann's parser uses for negative integers: -1
    // fails as an invalid value, while 3.0 falls through and fails as an invalid type.
    if (value.is_number_integer()) {
        return fail(invalid_value_message(describe_json_integer(value.get<std::int64_t>()), kExpectU64));
    }
    return fail(wrong_type(value, kExpectU64).error());
}

Result<std::uint64_t> read_bounded_u64(const Json& value, std::uint64_t maximum, std::string_view expected) {
    Result<std::uint64_t> number = read_u64(value);
    // A failed read skips the comparison and is returned unchanged, so its message says u64 and
    // not the caller's expectation.
    if (number && *number > maximum) return fail(invalid_value_message(describe_json_integer(*number), expected));
    return number;
}

// The bound is inclusive, so the largest id accepted is one below kIdLimit.
Result<std::uint64_t> read_id(const Json& value) { return read_bounded_u64(value, kIdLimit - 1, kExpectId); }

// Repeats the checks of read_u64 instead of calling it, so that every failure names u32:
// 4294967296 gives "invalid value: integer `4294967296`, expected u32".
Result<std::uint32_t> read_u32(const Json& value) {
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        if (number > std::numeric_limits<std::uint32_t>::max()) {
            return fail(invalid_value_message(describe_json_integer(number), kExpectU32));
        }
        return static_cast<std::uint32_t>(number);
    }
    if (value.is_number_integer()) {
        return fail(invalid_value_message(describe_json_integer(value.get<std::int64_t>()), kExpectU32));
    }
    return fail(wrong_type(value, kExpectU32).error());
}

Result<float> read_f32(const Json& value) {
    switch (value.type()) {
    // Even the largest 64-bit integer lies far inside the f32 range, so integers need no range
    // check. Above 2^24 they may be rounded: 16777217 becomes 16777216.
    case Json::value_t::number_unsigned: return static_cast<float>(value.get<std::uint64_t>());
    case Json::value_t::number_integer: return static_cast<float>(value.get<std::int64_t>());
    case Json::value_t::number_float: {
        // Beyond the f32 range a number would open as infinity, which no save can write back. The
        // range ends where rounding to f32 gives infinity (2^128 − 2^103), not at the largest f32:
        // the writer's shortest text of that value, 3.4028235e38, lies just above it.
        constexpr double f32_rounds_to_infinity = 0x1.ffffffp127;
        const double number = value.get<double>();
        // The comparison is negated so that NaN, for which every ordering test is false, is
        // refused along with infinities and numbers that are too large.
        if (!(std::fabs(number) < f32_rounds_to_infinity)) {
            // The message has to end with kF32OutOfRange, because name_field looks for that ending
            // to insert the field name before it.
            return fail("invalid value: " + describe_json_value(value) + std::string(kF32OutOfRange));
        }
        return static_cast<float>(number);
    }
    default: return fail(wrong_type(value, kExpectF32).error());
    }
}

Result<std::string> read_string(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return fail(wrong_type(value, kExpectString).error());
}

Result<bool> read_bool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return fail(wrong_type(value, kExpectBool).error());
}

Result<char32_t> read_char(const Json& value) {
    if (!value.is_string()) return fail(wrong_type(value, kExpectChar).error());
    const std::string& text = value.get_ref<const std::string&>();
    const std::optional<std::u32string> scalars = decode_utf8(text);
    // Scalars are counted, not visible characters: a letter followed by a separate combining
    // accent has two and fails, as does the empty string.
    if (!scalars || scalars->size() != 1) return fail(invalid_value_message(describe_json_string(text), kExpectChar));
    return scalars->front();
}

// --- Composite values

bool is_json_null(const Json& value) { return value.is_null(); }

Result<void> read_list_elements(const Json& value, const std::function<Result<void>(const Json&)>& read_element) {
    if (!value.is_array()) return wrong_type(value, kExpectSequence);
    for (const Json& element : value) {
        // Elements before the failing one have already been handed over, so the caller must
        // discard what it collected; read_list does so by returning just the error.
        if (Result<void> status = read_element(element); !status) return status;
    }
    return {};
}

Result<void> read_fixed_array(const Json& value, std::size_t size, std::string_view expected,
                              const std::function<Result<void>(std::size_t, const Json&)>& read_element) {
    if (!value.is_array()) return wrong_type(value, expected);
    for (std::size_t i = 0; i < size; ++i) {
        // Index i equals the number of elements present when the array runs out: two elements for
        // size 3 fail at i 2 with "invalid length 2". The test must precede value[i], since
        // nlohmann's const access does no range check of its own.
        if (i >= value.size()) return fail(invalid_length_message(i, expected));
        if (Result<void> status = read_element(i, value[i]); !status) return status;
    }
    // Surplus elements are reported only after the first size elements were read without a fault.
    if (value.size() > size) return fail(invalid_length_message(value.size(), kExpectFewerElements));
    return {};
}

Result<std::array<float, 3>> read_vec3_array(const Json& value) {
    std::array<float, 3> vector{};
    // The lambda writes into the local vector by reference; after a failure the partly filled
    // vector is dropped and just the error is returned.
    const Result<void> status = read_fixed_array(value, 3, kExpectArray3, [&](std::size_t i, const Json& element) {
        return read_into(vector[i], read_f32(element));
    });
    if (!status) return fail(status.error());
    return vector;
}

Result<std::vector<std::uint64_t>> read_id_list(const Json& value) { return read_list<std::uint64_t>(value, read_id); }

Result<std::optional<std::vector<float>>> read_optional_f32_list(const Json& value) {
    // The lambda captures nothing, so it can convert to the plain function pointer ValueReader; a
    // capture would break that. Null gives an absent list, while an empty array gives a present
    // list without elements.
    return read_optional<std::vector<float>>(value, [](const Json& list) { return read_list<float>(list, read_f32); });
}

Result<std::optional<float>> read_optional_f32(const Json& value) { return read_optional<float>(value, read_f32); }

Result<std::optional<std::uint64_t>> read_optional_u64(const Json& value) {
    return read_optional<std::uint64_t>(value, read_u64);
}

Result<std::optional<std::uint64_t>> read_optional_id(const Json& value) {
    return read_optional<std::uint64_t>(value, read_id);
}

Result<std::optional<std::array<float, 3>>> read_optional_array3(const Json& value) {
    return read_optional<std::array<float, 3>>(value, read_vec3_array);
}

// --- Records

namespace {

// An out-of-range number names the innermost field it stands in.
Result<void> name_field(const Result<void>& status, std::string_view key) {
    // Must be called with a failed status, as the error text is read at once.
    const std::string& text = status.error();
    // Nested records unwind from the inside out, so the innermost one adds its key first and outer
    // ones find the marker and leave the text alone. With key radius, the number 1e39 gives
    // "invalid value: floating point `1e39` for field `radius`, expected a finite f32".
    if (!text.ends_with(kF32OutOfRange) || text.find(" for field `") != std::string::npos) return status;
    return fail(text.substr(0, text.size() - kF32OutOfRange.size()) + " for field `" + std::string(key) + "`" +
                std::string(kF32OutOfRange));
}

} // namespace

Result<void> read_record_fields(const Json& value, const RecordShape& shape,
                                const std::function<Result<void>(std::size_t, const Json&)>& read_field) {
    const std::size_t field_count = shape.fields.size();
    if (value.is_object()) {
        // Marks which declared fields were met, by index, so that the later check can report the
        // first missing one in declaration order whatever the order of the members.
        std::vector<bool> seen(field_count, false);
        for (const auto& [key, member] : value.items()) {
            for (std::size_t i = 0; i < field_count; ++i) {
                // A key that matches no declared field runs this loop to its end and is ignored.
                if (shape.fields[i].key != key) continue;
                if (Result<void> status = read_field(i, member); !status) return name_field(status, shape.fields[i].key);
                seen[i] = true;
                break;
            }
        }
        for (std::size_t i = 0; i < field_count; ++i) {
            // Defaulted and OptionalNoDefault fields may both be missing here; read_field is not
            // called for them, so the record keeps its starting value.
            if (!seen[i] && shape.fields[i].presence == FieldPresence::Required) {
                return fail(missing_field_message(shape.fields[i].key));
            }
        }
        return {};
    }
    if (value.is_array()) {
        for (std::size_t i = 0; i < field_count; ++i) {
            // A null inside the array counts as present and goes to read_field, even for a
            // Defaulted field; defaults apply only past the end of the array.
            if (i < value.size()) {
                if (Result<void> status = read_field(i, value[i]); !status) return name_field(status, shape.fields[i].key);
            } else if (shape.fields[i].presence != FieldPresence::Defaulted) {
                // The length given is the first position that may not be missing. With two values,
                // a Defaulted third field and a Required fourth, it is 3.
                return fail(invalid_length_message(i, "struct " + std::string(shape.name) + " with " +
                                                          std::to_string(field_count) + " elements"));
            }
        }
        // Extra values are refused in the positional form, unlike unknown keys in an object, but
        // only after the declared fields were read.
        if (value.size() > field_count) return fail(invalid_length_message(value.size(), kExpectFewerElements));
        return {};
    }
    return wrong_type(value, "struct " + std::string(shape.name));
}
