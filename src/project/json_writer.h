// Our JSON writer: keys in the order the caller writes them, a pretty form (two-space indent, one
// member or element per line) for files and a compact form (no whitespace) for digests, f32 as the
// shortest text that reads back to the same f32. nlohmann's dump cannot serve: it prints an f32
// through double (0.1f becomes 0.10000000149011612).
//
// A value with no faithful JSON text (a NaN or infinite f32, a string that is not UTF-8) is written
// as null or with U+FFFD, and the first one is kept as the writer's fault, naming the record and
// field; a file writer must refuse the text when there is a fault, a digest may hash it as it is.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class JsonLayout { Pretty, Compact };

class JsonWriter {
public:
    explicit JsonWriter(JsonLayout layout);

    // --- Structure
    // `record_name` names the record in a fault text ("ProbePoint"); empty for plain maps.
    void begin_object(std::string_view record_name = {});
    void end_object();
    void begin_array();
    void end_array();
    // The key of the next value inside an object.
    void key(std::string_view name);

    // --- Values
    void null();
    void boolean(bool value);
    void unsigned_integer(std::uint64_t value);
    void signed_integer(std::int64_t value);
    // Non-finite: written as null and kept as the fault.
    void f32(float value);
    // UTF-8 text with the JSON escapes; invalid UTF-8 is replaced by U+FFFD and kept as the fault.
    void string(std::string_view utf8);
    // One Unicode scalar value as a one-character string.
    void character(char32_t value);

    // --- Result
    [[nodiscard]] const std::string& text() const { return out_; }
    [[nodiscard]] std::string take_text() { return std::move(out_); }
    // The first value that could not be written faithfully, described for the user; absent when none.
    [[nodiscard]] const std::optional<std::string>& fault() const { return fault_; }

private:
    struct Level {
        bool is_object = false;
        std::size_t count = 0;
        std::string record_name;
        std::string pending_key;
    };

    void before_value();
    void newline_and_indent(std::size_t depth);
    void record_fault(std::string_view what);
    [[nodiscard]] std::string location() const;

    JsonLayout layout_;
    std::string out_;
    std::vector<Level> levels_;
    bool key_pending_ = false;
    std::optional<std::string> fault_;
};

// --- Common value shapes
void write_f32_array(JsonWriter& writer, std::span<const float> values);
void write_optional_f32(JsonWriter& writer, const std::optional<float>& value);
void write_optional_f32_array(JsonWriter& writer, const std::optional<std::array<float, 3>>& value);
void write_optional_u64(JsonWriter& writer, const std::optional<std::uint64_t>& value);
void write_u64_list(JsonWriter& writer, std::span<const std::uint64_t> values);

// Writes an array with one element per item.
template <typename T>
void write_list(JsonWriter& writer, const std::vector<T>& items, void (*write_item)(JsonWriter&, const T&)) {
    writer.begin_array();
    for (const T& item : items) write_item(writer, item);
    writer.end_array();
}

// The compact text of one value written by `write`; unfaithful values stay as null (digest use).
template <typename T>
[[nodiscard]] std::string compact_json(const T& value, void (*write)(JsonWriter&, const T&)) {
    JsonWriter writer(JsonLayout::Compact);
    write(writer, value);
    return writer.take_text();
}

// The compact text of a list written by `write_list`.
template <typename T>
[[nodiscard]] std::string compact_json_list(const std::vector<T>& items, void (*write_item)(JsonWriter&, const T&)) {
    JsonWriter writer(JsonLayout::Compact);
    write_list(writer, items, write_item);
    return writer.take_text();
}

// The JSON string literal of `utf8` (quotes included), escaped as our writer escapes; invalid UTF-8
// becomes U+FFFD. Returns whether the input was valid UTF-8.
bool append_json_string(std::string& out, std::string_view utf8);
