// Small pieces both program writers share: probe switching, rapid moves, the tool call of a custom
// header or tool-call template and the report templates. Each writes the dialect of the machine's
// control (Siemens without a machine).
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The machine's probe-on command (blank: nothing at all), "M43" without a machine: its lines, the
// last one followed by two blanks and the comment "prob aktif et (program boyunca acik)", then (in
// the Siemens dialect only) "G4 F0.5" and "STOPRE", and a blank line. The template writer uses it
// for Fanuc and Heidenhain too.
void emit_probe_on(ProgramLines& lines, const Machine* machine);
// "M44  ; prob pasif et" (the machine's probe-off command as stored; nothing when it is blank).
void emit_probe_off(ProgramLines& lines, const Machine* machine);

// One positioning move at `feed`: the machine's `rapid_line` template filled when it is not blank
// (the comment is then dropped), else "G0 X{} Y{} Z{} F{}  ; {comment}". Fails, appending nothing,
// when a number is not finite.
[[nodiscard]] Result<void> emit_rapid_move(ProgramLines& lines, const Machine* machine, float feed, Vec3 position,
                                           std::string_view comment);

// A numeric tool turns T="{TOOL}" into T{TOOL} and loses the quotes around "{TOOL}"; then every
// "{TOOL}" becomes the tool text.
[[nodiscard]] std::string fill_tool_placeholder(std::string_view text, std::string_view tool);

// Every "{SAFE_Z}" of a header, tool-call or footer template becomes the plan's safe height, written
// as the Z word of the machine's control, after `fill_rotary_zero`. Fails when the height is not finite.
[[nodiscard]] Result<std::string> fill_safe_height(std::string_view text, const Machine* machine, float safe_z);

// Every "{ROTARY_ZERO}" becomes the move of the machine's rotary axes to 0 (`rotary_zero_line`); a
// line holding it is left out on a machine without rotary axes.
inline constexpr std::string_view rotary_zero_placeholder = "{ROTARY_ZERO}";
[[nodiscard]] std::string fill_rotary_zero(std::string_view text, const Machine* machine);

// The machine's `report_path` trimmed, "RAPOR.TXT" when that is empty or there is no machine.
[[nodiscard]] std::string report_file_name(const Machine* machine);

// What a report line says about one touch; all empty for the header and footer.
struct ReportWords {
    std::string axis;
    std::string nominal;
    std::string nominal_var;
    std::string deviation_var;
};
// The template with {PATH}, {N}, {X}, {Y}, {Z}, {AXIS}, {NOM}, {NOMV}, {DIFF} filled in one pass (a
// filled value is never scanned again), cut into lines.
[[nodiscard]] std::vector<std::string> fill_report_template(std::string_view report_template, std::string_view file,
                                                            std::uint64_t number, const PointVars& measured,
                                                            const ReportWords& words);
