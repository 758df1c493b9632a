/*
 * Writes machines as JSON text and reads them back, single or in lists, driven by the field tables
 * instead of code per field. For a file text the machine is validated first, then `write_record`
 * walks the table and descends into axes and registers, and `checked_text` asks for the writer's
 * fault at the end. Reading parses the text into events up front; `MachineReader` steps through
 * them with one shared position, so each read method must consume exactly its own value.
 * `read_whole_text` runs one read and then `finish`, so a field fault wins over a syntax error
 * further on.
 */
#include "machine/machine_json.h"

#include "machine/machine_fields.h"
#include "machine/machine_validate.h"
#include "project/json_document.h"
#include "project/json_read.h"
#include "project/json_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

namespace {

// Merges several lambdas into one callable, so that `std::visit` picks the one whose parameter
// matches the member pointer's type; a field type without a lambda does not compile.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

constexpr std::string_view expect_one_line = "one line without line breaks or control characters";
constexpr std::string_view expect_finite_f32 = "a finite f32";

// --- Writing

void write_vec3(JsonWriter& writer, const Vec3& v) {
    writer.begin_array();
    writer.f32(v.x);
    writer.f32(v.y);
    writer.f32(v.z);
    writer.end_array();
}

// Declared ahead because `write_record` and `write_record_list` call each other: a machine holds
// lists whose elements are records again.
template <typename Record>
void write_record(JsonWriter& writer, const Record& record, std::span<const RecordField<Record>> fields,
                  std::string_view record_name);

template <typename Element>
void write_record_list(JsonWriter& writer, const std::vector<Element>& list,
                       std::span<const RecordField<Element>> fields, std::string_view record_name) {
    writer.begin_array();
    for (const Element& element : list) write_record(writer, element, fields, record_name);
    writer.end_array();
}

template <typename Record>
void write_record(JsonWriter& writer, const Record& record, std::span<const RecordField<Record>> fields,
                  std::string_view record_name) {
    writer.begin_object(record_name);
    for (const RecordField<Record>& field : fields) {
        writer.key(field.key);
        std::visit(Overloaded{
                       [&](std::uint64_t Record::*m) { writer.unsigned_integer(record.*m); },
                       [&](std::uint32_t Record::*m) { writer.unsigned_integer(record.*m); },
                       [&](float Record::*m) { writer.f32(record.*m); },
                       [&](bool Record::*m) { writer.boolean(record.*m); },
                       [&](std::string Record::*m) { writer.string(record.*m); },
                       [&](Vec3 Record::*m) { write_vec3(writer, record.*m); },
                       [&](std::optional<Vec3> Record::*m) {
                           // An absent position is written as null, not left out;
                           // `read_optional_vec3` turns it back into an empty optional.
                           if (record.*m) {
                               write_vec3(writer, *(record.*m));
                           } else {
                               writer.null();
                           }
                       },
                       [&](std::vector<RotaryAxis> Record::*m) {
                           write_record_list(writer, record.*m, rotary_axis_fields(), "RotaryAxis");
                       },
                       [&](std::vector<WcsRegisterConfig> Record::*m) {
                           write_record_list(writer, record.*m, wcs_register_fields(), "WcsRegisterConfig");
                       },
                   },
                   field.member);
    }
    writer.end_object();
}

// The write functions above return nothing, so a fault noted by the writer surfaces only here;
// skipping this check would hand out the text of a failed write.
Result<std::string> checked_text(JsonWriter& writer) {
    if (writer.fault()) return fail("Makine JSON olarak yazılamadı: " + *writer.fault());
    return writer.take_text();
}

// --- Reading

bool is_container_start(const JsonEvent& e) {
    return e.kind == JsonEventKind::BeginObject || e.kind == JsonEventKind::BeginArray;
}

// The value of a scalar event as a tree node, so that the shared value readers word the messages; a
// container stands for itself by an empty one of its kind.
Json json_of(const JsonEvent& e) {
    switch (e.kind) {
    case JsonEventKind::Null: return Json(nullptr);
    case JsonEventKind::Boolean: return Json(e.boolean);
    case JsonEventKind::Unsigned: return Json(e.unsigned_value);
    case JsonEventKind::Negative: return Json(e.negative_value);
    case JsonEventKind::Float: return Json(e.float_value);
    case JsonEventKind::String: return Json(e.text);
    case JsonEventKind::BeginObject: return Json::object();
    case JsonEventKind::BeginArray: return Json::array();
    case JsonEventKind::Key:
    case JsonEventKind::EndObject:
    case JsonEventKind::EndArray: break;
    }
    // Callers rule this out by testing for the closing bracket before they read an element. With
    // asserts off the result is a null node.
    assert(false && "a value was expected where the parser gave a key or a closing bracket");
    return Json();
}

// Reads records from the event list of one text, in file order, as a streaming reader would: the first
// fault ends the read, and a syntax error counts only when reading gets to it.
class MachineReader {
public:
    // Only a view of the text is kept, so the caller's text must outlive the reader; it is needed
    // again to turn offsets into lines and columns.
    explicit MachineReader(std::string_view text) : text_(text), parsed_(parse_json_events(text)) {}

    // Takes both forms of a record, an object with keys or an array in table order. It only peeks,
    // because the chosen method consumes the opening bracket itself.
    template <typename Record>
    Result<void> read_record(Record& record, std::span<const RecordField<Record>> fields, std::string_view name) {
        const JsonEvent* e = peek();
        if (!e) return syntax_error();
        if (e->kind == JsonEventKind::BeginObject) return read_object(record, fields);
        if (e->kind == JsonEventKind::BeginArray) return read_positional(record, fields, name);
        return value_fault(*next(), invalid_type_message(describe_json_value(json_of(*e)), "struct " + std::string(name)));
    }

    // Serves the axes and registers inside a machine as well as a whole list of machines. An empty
    // array gives an empty list; the first bad element fails the whole list.
    template <typename Element>
    Result<std::vector<Element>> read_record_list(std::span<const RecordField<Element>> fields, std::string_view name) {
        const JsonEvent* open = next();
        if (!open) return syntax_error();
        if (open->kind != JsonEventKind::BeginArray) {
            return value_fault(*open, invalid_type_message(describe_json_value(json_of(*open)), kExpectSequence));
        }
        std::vector<Element> list;
        while (true) {
            const JsonEvent* e = peek();
            if (!e) return syntax_error();
            if (e->kind == JsonEventKind::EndArray) break;
            // A fresh element per round, so keys missing from one record take the defaults and not
            // the values of the record before.
            Element element;
            if (Result<void> read = read_record(element, fields, name); !read) return fail(read.error());
            list.push_back(std::move(element));
        }
        // The loop only peeked at the closing bracket; left unconsumed, it would be taken for the
        // end of the enclosing record.
        static_cast<void>(next());
        return list;
    }

    // After the one value of the text: its syntax error, if any, now counts.
    Result<void> finish() const {
        if (parsed_.error) return fail(parsed_.error->text());
        assert(at_ == parsed_.events.size() && "a well-formed text holds exactly one value");
        return {};
    }

private:
    // Both return null once the events are used up. The pointers stay valid after further steps,
    // since the event list does not change after construction.
    const JsonEvent* peek() const { return at_ < parsed_.events.size() ? &parsed_.events[at_] : nullptr; }
    const JsonEvent* next() { return at_ < parsed_.events.size() ? &parsed_.events[at_++] : nullptr; }

    // The position is added once, here; callers further up pass the finished error on unchanged.
    Failure fault_at(std::string_view message, std::size_t offset) const {
        const JsonPosition p = json_position_of(text_, offset);
        return fail(std::string(message) + " at line " + std::to_string(p.line) + " column " + std::to_string(p.column));
    }

    // A value of the wrong kind: a scalar is reported after it was read, a container where it opens.
    Failure value_fault(const JsonEvent& e, std::string_view message) const {
        return fault_at(message, is_container_start(e) ? e.begin : e.end);
    }

    // Reading ran into the end of the events, which only a syntax error cuts short.
    Failure syntax_error() const {
        if (parsed_.error) return fail(parsed_.error->text());
        return fault_at("EOF while parsing a value", text_.size());
    }

    // `T` follows from the reader passed in, such as `read_u64` or `read_bool`. The reader's own
    // message is kept and only gains the position.
    template <typename T>
    Result<T> read_scalar(Result<T> (*reader)(const Json&)) {
        const JsonEvent* e = next();
        if (!e) return syntax_error();
        Result<T> value = reader(json_of(*e));
        if (!value) return value_fault(*e, value.error());
        return value;
    }

    Result<float> read_f32_of(std::string_view key) {
        const JsonEvent* e = next();
        if (!e) return syntax_error();
        Result<float> value = read_f32(json_of(*e));
        // A failed read counts as 0 in the first test, which is finite, so that test catches only
        // a value that was read but is infinite or NaN. The second catches the reader's
        // out-of-range error. Both get one message naming the field; other errors keep their
        // wording below.
        if (!std::isfinite(value ? *value : 0.0f) || (!value && value.error().ends_with(kF32OutOfRange))) {
            return value_fault(*e, "invalid value: " + describe_json_value(json_of(*e)) + " for field `" +
                                       std::string(key) + "`, expected " + std::string(expect_finite_f32));
        }
        if (!value) return value_fault(*e, value.error());
        return value;
    }

    Result<std::string> read_text(TextRule rule, std::string_view key) {
        const JsonEvent* e = next();
        if (!e) return syntax_error();
        Result<std::string> text = read_string(json_of(*e));
        if (!text) return value_fault(*e, text.error());
        const std::optional<TextFault> fault = check_text(rule, *text);
        if (!fault) return text;
        std::string expected;
        if (fault->kind == TextFault::Kind::LineBreak) {
            expected = expect_one_line;
        } else {
            const std::span<const std::string_view> allowed = allowed_values(rule);
            for (std::size_t i = 0; i < allowed.size(); ++i) {
                // For an axis sign the three values are joined to `"positive", "negative" or ""`:
                // index 1 gets the comma, index 2 as the last gets the "or".
                if (i > 0) expected += i + 1 == allowed.size() ? " or " : ", ";
                expected += "\"" + std::string(allowed[i]) + "\"";
            }
        }
        return value_fault(*e, "invalid value: " + describe_json_string(*text) + " for field `" + std::string(key) +
                                   "`, expected " + expected);
    }

    // Takes an array of exactly three numbers. `[1, 2]` meets the closing bracket at `i` = 2 and
    // fails with length 2; a fourth element is refused by `close_array`.
    Result<Vec3> read_vec3(std::string_view key) {
        const JsonEvent* open = next();
        if (!open) return syntax_error();
        if (open->kind != JsonEventKind::BeginArray) {
            return value_fault(*open, invalid_type_message(describe_json_value(json_of(*open)), kExpectArray3));
        }
        float values[3] = {};
        for (std::size_t i = 0; i < 3; ++i) {
            const JsonEvent* e = peek();
            if (!e) return syntax_error();
            if (e->kind == JsonEventKind::EndArray) {
                static_cast<void>(next());
                return fault_at(invalid_length_message(i, kExpectArray3), e->end);
            }
            Result<float> value = read_f32_of(key);
            if (!value) return fail(value.error());
            values[i] = *value;
        }
        if (Result<void> closed = close_array(); !closed) return fail(closed.error());
        return Vec3{values[0], values[1], values[2]};
    }

    // Peeks first, because `read_vec3` has to consume the opening bracket itself and refuses null.
    Result<std::optional<Vec3>> read_optional_vec3(std::string_view key) {
        const JsonEvent* e = peek();
        if (!e) return syntax_error();
        if (e->kind == JsonEventKind::Null) {
            static_cast<void>(next());
            return std::optional<Vec3>();
        }
        Result<Vec3> value = read_vec3(key);
        if (!value) return fail(value.error());
        return std::optional<Vec3>(*value);
    }

    // The closing bracket of an array whose elements were all read; another element is refused.
    Result<void> close_array() {
        const JsonEvent* e = next();
        if (!e) return syntax_error();
        if (e->kind != JsonEventKind::EndArray) return fault_at("trailing characters", e->begin + 1);
        return {};
    }

    // Passes over one value with all it contains. A scalar leaves the depth at 0 and ends after
    // one event; `{"a":[1]}` runs through the depths 1, 1, 2, 2, 1, 0. It must be called where a
    // value starts: a closing bracket as the first event would wrap the unsigned depth.
    Result<void> skip_value() {
        std::size_t depth = 0;
        do {
            const JsonEvent* e = next();
            if (!e) return syntax_error();
            if (is_container_start(*e)) ++depth;
            if (e->kind == JsonEventKind::EndObject || e->kind == JsonEventKind::EndArray) --depth;
        } while (depth > 0);
        return {};
    }

    // Counterpart of the visit in `write_record`: a member type written in one form there must be
    // read from the same form here. The lambdas must all return the same type, as `std::visit`
    // demands.
    template <typename Record>
    Result<void> read_field(Record& record, const RecordField<Record>& field) {
        return std::visit(
            Overloaded{
                [&](std::uint64_t Record::*m) { return read_into(record.*m, read_scalar(read_u64)); },
                [&](std::uint32_t Record::*m) { return read_into(record.*m, read_scalar(read_u32)); },
                [&](float Record::*m) { return read_into(record.*m, read_f32_of(field.key)); },
                [&](bool Record::*m) { return read_into(record.*m, read_scalar(read_bool)); },
                [&](std::string Record::*m) { return read_into(record.*m, read_text(field.rule, field.key)); },
                [&](Vec3 Record::*m) { return read_into(record.*m, read_vec3(field.key)); },
                [&](std::optional<Vec3> Record::*m) { return read_into(record.*m, read_optional_vec3(field.key)); },
                [&](std::vector<RotaryAxis> Record::*m) {
                    return read_into(record.*m, read_record_list<RotaryAxis>(rotary_axis_fields(), "RotaryAxis"));
                },
                [&](std::vector<WcsRegisterConfig> Record::*m) {
                    return read_into(record.*m, read_record_list<WcsRegisterConfig>(wcs_register_fields(),
                                                                                    "WcsRegisterConfig"));
                },
            },
            field.member);
    }

    // Accepts keys in any order and skips unknown ones. `seen` runs parallel to the table and
    // serves two checks: a repeated known key fails at once, and after the closing brace the first
    // unmarked Required row, in table order, is reported.
    template <typename Record>
    Result<void> read_object(Record& record, std::span<const RecordField<Record>> fields) {
        static_cast<void>(next());
        std::vector<bool> seen(fields.size(), false);
        const JsonEvent* e = nullptr;
        while ((e = next()) != nullptr && e->kind == JsonEventKind::Key) {
            const auto field = std::find_if(fields.begin(), fields.end(),
                                            [&](const RecordField<Record>& f) { return f.key == e->text; });
            if (field == fields.end()) {
                if (Result<void> skipped = skip_value(); !skipped) return skipped;
                continue;
            }
            const std::size_t index = static_cast<std::size_t>(field - fields.begin());
            if (seen[index]) return fault_at(duplicate_field_message(field->key), e->end);
            seen[index] = true;
            if (Result<void> read = read_field(record, *field); !read) return read;
        }
        // The loop ends at the closing brace or when the events run out; in the second case `e` is
        // null and must not reach the checks below.
        if (!e) return syntax_error();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // ObjectDefault rows pass here like Defaulted ones; only the array form demands them.
            if (!seen[i] && fields[i].presence == KeyPresence::Required) {
                return fault_at(missing_field_message(fields[i].key), e->end);
            }
        }
        return {};
    }

    // Reads element `i` into row `i`. An array that stops early is settled by the presence of the
    // remaining rows; a full one leaves the loop, and `close_array` refuses anything beyond the
    // last row.
    template <typename Record>
    Result<void> read_positional(Record& record, std::span<const RecordField<Record>> fields, std::string_view name) {
        static_cast<void>(next());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const JsonEvent* e = peek();
            if (!e) return syntax_error();
            if (e->kind == JsonEventKind::EndArray) {
                static_cast<void>(next());
                return settle_missing_positions(fields, i, name, e->end);
            }
            if (Result<void> read = read_field(record, fields[i]); !read) return read;
        }
        return close_array();
    }

    // Positions from `first` on are missing: defaults stay, the first position a file must give fails.
    template <typename Record>
    Result<void> settle_missing_positions(std::span<const RecordField<Record>> fields, std::size_t first,
                                          std::string_view name, std::size_t offset) const {
        for (std::size_t i = first; i < fields.size(); ++i) {
            // ObjectDefault fails here like Required. The length reported is the first position
            // that had to be filled, which may exceed the number given: a register array of 2
            // elements passes over `write_mode` and fails with length 3 at `x_addr`.
            if (fields[i].presence == KeyPresence::Defaulted) continue;
            const std::string expected =
                "struct " + std::string(name) + " with " + std::to_string(fields.size()) + " elements";
            return fault_at(invalid_length_message(i, expected), offset);
        }
        return {};
    }

    std::string_view text_;
    JsonEvents parsed_;
    // Index of the next unread event; it only grows, so a read cannot go back.
    std::size_t at_ = 0;
};

template <typename T, typename Read>
Result<T> read_whole_text(std::string_view text, const Read& read) {
    MachineReader reader(text);
    Result<T> value = read(reader);
    if (!value) return value;
    // Surplus text behind a complete value goes unnoticed by `read` and is refused only here.
    if (Result<void> done = reader.finish(); !done) return fail(done.error());
    return value;
}

} // namespace

// Neither validates nor asks for a fault; the functions below do both around it, which lets
// several machines share one writer.
void serialize_machine(const Machine& machine, JsonWriter& writer) {
    write_record(writer, machine, machine_fields(), "Machine");
}

Result<std::string> machine_file_text(const Machine& machine) {
    if (Result<void> valid = validate_machine(machine); !valid) return fail(valid.error());
    JsonWriter writer(JsonLayout::Pretty);
    serialize_machine(machine, writer);
    return checked_text(writer);
}

Result<std::string> machine_list_text(const std::vector<Machine>& machines) {
    // All machines are checked before the first is written, so one invalid machine yields its
    // error and no text.
    for (const Machine& machine : machines) {
        if (Result<void> valid = validate_machine(machine); !valid) return fail(valid.error());
    }
    JsonWriter writer(JsonLayout::Pretty);
    writer.begin_array();
    for (const Machine& machine : machines) serialize_machine(machine, writer);
    writer.end_array();
    return checked_text(writer);
}

Result<Machine> deserialize_machine(std::string_view text) {
    return read_whole_text<Machine>(text, [](MachineReader& reader) -> Result<Machine> {
        // Starts from the defaults, so an absent key keeps its initial value: without `seq_step`
        // the step is 5.
        Machine machine;
        if (Result<void> read = reader.read_record(machine, machine_fields(), "Machine"); !read) {
            return fail(read.error());
        }
        return machine;
    });
}

// The top level must be an array, and each element is a machine in either form; a single machine
// object is refused.
Result<std::vector<Machine>> deserialize_machine_list(std::string_view text) {
    return read_whole_text<std::vector<Machine>>(text, [](MachineReader& reader) {
        return reader.read_record_list<Machine>(machine_fields(), "Machine");
    });
}

// Reads the bare list as it stands under the key `axes`, with the same rules and messages as
// inside a machine.
Result<std::vector<RotaryAxis>> read_rotary_axes(std::string_view text) {
    return read_whole_text<std::vector<RotaryAxis>>(text, [](MachineReader& reader) {
        return reader.read_record_list<RotaryAxis>(rotary_axis_fields(), "RotaryAxis");
    });
}

// Takes the same list as the key `wcs_registers`; an empty array is accepted, null is not.
Result<std::vector<WcsRegisterConfig>> read_wcs_registers(std::string_view text) {
    return read_whole_text<std::vector<WcsRegisterConfig>>(text, [](MachineReader& reader) {
        return reader.read_record_list<WcsRegisterConfig>(wcs_register_fields(), "WcsRegisterConfig");
    });
}
