/*
 * Writes the NC lines that bring a machine into a tilted frame and back out, choosing between a
 * programmable frame written here and the machine's own templates. Entering retracts, goes to the
 * safe position, expands the template and clamps the rotary axes last; leaving unclamps before the
 * exit template runs. Each section collects its lines in a local list and appends them to the
 * program once every step has succeeded. The two sections share no stored state: leaving works out
 * again from the parameters and the machine what entering did, so both must be given the same
 * ones.
 */
#include "codegen/tilted_plane.h"

#include "codegen/block_numbers.h"
#include "codegen/moves.h"
#include "codegen/plan_predicates.h"
#include "codegen/probe_tool.h"
#include "codegen/tilt_template.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

namespace {

enum class FrameMode { None, TransRot, Cycle800, Tcp };

// The match is exact, so a differently spelt mode counts as None, and both sections then succeed
// without writing a line.
FrameMode frame_mode_of(std::string_view text) {
    if (text == "trans_rot") return FrameMode::TransRot;
    if (text == "cycle800") return FrameMode::Cycle800;
    if (text == "tcp") return FrameMode::Tcp;
    return FrameMode::None;
}

// This text still holds placeholders, so it must be joined to the enter template before expansion;
// that is how the pivot gets into it.
constexpr std::string_view heidenhain_datum_shift =
    "CYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.1 X{X}\nCYCL DEF 7.2 Y{Y}\nCYCL DEF 7.3 Z{Z}\n";
// These lines hold no placeholders and are appended as they stand, after the exit template has
// been expanded.
constexpr std::string_view heidenhain_datum_reset[] = {"CYCL DEF 7.0 DATUM SHIFT", "CYCL DEF 7.1 X+0",
                                                       "CYCL DEF 7.2 Y+0", "CYCL DEF 7.3 Z+0"};

// No '\n' here, because the text has already been split into lines when this is asked.
bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The line without the white space at its end; empty when it is blank.
std::string_view without_trailing_white_space(std::string_view line) {
    const std::string_view trimmed = trim_white_space(line);
    if (trimmed.empty()) return {};
    // The trimmed view points into the line, so the pointer difference is the width of the
    // indentation, which is kept: "  G0 X1  " gives 2 + 5 = 7 characters. The blank case returns
    // earlier, so the difference is taken on a non-empty view.
    return line.substr(0, static_cast<std::size_t>(trimmed.data() - line.data()) + trimmed.size());
}

std::string commented(const Machine* machine, std::string_view command, std::string_view comment) {
    return fmt::format("{}  {}", command, nc_comment(machine, comment));
}

// The view refers to the machine's own string, so it is valid only while the machine exists and is
// not changed. Without a machine the built-in Siemens text is used, as in the three functions
// below.
std::string_view cycle800_enter_template(const Machine* machine) {
    return machine ? std::string_view(machine->cycle800_enter) : siemens_text::cycle800_enter;
}
std::string_view cycle800_exit_template(const Machine* machine) {
    return machine ? std::string_view(machine->cycle800_exit) : siemens_text::cycle800_exit;
}
std::string_view tcp_enter_template(const Machine* machine) {
    return machine ? std::string_view(machine->tcp_enter) : siemens_text::tcp_enter;
}
std::string_view tcp_exit_template(const Machine* machine) {
    return machine ? std::string_view(machine->tcp_exit) : siemens_text::tcp_exit;
}

Result<std::vector<std::string>> expand_for_frame(std::string_view tilt_template, const AppParams& params,
                                                  const Machine* machine, Vec3 pivot, float a_deg, float b_deg) {
    // The input holds views, so this string must live in a local until the expansion has returned.
    const std::string tool = probe_tool_number(params.tool_value, machine);
    const TiltTemplateInput input{.tool_carrier = machine ? std::string_view(machine->cycle800_tc) : "",
                                  .rotation_order = machine ? std::string_view(machine->cycle800_mode) : "",
                                  .pivot = pivot,
                                  .a_deg = a_deg,
                                  .b_deg = b_deg,
                                  .control = nc_dialect(machine),
                                  .tool = tool};
    return expand_tilt_template(tilt_template, input);
}

// The clamp (or unclamp) line of the 3+2 plane, when the machine has the command.
void emit_axis_clamp(ProgramLines& lines, const Machine* machine, FrameMode mode, bool clamp) {
    // Called for every mode but None; the test here keeps clamp lines out of the TRANS/ROT and TCP
    // sections, so callers need not ask.
    if (!machine || mode != FrameMode::Cycle800) return;
    const std::string_view command = trim_white_space(clamp ? machine->axis_lock_cmd : machine->axis_unlock_cmd);
    if (command.empty()) return;
    lines.push_back(commented(machine, command, clamp ? "doner eksen kilit" : "doner eksen kilit ac"));
}

Result<ProgramLines> trans_rot_enter_lines(const Machine* machine, Vec3 pivot, float a_deg, float b_deg) {
    // The refusal reads the machine's control name, so this relies on a null machine counting as
    // Siemens in nc_dialect.
    if (nc_dialect(machine) != ControlKind::Siemens) return fail(trans_rot_refusal_text(machine->control_unit));
    BlockNumbers numbers(ControlKind::Siemens);
    const auto [x, y, z] = numbers.address(pivot, "eğik düzlem merkezi");
    const std::string a = numbers.address(a_deg, "eğik düzlem açısı A");
    const std::string b = numbers.address(b_deg, "eğik düzlem açısı B");
    // Checked after the last number and before the block is built, so one test covers the pivot
    // and both angles.
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
    // TRANS first: it replaces the whole programmable frame. The rotations are then added one by one
    // (AROT), so the 840D turns about X and then about the turned Y exactly as the points were
    // transformed; a ROT would delete the TRANS, and ROT X Y in one block turns in the order Z, Y', X''.
    return ProgramLines{
        "; ----- TRANS/ROT: programlama çerçevesini delik eksenine çevir -----",
        fmt::format("TRANS X{} Y{} Z{}", x, y, z),
        fmt::format("AROT X{}", a),
        fmt::format("AROT Y{}", b),
    };
}

Result<void> enter_machine_plane(ProgramLines& out, const AppParams& params, const Machine* machine, FrameMode mode,
                                 Vec3 pivot, float a_deg, float b_deg) {
    // The retract and the safe position come before the template, since its lines may turn the
    // rotary axes and need the tool clear of the part.
    emit_z_reference(out, machine, "dondurme oncesi Z referans");
    const bool is_cycle800 = mode == FrameMode::Cycle800;
    // The bool inside the result is not used; a failure is what stops the section.
    if (Result<bool> safe = emit_safe_position(out, machine,
                                               is_cycle800 ? "duzlem cevirmeden once guvenli nokta (makine koordinati)"
                                                           : "TCP oncesi guvenli nokta (makine koordinati)");
        !safe) {
        return fail(safe.error());
    }
    out.push_back(nc_comment(machine, is_cycle800 ? "----- 3+2 eğik düzlem (serbest metin şablon) -----"
                                                  : "----- Simultane 5 eksen / TCP ac (serbest metin şablon) -----"));
    std::string tilt_template(is_cycle800 ? cycle800_enter_template(machine) : tcp_enter_template(machine));
    // Done before the expansion, so {X}, {Y} and {Z} of the shift are filled with the same pivot
    // as the template. TCP mode gets no shift.
    if (is_cycle800 && heidenhain_needs_datum_shift(machine)) {
        tilt_template = std::string(heidenhain_datum_shift) + tilt_template;
    }
    Result<std::vector<std::string>> expanded = expand_for_frame(tilt_template, params, machine, pivot, a_deg, b_deg);
    if (!expanded) return fail(expanded.error());
    append_lines(out, *expanded);
    return {};
}

// The exit lines of the 3+2 plane: the template with zero pivot and angles, the Heidenhain reset
// written with TURN, then the datum reset when the enter section shifted it.
Result<void> emit_cycle800_exit(ProgramLines& out, const AppParams& params, const Machine* machine) {
    out.push_back(nc_comment(machine, "----- Serbest metin şablonuyla eski düzleme dön -----"));
    Result<std::vector<std::string>> expanded =
        expand_for_frame(cycle800_exit_template(machine), params, machine, {}, 0.0f, 0.0f);
    if (!expanded) return fail(expanded.error());
    const bool heidenhain = nc_dialect(machine) == ControlKind::Heidenhain;
    for (std::string& line : *expanded) {
        // The whole trimmed line has to match, so a reset with other words or a remark on the same
        // line is left alone. A line that matches loses its indentation.
        if (heidenhain && trim_white_space(line) == "PLANE RESET FMAX") line = "PLANE RESET TURN FMAX";
        out.push_back(std::move(line));
    }
    // Asks about the enter template, not the exit one: this is the same test that added the shift,
    // so shift and reset come in pairs. The shift is modal and would otherwise stay active for the
    // rest of the program.
    if (heidenhain_needs_datum_shift(machine)) {
        out.insert(out.end(), std::begin(heidenhain_datum_reset), std::end(heidenhain_datum_reset));
    }
    return {};
}

// Whether a Fanuc TCP exit cancels the tool length compensation (G49 cancels G43.4 and G43 alike)
// without taking it up again itself.
bool fanuc_exit_cancels_length(std::string_view exit_template) {
    // The blank in "G43 " keeps "G43.4" from counting as a renewed length offset. "G49" also
    // matches "G49.4", which fits, since emit_tcp_exit writes that as G49.
    return exit_template.find("G49") != std::string_view::npos && exit_template.find("G43 ") == std::string_view::npos;
}

// The exit lines of TCP. On Fanuc, "G49.4" (which no Fanuc control knows, kept by older machine
// files) is written as the G49 that cancels TCP.
Result<void> emit_tcp_exit(ProgramLines& out, const AppParams& params, const Machine* machine) {
    out.push_back(nc_comment(machine, "----- Simultane 5 eksen / TCP kapat (serbest metin şablon) -----"));
    Result<std::vector<std::string>> expanded =
        expand_for_frame(tcp_exit_template(machine), params, machine, {}, 0.0f, 0.0f);
    if (!expanded) return fail(expanded.error());
    const bool fanuc = nc_dialect(machine) == ControlKind::Fanuc;
    for (std::string& line : *expanded) {
        // Done on the expanded lines, after the template has been filled; other controls get their
        // text unchanged.
        if (fanuc) line = replace_all(line, "G49.4", "G49");
        out.push_back(std::move(line));
    }
    return {};
}

// After a Fanuc TCP exit that cancelled it, the length offset of the numeric probe tool is taken
// up again on a rapid to a known height: the plan's safe height, reached from the reference return.
Result<void> emit_fanuc_length_offset(ProgramLines& out, const AppParams& params, const Machine* machine,
                                      float safe_z) {
    const std::string tool = probe_tool_number(params.tool_value, machine);
    // The tool number doubles as the H number, so a tool called by name or left empty gives no
    // line, and that is not an error.
    if (!fanuc_exit_cancels_length(tcp_exit_template(machine)) || tool.empty() || contains_non_digit(tool)) return {};
    BlockNumbers numbers(machine);
    const std::string z = numbers.address(safe_z, "güvenli yükseklik");
    if (Result<void> ok = numbers.outcome(); !ok) return ok;
    out.push_back(commented(machine, fmt::format("G00 G43 H{} Z{}", tool, z), "takim boyu telafisi geri ac"));
    return {};
}

Result<void> leave_machine_plane(ProgramLines& out, const AppParams& params, const Machine* machine, FrameMode mode,
                                 float safe_z) {
    const bool fanuc = nc_dialect(machine) == ControlKind::Fanuc;
    // Off Fanuc the Z reference is taken while the plane is still turned.
    if (!fanuc) emit_z_reference(out, machine, "dondurme sonrasi Z referans");
    // The unclamp must come before the exit template, whose lines may turn the rotary axes back.
    emit_axis_clamp(out, machine, mode, false);
    Result<void> exit = mode == FrameMode::Cycle800 ? emit_cycle800_exit(out, params, machine)
                                                    : emit_tcp_exit(out, params, machine);
    if (!exit) return exit;
    // On Fanuc the reference return waits until the exit template has ended the plane or TCP. The
    // length offset below relies on starting from this retracted position.
    if (fanuc) emit_z_reference(out, machine, "dondurme sonrasi Z referans");
    if (Result<bool> safe =
            emit_safe_position(out, machine, "duzlem cevirme sonrasi guvenli nokta (makine koordinati)");
        !safe) {
        return fail(safe.error());
    }
    if (fanuc && mode == FrameMode::Tcp) return emit_fanuc_length_offset(out, params, machine, safe_z);
    if (fanuc && mode == FrameMode::Cycle800) {
        const std::vector<std::string> names = rotary_axis_names(machine->axes);
        // Turns the rotary axes home when the exit template does not, and after the safe position
        // so that they swing clear of the part. Names A and C give "G0 A0 C0". One axis moved by
        // the template is enough to leave out the whole line, and without names there is nothing
        // to write.
        if (!names.empty() && !exit_template_moves_rotary_axis(names, *machine)) {
            out.push_back(commented(machine, fmt::format("G0 {}", fmt::join(rotary_zero_words(names), " ")),
                                    "doner eksenler sifira"));
        }
    }
    return {};
}

} // namespace

std::string trans_rot_refusal_text(std::string_view control_unit) {
    return fmt::format("TRANS/ROT sadece Siemens'e özeldir — '{}' için \"+ Yeni Dal\" (5 Eksen) altından 3+2 düzlem "
                       "modunu seçin.",
                       control_unit);
}

Result<void> enter_tilted_plane(ProgramLines& lines, const AppParams& params, const Machine* machine, Vec3 pivot,
                                float a_deg, float b_deg) {
    const FrameMode mode = frame_mode_of(params.frame_mode);
    if (mode == FrameMode::None) return {};
    // Lines gather here and reach the caller's program at the end, so a failing step leaves the
    // program as it was.
    ProgramLines out;
    if (mode == FrameMode::TransRot) {
        Result<ProgramLines> frame = trans_rot_enter_lines(machine, pivot, a_deg, b_deg);
        if (!frame) return fail(frame.error());
        out = std::move(*frame);
    } else if (Result<void> ok = enter_machine_plane(out, params, machine, mode, pivot, a_deg, b_deg); !ok) {
        return ok;
    }
    // Clamping comes after the enter lines, because a clamped axis could not make the turn they
    // command.
    emit_axis_clamp(out, machine, mode, true);
    out.emplace_back();
    append_lines(lines, out);
    return {};
}

Result<void> leave_tilted_plane(ProgramLines& lines, const AppParams& params, const Machine* machine, float safe_z) {
    const FrameMode mode = frame_mode_of(params.frame_mode);
    if (mode == FrameMode::None) return {};
    ProgramLines out;
    if (mode == FrameMode::TransRot) {
        if (nc_dialect(machine) != ControlKind::Siemens) return fail(trans_rot_refusal_text(machine->control_unit));
        // TRANS replaces the whole programmable frame, so the turns added with AROT go with the
        // shift.
        out = {"; ----- TRANS/ROT: çerçeveyi eski hâline döndür -----", "TRANS X0 Y0 Z0", "ROT X0 Y0 Z0"};
    } else if (Result<void> ok = leave_machine_plane(out, params, machine, mode, safe_z); !ok) {
        return ok;
    }
    out.emplace_back();
    append_lines(lines, out);
    return {};
}

void emit_z_reference(ProgramLines& lines, const Machine* machine, std::string_view comment) {
    if (!machine) return;
    const std::string text =
        is_blank(machine->z_ref_cmd) ? park_lines_for_control(machine->control_unit) : machine->z_ref_cmd;
    // Marks the first line that is written, not the first of the text, so leading blank lines do
    // not swallow the comment.
    bool first = true;
    for (const std::string& raw : split_nc_lines(text)) {
        const std::string_view line = without_trailing_white_space(raw);
        if (line.empty()) continue;
        lines.push_back(first ? commented(machine, line, comment) : std::string(line));
        first = false;
    }
}

bool heidenhain_needs_datum_shift(const Machine* machine) {
    if (!machine || nc_dialect(machine) != ControlKind::Heidenhain || is_blank(machine->cycle800_enter)) return false;
    const std::string_view enter = machine->cycle800_enter;
    // One hit is enough to leave the datum to the template; a second shift in front of it would
    // compete with its own. The dot in "CYCL DEF 7." keeps a number such as 70 from matching.
    for (std::string_view places_datum : {"{X}", "CYCL DEF 7.", "TRANS DATUM"}) {
        if (enter.find(places_datum) != std::string_view::npos) return false;
    }
    return true;
}

std::vector<std::string> rotary_axis_names(const std::vector<RotaryAxis>& axes) {
    std::vector<std::string> names;
    for (const RotaryAxis& axis : axes) {
        const std::string_view name = trim_white_space(axis.name);
        if (!name.empty()) names.emplace_back(name);
    }
    return names;
}

bool exit_template_moves_rotary_axis(const std::vector<std::string>& names, const Machine& machine) {
    const auto moves_axis = [&](std::string_view word) {
        for (const std::string& name : names) {
            // A word must be longer than the name before its next character is read. For the axis
            // A, "A0" and "A-90." count as moves, while "A" alone and "ALARM" do not.
            if (word.size() <= name.size() || !word.starts_with(name)) continue;
            const char next = word[name.size()];
            if ((next >= '0' && next <= '9') || next == '-' || next == '.') return true;
        }
        return false;
    };
    for (const std::string& line : split_nc_lines(machine.cycle800_exit)) {
        // Text from the first "(" on is dropped, so an axis named in a remark does not count as
        // moved. Without one, find returns npos and the whole line stays.
        std::string_view rest = std::string_view(line).substr(0, line.find('('));
        while (!rest.empty()) {
            std::size_t start = 0;
            while (start < rest.size() && is_ascii_space(rest[start])) ++start;
            std::size_t end = start;
            while (end < rest.size() && !is_ascii_space(rest[end])) ++end;
            if (end > start && moves_axis(rest.substr(start, end - start))) return true;
            // Removes at least one character on every pass, so the loop ends. Trailing blanks give
            // start equal to end, which is no word, and use up the rest. Words are parted by white
            // space alone.
            rest.remove_prefix(end);
        }
    }
    return false;
}

std::vector<std::string> rotary_zero_words(const std::vector<std::string>& names) {
    std::vector<std::string> words;
    // A bare 0 does without the decimal point that other Fanuc addresses carry, since zero is the
    // same in every unit.
    for (const std::string& name : names) words.push_back(name + "0");
    return words;
}
