/*
 * Writes the NC block for one probing touch, from the machine's template or from a built-in
 * Siemens sequence, and works out the positions and corrections that go with it. Positions
 * describe the stylus tip; they can be moved so that the ball meets an inclined face at the wanted
 * point. Either block leaves the measured position in the local variables of siemens_touch_vars().
 * The contact correction is then applied to them before they are copied to the result variables of
 * the point. The remaining functions adapt template text and supply rotary words for TCP.
 */
#include "codegen/touch_block.h"

#include "codegen/block_numbers.h"
#include "codegen/deviation_blocks.h"
#include "codegen/rotary_kinematics.h"
#include "codegen/safe_stop.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_template.h"
#include "nc_lang/nc_words.h"
#include "plan/plan_lookup.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint64_t no_touch_alarm_base = 65200;

bool is_identifier_character(char c) { return is_ascii_letter_or_digit(c) || c == '_'; }

// Numbers already formatted for the control. They are made and checked once, and whichever block
// is chosen takes the same words.
struct TouchWords {
    std::array<std::string, 3> target;  // the programmed end of the probing move
    std::array<std::string, 3> approach;
    std::array<std::string, 3> retract;
    std::string rapid_feed;
    std::string probe_feed;
};

ProgramLines template_touch_block(const std::string& touch_template, const AppParams& params, const Machine& machine,
                                  const TouchWords& w, std::uint64_t n, std::string_view ra, std::string_view rb) {
    const PointVars local = siemens_touch_vars();
    const std::array<Placeholder, 21> placeholders{{
        {"{N}", std::to_string(n)},
        {"{X}", w.target[0]},         {"{Y}", w.target[1]},         {"{Z}", w.target[2]},
        {"{APP_X}", w.approach[0]},   {"{APP_Y}", w.approach[1]},   {"{APP_Z}", w.approach[2]},
        {"{RET_X}", w.retract[0]},    {"{RET_Y}", w.retract[1]},    {"{RET_Z}", w.retract[2]},
        {"{RAPID_F}", w.rapid_feed},  {"{PROBE_F}", w.probe_feed},
        {"{PROBE_ON}", machine.probe_on_cmd},
        {"{PROBE_OFF}", machine.probe_off_cmd},
        {"{PROBE_CMD}", params.probe_cmd},
        {"{ALARM}", std::to_string(no_touch_alarm_base + n)},
        {"{RESX}", local.x},          {"{RESY}", local.y},          {"{RESZ}", local.z},
        {"{RA}", std::string(ra)},    {"{RB}", std::string(rb)},
    }};
    // The status index is added after filling, so it also reaches a $AC_MEA that came in through
    // the probe commands.
    return split_nc_lines(index_measure_status(fill_placeholders(touch_template, placeholders)));
}

// A probe that did not trigger goes back along its approach, retracts in machine coordinates and
// leaves the tilted plane before the alarm, as the control templates do.
ProgramLines built_in_touch_block(const AppParams& params, const TouchWords& w, std::uint64_t n) {
    // STOPRE holds back the block preprocessing, so the status and the measured values are read
    // after the probing move has ended, not ahead of it.
    ProgramLines block{
        fmt::format("G0 X{} Y{} Z{} F{}", w.approach[0], w.approach[1], w.approach[2], w.rapid_feed),
        "STOPRE",
        fmt::format("{} X{} Y{} Z{} F{}", params.probe_cmd, w.target[0], w.target[1], w.target[2], w.probe_feed),
        "STOPRE",
        "IF ($AC_MEA[1]==0)",
        fmt::format("  G0 X{} Y{} Z{}", w.approach[0], w.approach[1], w.approach[2]),
    };
    for (const std::string& line : safe_stop_lines(ControlKind::Siemens)) block.push_back("  " + line);
    // Point 3 raises alarm 65203. M30 ends the program inside the IF, so the assignments below are
    // reached when the probe has triggered. Their names must be those of siemens_touch_vars(),
    // because the correction and the results read these.
    block.insert(block.end(), {
        fmt::format("  SETAL({}) ; VELMORANDIX: Nokta {} - temas algilanmadi", no_touch_alarm_base + n, n),
        "  M0",
        "  M30",
        "ENDIF",
        "_Xt=$AA_MW[X]",
        "_Yt=$AA_MW[Y]",
        "_Zt=$AA_MW[Z]",
    });
    return block;
}

} // namespace

Vec3 probing_direction(const TouchPositions& touch) { return normalized_or_zero(touch.surface - touch.approach); }

// Expects tip positions and a normal that points out of the material. Upward faces, hole rings and
// side faces without bends_in_z come back unchanged, with face_normal as it was.
TouchPositions aimed_at_face(TouchPositions touch, const ProbePoint& point, float ball_radius, bool bends_in_z) {
    const Vec3 n = normalized_or_zero(to_vec3(point.normal));
    const bool faces_down = n.z < -(1.0f - axis_aligned_normal);
    const bool aimed = is_inclined_normal(n) || faces_down || (bends_in_z && is_side_normal(n));
    // Written as !(r > 0) so that NaN is turned away along with zero and negative radii; infinity
    // needs the second test.
    if (!aimed || point.hole_ring || !(ball_radius > 0.0f) || !std::isfinite(ball_radius)) return touch;
    // A tip at p has its ball centre at p + r·Z, while touching the face at p needs the centre at
    // p + r·n; the difference is the shift. With n = (0.6, 0, 0.8) and r = 3 it is (1.8, 0, −0.6).
    // All three positions move alike, so the probing direction stays the same.
    const Vec3 shift = (n - Vec3{0.0f, 0.0f, 1.0f}) * ball_radius;
    touch.surface = touch.surface + shift;
    touch.approach = touch.approach + shift;
    touch.retract = touch.retract + shift;
    touch.face_normal = n;
    return touch;
}

// Raises along Z whatever the tool axis is, and does not check the radius.
TouchPositions ball_centres(TouchPositions tips, float ball_radius) {
    const Vec3 up{0.0f, 0.0f, ball_radius};
    tips.surface = tips.surface + up;
    tips.approach = tips.approach + up;
    tips.retract = tips.retract + up;
    return tips;
}

Vec3 contact_correction(const TouchPositions& touch) {
    // The opposite of the shift in aimed_at_face per unit of radius, so it leads from the shifted
    // tip back to the point.
    if (touch.face_normal) return Vec3{0.0f, 0.0f, 1.0f} - *touch.face_normal;
    // The tip runs through the point; the ball's centre stands one radius along the tool axis from
    // it, so the touch reads the point once the part of the direction across that axis is added.
    const Vec3 d = probing_direction(touch);
    if (touch.tool_axis) {
        const Vec3 t = normalized_or_zero(*touch.tool_axis);
        // The result is not normalised again: d = (0.6, 0, −0.8) with the axis along Z gives (0.6,
        // 0, 0), and a touch straight along the axis gives no correction.
        return d - t * dot(d, t);
    }
    return {d.x, d.y, 0.0f};
}

Result<void> expand_touch_block(ProgramLines& lines, const AppParams& params, const Machine* machine,
                                const TouchPositions& touch, std::uint64_t n, std::uint64_t slot, std::string_view ra,
                                std::string_view rb) {
    const Vec3 d = probing_direction(touch);
    BlockNumbers numbers(machine);
    // The target lies beyond the surface so that the probe triggers before the move ends: from Z10
    // towards a surface at Z0, an overtravel of 5 programs Z−5.
    TouchWords w{
        .target = numbers.address(touch.surface + d * params.overtravel, "dokunma hedefi"),
        .approach = numbers.address(touch.approach, "yaklaşma noktası"),
        .retract = numbers.address(touch.retract, "geri çekme noktası"),
        .rapid_feed = numbers.address(params.rapid_f, "hızlı ilerleme"),
        .probe_feed = numbers.address(params.probe_f, "ölçme ilerlemesi"),
    };
    if (Result<void> ok = numbers.outcome(n); !ok) return ok;

    const bool use_template = machine && !is_blank(machine->touch_block);
    ProgramLines block = use_template ? template_touch_block(machine->touch_block, params, *machine, w, n, ra, rb)
                                      : built_in_touch_block(params, w, n);
    // Must come before write_touch_results, which copies the local variables; the other way round
    // the uncorrected position would be stored.
    if (Result<void> ok = write_contact_correction(block, params.tool_value, machine, contact_correction(touch),
                                                   siemens_touch_vars());
        !ok) {
        return fail(point_failure_text(n, ok.error()));
    }
    write_touch_results(block, point_result_vars(machine, slot), n);
    // A template writes its own retract with {RET_X}, {RET_Y} and {RET_Z}; the built-in block has
    // none until here.
    if (!use_template) {
        block.push_back(fmt::format("G0 X{} Y{} Z{} F{}  ; geri cek", w.retract[0], w.retract[1], w.retract[2],
                                    w.rapid_feed));
        block.push_back("STOPRE");
    }
    append_lines(lines, std::move(block));
    return {};
}

// The next touch overwrites the local variables, so each point's values have to be copied out
// within its own block.
void write_touch_results(ProgramLines& lines, const PointVars& result, std::uint64_t n) {
    const PointVars local = siemens_touch_vars();
    lines.push_back(fmt::format("{}={}  ; nokta {} X", result.x, local.x, n));
    lines.push_back(fmt::format("{}={}  ; nokta {} Y", result.y, local.y, n));
    lines.push_back(fmt::format("{}={}  ; nokta {} Z", result.z, local.z, n));
}

// $AC_MEA is an array indexed by probe number. "$AC_MEA==0" becomes "$AC_MEA[1]==0", while
// "$AC_MEA[2]" stays.
std::string index_measure_status(std::string_view text) {
    constexpr std::string_view status = "$AC_MEA";
    std::string out;
    std::size_t at = 0;
    for (std::size_t found = text.find(status); found != std::string_view::npos; found = text.find(status, at)) {
        const std::size_t after = found + status.size();
        out.append(text.substr(at, after - at));
        // A letter, digit or underscore next means a longer variable name that merely starts the
        // same way. At the end of the text nothing follows, so the index is added.
        const bool indexed = after < text.size() && (text[after] == '[' || is_identifier_character(text[after]));
        if (!indexed) out += "[1]";
        at = after;
    }
    out.append(text.substr(at));
    return out;
}

Result<RotaryWords> tcp_rotary_words(const Machine* machine, std::string_view frame_mode,
                                     std::optional<Vec3> tool_axis) {
    if (frame_mode != "tcp" || !tool_axis) return RotaryWords{};
    // A touch block without either placeholder has no use for the angles, so they are not worked
    // out and an axis the machine cannot reach raises no error here.
    if (machine && machine->touch_block.find("{RA}") == std::string::npos &&
        machine->touch_block.find("{RB}") == std::string::npos) {
        return RotaryWords{};
    }
    Result<std::vector<RotaryPosition>> positions = rotary_positions_for_tool_axis(machine, *tool_axis);
    if (!positions) return fail(positions.error());
    BlockNumbers numbers(machine);
    std::array<std::string, 2> words;
    // There is room for two words, so this relies on at most two positions. With a single rotary
    // axis the second word stays empty.
    for (std::size_t i = 0; i < positions->size(); ++i) {
        const RotaryPosition& p = (*positions)[i];
        words[i] = p.name + numbers.address(static_cast<float>(p.position_deg), "döner eksen açısı " + p.name);
    }
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
    return RotaryWords{std::move(words[0]), std::move(words[1])};
}

std::vector<std::string> normalize_heidenhain_touch_lines(std::string_view filled_text) {
    std::vector<std::string> lines = split_nc_lines(filled_text);
    for (std::string& line : lines) {
        line = replace_all(line, "MEASURING IN 3D", "MEASURING IN 3-D");
        // "SET UP " is exchanged on these lines alone: "SET UP 2" becomes "ABST+2", and the same
        // words elsewhere stay.
        if (line.find("TCH PROBE 4.3") != std::string::npos) line = replace_all(line, "SET UP ", "ABST+");
        constexpr std::string_view minus_tool_length = "Q1602 - Q114";
        if (const std::size_t at = line.find(minus_tool_length); at != std::string::npos) {
            // The first match on the line loses its tool length subtraction, and the remark is
            // reworded in the same step so that it keeps describing the value.
            line.replace(at, minus_tool_length.size(), "Q1602");
            line = replace_all(line, "olculen Z - aktif takim boyu", "olculen Z (styli ucu)");
        }
    }
    return lines;
}
