/*
 * Turns the planned geometry of one touch into the words of the machine's touch template and
 * appends the filled block to the program. The target, approach and retract positions, the feeds
 * and the travel go through one number collector, whose outcome is asked before the template is
 * filled, so a refusal leaves the program lines as they were. The measured-position variables come
 * in from the caller, while `measured_position_vars` derives such names from the machine's
 * variable settings. Heidenhain and the other controls part ways after the filling.
 */
#include "codegen/template_writer_touch.h"

#include "codegen/block_numbers.h"
#include "codegen/probe_tool.h"
#include "codegen/safe_stop.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_template.h"

#include <algorithm>
#include <array>

PointVars measured_position_vars(const Machine* machine) {
    if (!machine) return siemens_touch_vars();
    switch (control_kind(machine->control_unit)) {
    case ControlKind::Fanuc: {
        // The configured start itself is left out: a start of 100 gives #101, #102 and #103.
        const std::uint64_t t = machine->temp_var_start;
        return {"#" + std::to_string(t + 1), "#" + std::to_string(t + 2), "#" + std::to_string(t + 3)};
    }
    case ControlKind::Heidenhain: {
        const std::uint64_t b = machine->var_base;
        return {"Q" + std::to_string(b + 1), "Q" + std::to_string(b + 2), "Q" + std::to_string(b + 3)};
    }
    case ControlKind::Siemens: return siemens_touch_vars();
    }
    return siemens_touch_vars();
}

Result<Vec3> fill_touch_block_template(ProgramLines& lines, const Machine& machine, const AppParams& params,
                                       const TouchPositions& touch, std::uint64_t number, const RotaryWords& rotary,
                                       const PointVars& measured, std::string_view tool_text) {
    const ControlKind control = control_kind(machine.control_unit);
    // A copy, because the Fanuc adjustment below rewrites the text and the machine's own template
    // must stay as configured.
    std::string touch_template = machine.touch_block;
    // A block that stores the skip position minus the tool length must compare the same quantity with
    // the programmed Z, or the "not triggered" check would fire (or stay silent) by one tool length.
    if (control == ControlKind::Fanuc && touch_template.find("ABS[#5063-{Z}]") != std::string::npos &&
        touch_template.find("#5063-{TLEN}") != std::string::npos) {
        // Done before the filling, while the placeholders still stand in the text to be matched;
        // the inserted {TLEN} is then filled along with the others.
        touch_template = replace_all(touch_template, "ABS[#5063-{Z}]", "ABS[#5063-{TLEN}-{Z}]");
    }

    const Vec3 d = probing_direction(touch);
    // With the target at Z0, the approach at Z5 and an overtravel of 3, d is (0, 0, -1) and the
    // programmed end is Z-3.
    const Vec3 end = touch.surface + d * params.overtravel;
    BlockNumbers numbers(&machine);
    auto [x, y, z] = numbers.address(end, "dokunma hedefi");
    auto [ax, ay, az] = numbers.address(touch.approach, "yaklaşma noktası");
    auto [rx, ry, rz] = numbers.address(touch.retract, "geri çekme noktası");
    std::string rapid = numbers.address(params.rapid_f, "hızlı ilerleme");
    std::string probe = numbers.address(params.probe_f, "ölçme ilerlemesi");
    // Measured from the approach to the overtravelled end, not to the surface: 5 + 3 = 8 in the
    // same case.
    std::string distance = numbers.value(length(end - touch.approach), "ölçme hareketi boyu");
    if (Result<void> ok = numbers.outcome(number); !ok) return fail(ok.error());
    // d is a unit vector or zero, always finite.
    const auto direction = [](float component) { return *fmt_trimmed_number(component); };

    // The array size is fixed, so a new placeholder needs the count raised too. The moved words
    // are given up here and must not be read afterwards.
    const std::array<Placeholder, 24> placeholders{{
        {"{N}", std::to_string(number)},
        {"{X}", std::move(x)},           {"{Y}", std::move(y)},           {"{Z}", std::move(z)},
        {"{APP_X}", std::move(ax)},      {"{APP_Y}", std::move(ay)},      {"{APP_Z}", std::move(az)},
        {"{RET_X}", std::move(rx)},      {"{RET_Y}", std::move(ry)},      {"{RET_Z}", std::move(rz)},
        {"{RAPID_F}", std::move(rapid)}, {"{PROBE_F}", std::move(probe)},
        {"{PROBE_ON}", machine.probe_on_cmd},
        {"{PROBE_OFF}", machine.probe_off_cmd},
        {"{RESX}", measured.x},          {"{RESY}", measured.y},          {"{RESZ}", measured.z},
        {"{TLEN}", active_tool_length_var(machine, tool_text)},
        {"{RA}", rotary.ra},             {"{RB}", rotary.rb},
        {"{DX}", direction(d.x)},        {"{DY}", direction(d.y)},        {"{DZ}", direction(d.z)},
        {"{DIST}", std::move(distance)},
    }};
    const std::string filled = fill_placeholders(touch_template, placeholders);
    if (control == ControlKind::Heidenhain) {
        append_lines(lines, normalize_heidenhain_touch_lines(filled));
        return d;
    }
    std::vector<std::string> block = split_nc_lines(filled);
    // A Fanuc alarm cannot print a number: the shared no-trigger jump leaves the point's number in
    // a variable the alarm text names.
    if (control == ControlKind::Fanuc) {
        // The assignment goes directly in front of the first line holding GOTO, so it has run when
        // that jump is taken. For point 7 it sets the variable to 7; a block without GOTO gets no
        // such line.
        const auto jump = std::find_if(block.begin(), block.end(),
                                       [](const std::string& line) { return line.find("GOTO") != std::string::npos; });
        if (jump != block.end()) block.insert(jump, fanuc_point_var(&machine) + "=" + std::to_string(number));
    }
    append_lines(lines, block);
    return d;
}
