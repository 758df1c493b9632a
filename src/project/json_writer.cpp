/*
 * Builds JSON text by appending to one string, while a stack of open containers records how many
 * entries each has. Values and nested containers pass through before_value, which either uses up a
 * pending key or, inside an array, writes the comma and line break; key does that work for object
 * members. Callers must therefore alternate key and value inside an object and close containers in
 * reverse order, which only assertions check. A value without faithful text is replaced and
 * writing goes on, with the first such case kept together with a path taken from the stack.
 */
#include "project/json_writer.h"

#include "project/json_number_text.h"
#include "project/utf8.h"

#include <cassert>
#include <cmath>
#include <string>

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

void append_escaped_byte(std::string& out, unsigned char c) {
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (c < 0x20) {
        constexpr char hex[] = "0123456789abcdef";
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
        return;
    }
    out += static_cast<char>(c);
}

}  // namespace

// Eats the input from the front, one sequence at a time. The closing quote is written even after
// bad bytes, so the literal stays well formed and only the return value tells of the damage.
bool append_json_string(std::string& out, std::string_view utf8) {
    bool valid = true;
    out += '"';
    while (!utf8.empty()) {
        const std::size_t length = utf8_sequence_length(utf8);
        if (length == 0) {
            valid = false;
            out += kReplacementCharacter;
            // Dropping a single byte lets decoding restart at the next one, so a good character
            // after a stray byte survives. The bytes 61 FF 62 become a, U+FFFD, b.
            utf8.remove_prefix(1);
        } else if (length == 1) {
            append_escaped_byte(out, static_cast<unsigned char>(utf8.front()));
            utf8.remove_prefix(1);
        } else {
            out += utf8.substr(0, length);
            utf8.remove_prefix(length);
        }
    }
    out += '"';
    return valid;
}

JsonWriter::JsonWriter(JsonLayout layout) : layout_(layout) {}

// The depth is that of the line about to start: the number of open containers for an entry, one
// less for a closing bracket. Depth 2 gives four spaces.
void JsonWriter::newline_and_indent(std::size_t depth) {
    if (layout_ == JsonLayout::Compact) return;
    out_ += '\n';
    out_.append(2 * depth, ' ');
}

void JsonWriter::before_value() {
    // The key call already wrote the comma and counted the member, so doing it here again would
    // double both.
    if (key_pending_) {
        key_pending_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    assert(!level.is_object && "a value inside an object needs its key first");
    if (level.count > 0) out_ += ',';
    // Counting before the value is written lets location name the current element as count minus
    // one.
    ++level.count;
    newline_and_indent(levels_.size());
}

void JsonWriter::key(std::string_view name) {
    assert(!levels_.empty() && levels_.back().is_object && !key_pending_ && "a key belongs inside an object");
    Level& level = levels_.back();
    if (level.count > 0) out_ += ',';
    ++level.count;
    newline_and_indent(levels_.size());
    append_json_string(out_, name);
    out_ += layout_ == JsonLayout::Pretty ? ": " : ":";
    // Kept after the value begins, so a fault deep inside a nested container can still name this
    // member in its path.
    level.pending_key = name;
    key_pending_ = true;
}

void JsonWriter::begin_object(std::string_view record_name) {
    // Must run before the push, or the comma and count would go to the new object instead of its
    // parent.
    before_value();
    out_ += '{';
    levels_.push_back(Level{.is_object = true, .count = 0, .record_name = std::string(record_name), .pending_key = {}});
}

void JsonWriter::end_object() {
    assert(!levels_.empty() && levels_.back().is_object && !key_pending_ && "unbalanced object");
    // Read before the pop discards the level. An empty object stays {} in the pretty layout too.
    const bool empty = levels_.back().count == 0;
    levels_.pop_back();
    if (!empty) newline_and_indent(levels_.size());
    out_ += '}';
}

void JsonWriter::begin_array() {
    before_value();
    out_ += '[';
    levels_.push_back(Level{});
}

void JsonWriter::end_array() {
    assert(!levels_.empty() && !levels_.back().is_object && "unbalanced array");
    const bool empty = levels_.back().count == 0;
    levels_.pop_back();
    if (!empty) newline_and_indent(levels_.size());
    out_ += ']';
}

void JsonWriter::null() {
    before_value();
    out_ += "null";
}

void JsonWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::signed_integer(std::int64_t value) {
    before_value();
    out_ += std::to_string(value);
}

void JsonWriter::f32(float value) {
    // Comes before the finite check so that a fault reports this value's own index, not the
    // previous one's.
    before_value();
    if (!std::isfinite(value)) {
        record_fault("NaN or infinite number");
        out_ += "null";
        return;
    }
    out_ += format_json_f32(value);
}

void JsonWriter::string(std::string_view utf8) {
    before_value();
    if (!append_json_string(out_, utf8)) record_fault("text that is not valid UTF-8");
}

void JsonWriter::character(char32_t value) {
    // Surrogates D800 to DFFF and values above 10FFFF have no UTF-8 form, so U+FFFD is encoded in
    // their place.
    const bool scalar = value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    std::string utf8;
    append_utf8(utf8, scalar ? value : U'\uFFFD');
    before_value();
    append_json_string(out_, utf8);
    if (!scalar) record_fault("character that is not a Unicode scalar value");
}

// Joins the levels from the outside in, then looks from the inside out for the nearest named
// record. A bad x in the second point of a list gives "Vec3Xyz field `x` at [1].pos.x".
std::string JsonWriter::location() const {
    std::string path;
    for (const Level& level : levels_) {
        if (level.is_object) {
            if (!path.empty()) path += '.';
            path += level.pending_key;
        } else {
            // The zero test keeps the unsigned subtraction from wrapping in an array with no
            // elements yet.
            path += '[' + std::to_string(level.count == 0 ? 0 : level.count - 1) + ']';
        }
    }
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
        if (level->is_object && !level->record_name.empty()) {
            return level->record_name + " field `" + level->pending_key + "` at " + path;
        }
    }
    return path;
}

void JsonWriter::record_fault(std::string_view what) {
    if (fault_) return;
    const std::string where = location();
    fault_ = std::string(what) + (where.empty() ? "" : " in " + where);
}

void write_f32_array(JsonWriter& writer, std::span<const float> values) {
    writer.begin_array();
    for (float value : values) writer.f32(value);
    writer.end_array();
}

void write_optional_f32(JsonWriter& writer, const std::optional<float>& value) {
    if (value) {
        writer.f32(*value);
    } else {
        // Writing null instead of nothing keeps later elements of a fixed-length array at their
        // positions.
        writer.null();
    }
}

void write_optional_f32_array(JsonWriter& writer, const std::optional<std::array<float, 3>>& value) {
    if (value) {
        write_f32_array(writer, *value);
    } else {
        writer.null();
    }
}

void write_optional_u64(JsonWriter& writer, const std::optional<std::uint64_t>& value) {
    if (value) {
        writer.unsigned_integer(*value);
    } else {
        writer.null();
    }
}

void write_u64_list(JsonWriter& writer, std::span<const std::uint64_t> values) {
    writer.begin_array();
    for (std::uint64_t value : values) writer.unsigned_integer(value);
    writer.end_array();
}
