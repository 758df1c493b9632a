// The JSON form of machines: the writer (every key, in key order) and the reader of one machine, a
// machine list and the two nested lists. The reader goes through the text key by key in file order:
// a repeated key fails, missing required keys fail in key order, unknown keys are skipped, every record
// may also be an array of its values in key order. It refuses what `validate_machine` refuses (a
// line break in a one-line NC text, an unknown enumerated value, a number too large for f32), naming
// the key. Every error text ends with " at line {} column {}".
#pragma once
#include "basics/result.h"
#include "machine/machine.h"

#include <string>
#include <string_view>
#include <vector>

class JsonWriter;

// --- Writing
// The machine as one JSON object at the writer's current level. A non-finite number becomes null and
// the writer's fault names the field; file writers refuse such a text.
void serialize_machine(const Machine& machine, JsonWriter& writer);

// The text of a machine export file (one object at the outer level, pretty, no final line break), or
// the Turkish text of `validate_machine` when the machine cannot be written faithfully.
[[nodiscard]] Result<std::string> machine_file_text(const Machine& machine);
// The text of `machines.json` ("[]" for an empty list), or why it cannot be written.
[[nodiscard]] Result<std::string> machine_list_text(const std::vector<Machine>& machines);

// --- Reading
// One machine in object or array form, followed by nothing but whitespace.
[[nodiscard]] Result<Machine> deserialize_machine(std::string_view text);
// One array of machines, followed by nothing but whitespace; the first machine that fails fails all.
[[nodiscard]] Result<std::vector<Machine>> deserialize_machine_list(std::string_view text);
// The value of `axes` / `wcs_registers` as a whole text.
[[nodiscard]] Result<std::vector<RotaryAxis>> read_rotary_axes(std::string_view text);
[[nodiscard]] Result<std::vector<WcsRegisterConfig>> read_wcs_registers(std::string_view text);
