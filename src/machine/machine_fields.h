// The fields of `Machine`, `RotaryAxis` and `WcsRegisterConfig` as the machine file knows them: key,
// member, what a file may leave out, and the rule a text must follow. One table per record, in the
// writer's key order, serves the file writer, the reader and `validate_machine` alike.
#pragma once
#include "machine/machine.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// --- Rules of single texts
enum class TextRule {
    Free,         // templates, notes, names: taken as they stand
    OneLine,      // put into one NC line: no line break or control character
    AxisSign,     // "positive", "negative", or "" for a row not yet chosen (counts as positive)
    WriteMethod,  // "assign", "function", or "" (written as "assign")
    WriteMode,    // "update", "set", or "" (written as "update")
};

// The values an enumerated rule allows, the empty text included; empty for Free and OneLine.
[[nodiscard]] std::span<const std::string_view> allowed_values(TextRule rule);

struct TextFault {
    enum class Kind { LineBreak, UnknownValue };
    Kind kind = Kind::LineBreak;
    char32_t character = 0;  // the offending character of a LineBreak
};

// The fault of `text` under `rule`; none when it complies.
[[nodiscard]] std::optional<TextFault> check_text(TextRule rule, std::string_view text);

// --- Field tables
enum class KeyPresence {
    Required,       // a file must give it, as key or position
    Defaulted,      // missing: the record's default value
    ObjectDefault,  // missing key: the default; the positional form must still give it
};

template <typename Record>
using FieldMember = std::variant<std::uint64_t Record::*, std::uint32_t Record::*, float Record::*, bool Record::*,
                                 std::string Record::*, Vec3 Record::*, std::optional<Vec3> Record::*,
                                 std::vector<RotaryAxis> Record::*, std::vector<WcsRegisterConfig> Record::*>;

template <typename Record>
struct RecordField {
    std::string_view key;
    FieldMember<Record> member;
    KeyPresence presence = KeyPresence::Defaulted;
    TextRule rule = TextRule::Free;
};

// 57 fields, 7 and 10, in key order.
[[nodiscard]] std::span<const RecordField<Machine>> machine_fields();
[[nodiscard]] std::span<const RecordField<RotaryAxis>> rotary_axis_fields();
[[nodiscard]] std::span<const RecordField<WcsRegisterConfig>> wcs_register_fields();
