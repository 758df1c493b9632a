/*
 * Writes the NC lines with which the control itself evaluates a touch: it corrects the measured
 * variables by the stylus radius, computes the deviation from nominal and checks a value against
 * tolerance limits. The writers share one pattern: numbers are checked or turned into text first,
 * a failure returns before anything is appended, and only then do lines reach the program. The
 * dialect of the machine's control decides spacing, brackets and the form of the alarm. The names
 * returned in AxisDeviation tell the caller which variables hold the results. Two small lookups at
 * the end lead from an output key to a plan point.
 */
#include "codegen/deviation_blocks.h"

#include "codegen/block_numbers.h"
#include "codegen/safe_stop.h"
#include "codegen/probe_tool.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_words.h"

#include <fmt/format.h>

#include <cmath>
#include <utility>

namespace {

// Half a unit of the fourth decimal: a smaller factor would be written as 0.0000.
constexpr float skipped_component = 0.00005f;
// A factor this close to 1 is dropped and the radius variable stands alone; 0.99995 is treated as
// 1.
constexpr float unit_factor_tolerance = 0.0001f;
// The point number is added to this, so point 17 raises alarm 66017.
constexpr std::uint64_t tolerance_alarm_base = 66000;

// Sign and size are written apart, so a negative factor never yields "+-". With the component
// -0.8, variable Y and radius RAD, the expression is "Y-0.8000*RAD", or "Y - 0.8000 * RAD" for
// Heidenhain.
std::string correction_line(const Machine* machine, const std::string& variable, float component,
                            const std::string& radius_var) {
    const bool heidenhain = nc_dialect(machine) == ControlKind::Heidenhain;
    const float magnitude = std::fabs(component);
    const char* sign = component >= 0.0f ? "+" : "-";
    const std::string term = std::fabs(magnitude - 1.0f) < unit_factor_tolerance
                                 ? radius_var
                                 : fixed_decimals(magnitude, 4) + (heidenhain ? " * " : "*") + radius_var;
    const std::string expression = heidenhain ? fmt::format("{} {} {}", variable, sign, term)
                                              : fmt::format("{}{}{}", variable, sign, term);
    return nc_assign(machine, variable, expression);
}

// "V-c" for the nominal coordinate text c, "V+5" for c = "-5", "V" for c = "0".
std::string minus_coordinate(const std::string& variable, const std::string& coordinate, bool heidenhain) {
    // Works on the coordinate as text, so the difference shows the same digits as the formatted
    // number and needs no second rounding.
    if (coordinate == "0") return variable;
    const bool negative = coordinate.starts_with('-');
    const std::string_view magnitude = negative ? std::string_view(coordinate).substr(1) : std::string_view(coordinate);
    return heidenhain ? fmt::format("{} {} {}", variable, negative ? "+" : "-", magnitude)
                      : fmt::format("{}{}{}", variable, negative ? "+" : "-", magnitude);
}

// The deviation along the outward face normal u (from the material to the free side), the same for
// every point whatever the probing direction: N = u·nominal, D = Σ u_i·(measured_i − nominal_i), so
// a face standing out of its nominal place reads positive. The coefficients are written with six
// decimals; a component below 0.000005 is left out.
Result<AxisDeviation> write_normal_deviation(ProgramLines& lines, const Machine* machine, Vec3 nominal, Vec3 normal,
                                             const std::string* const measured_vars[3], AxisDeviation record) {
    // For the normal (0.6, 0, 0.8) and the nominal point (10, 0, 5), N is 0.6*10 + 0.8*5 = 10. A
    // touch measured at (10, 0, 5.1) then gives D = 0.8*0.1 = 0.08.
    const Vec3 u = normalized_or_zero(normal);
    const bool heidenhain = nc_dialect(machine) == ControlKind::Heidenhain;
    const bool fanuc = nc_dialect(machine) == ControlKind::Fanuc;
    const float components[] = {u.x, u.y, u.z};
    const float coordinates[] = {nominal.x, nominal.y, nominal.z};
    constexpr const char* letters[] = {"X", "Y", "Z"};

    BlockNumbers numbers(machine);
    std::string expression;
    for (int k = 0; k < 3; ++k) {
        const float c = components[k];
        if (std::fabs(c) < 0.000005f) continue;
        const std::string coordinate = numbers.value(coordinates[k], fmt::format("nominal nokta {}", letters[k]));
        const std::string difference = minus_coordinate(*measured_vars[k], coordinate, heidenhain);
        const std::string factor = fixed_decimals(std::fabs(c), 6);
        const std::string term = fanuc        ? fmt::format("{}*[{}]", factor, difference)
                                 : heidenhain ? fmt::format("{} * ( {} )", factor, difference)
                                              : fmt::format("{}*({})", factor, difference);
        // The first term carries a sign only when it is negative; later terms need "+" or "-" to
        // join on. Heidenhain puts spaces around the joining sign but none before the first term.
        const char* sign = c < 0.0f ? "-" : expression.empty() ? "" : "+";
        expression += heidenhain && !expression.empty() ? fmt::format(" {} {}", sign, term)
                                                        : fmt::format("{}{}", sign, term);
    }
    record.nominal = numbers.value(dot(u, nominal), "nominal nokta normal boyunca");
    // One check covers the coordinates used and the dot product. It has to come before the first
    // push_back, so that a failure leaves the program lines untouched.
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
    // With a zero normal every component is skipped, yet the assignment still needs a right-hand
    // side.
    if (expression.empty()) expression = "0";

    lines.push_back(nc_assign(machine, record.nominal_var, record.nominal));
    lines.push_back(nc_assign(machine, record.deviation_var, expression));
    return record;
}

// Heidenhain compares with signed numbers: "+0.05", "-0.05", "+0".
std::string heidenhain_signed(const std::string& number) { return number.starts_with('-') ? number : "+" + number; }

} // namespace

// With Z set to 0, that component falls below the skip threshold and no Z line is written.
Result<void> write_stylus_radius_compensation(ProgramLines& lines, std::string_view tool_text, const Machine* machine,
                                              float dx, float dy, const PointVars& measured) {
    return write_contact_correction(lines, tool_text, machine, {dx, dy, 0.0f}, measured);
}

Result<void> write_contact_correction(ProgramLines& lines, std::string_view tool_text, const Machine* machine,
                                      Vec3 correction, const PointVars& measured) {
    if (!machine) return {};
    // Checked before the radius variable is looked up, so a non-finite component fails even where
    // no correction would be written.
    for (const auto& [component, role] : {std::pair{correction.x, "dokunma yönü X"},
                                          std::pair{correction.y, "dokunma yönü Y"},
                                          std::pair{correction.z, "dokunma yönü Z"}}) {
        if (!std::isfinite(component)) return fail(non_finite_number_text(role, component));
    }
    const std::optional<std::string> radius_var =
        stylus_radius_variable(*machine, probe_tool_number(tool_text, machine));
    // Without a radius variable there is nothing to correct with. This counts as success, and the
    // measured variables keep their values.
    if (!radius_var) return {};

    ProgramLines block;
    for (const auto& [component, variable] : {std::pair{correction.x, &measured.x},
                                              std::pair{correction.y, &measured.y},
                                              std::pair{correction.z, &measured.z}}) {
        if (std::fabs(component) < skipped_component) continue;
        // The heading is written with the first component that is not skipped, so a correction
        // with three negligible components adds no line at all.
        if (block.empty()) block.push_back(nc_comment(machine, "STYLI RADIUS DUZELTMESI (takim tablosu)"));
        block.push_back(correction_line(machine, *variable, component, *radius_var));
    }
    append_lines(lines, std::move(block));
    return {};
}

Result<AxisDeviation> write_axis_deviation(ProgramLines& lines, const Machine* machine, Vec3 nominal, Vec3 approach,
                                           const PointVars& measured, std::optional<Vec3> face_normal) {
    // The nominal and the deviation take base + 5 and base + 4; without a machine these are 105
    // and 104.
    const std::uint64_t base =
        !machine ? 100 : nc_dialect(machine) == ControlKind::Fanuc ? machine->temp_var_start : machine->var_base;
    const std::string nominal_var = nc_var(machine, base + 5);
    const std::string deviation_var = nc_var(machine, base + 4);

    Vec3 d = normalized_or_zero(nominal - approach);
    // With approach and nominal at the same place there is no direction; a downward touch is
    // assumed, which selects Z.
    if (d == Vec3{}) d = {0.0f, 0.0f, -1.0f};
    const Vec3 a{std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    // Sizes are compared without their signs. From approach (0, 0, 10) to nominal (8, 0, 0) the
    // direction is about (0.62, 0, -0.78), so Z is chosen.
    const int axis = (a.x >= a.y && a.x >= a.z) ? 0 : (a.y >= a.z ? 1 : 2);
    constexpr const char* letters[] = {"X", "Y", "Z"};
    const float coordinates[] = {nominal.x, nominal.y, nominal.z};
    const std::string* measured_vars[] = {&measured.x, &measured.y, &measured.z};

    // The axis letter in the record still names the main probing axis, although the deviation is
    // now taken along the normal.
    if (face_normal) {
        return write_normal_deviation(lines, machine, nominal, *face_normal, measured_vars,
                                      {letters[axis], "", nominal_var, deviation_var});
    }

    BlockNumbers numbers(machine);
    const std::string value = numbers.value(coordinates[axis], fmt::format("nominal nokta {}", letters[axis]));
    // Only the coordinate of the chosen axis has been formatted, so a non-finite value on another
    // nominal axis is caught here only if it upset that choice.
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());

    // The nominal must be assigned first, because the next line reads its variable. The difference
    // is measured minus nominal whatever the probing direction: 20.03 against 20 gives +0.03.
    lines.push_back(nc_assign(machine, nominal_var, value));
    lines.push_back(nc_assign(machine, deviation_var, fmt::format("{}-{}", *measured_vars[axis], nominal_var)));
    return AxisDeviation{letters[axis], value, nominal_var, deviation_var};
}

Result<void> write_tolerance_check(ProgramLines& lines, const Machine* machine, std::string_view variable, float lower,
                                   float upper, std::uint64_t n) {
    // After the swap the two comparisons below cannot both be true for one value; with reversed
    // limits every value would have raised the alarm.
    if (upper < lower) std::swap(lower, upper);
    BlockNumbers numbers(machine);
    const std::string lo = numbers.value(lower, "tolerans alt sınırı");
    const std::string hi = numbers.value(upper, "tolerans üst sınırı");
    if (Result<void> ok = numbers.outcome(n); !ok) return ok;

    lines.push_back(nc_comment(machine, fmt::format("TOLERANS KONTROLU nokta {}: {} .. {}", n, lo, hi)));
    switch (nc_dialect(machine)) {
    case ControlKind::Fanuc:
        // The alarm stops where it stands: the check jumps to the shared block that retracts and
        // resets first, with the point number left in a variable the operator can read.
        lines.push_back(fmt::format("{}={}", fanuc_point_var(machine), n));
        // Both comparisons are strict, so a value equal to a limit passes. The target block is not
        // written here; the program must contain it.
        lines.push_back(fmt::format("IF[[{0}LT{1}]OR[{0}GT{2}]]GOTO{3}", variable, lo, hi, fanuc_tolerance_label));
        break;
    case ControlKind::Heidenhain:
        lines.push_back(fmt::format("FN 12: IF +{} LT {} GOTO LBL \"TOLERANS\"", variable, heidenhain_signed(lo)));
        lines.push_back(fmt::format("FN 11: IF +{} GT {} GOTO LBL \"TOLERANS\"", variable, heidenhain_signed(hi)));
        break;
    case ControlKind::Siemens:
        // Here the reaction stands inside the IF block and no shared label is used, so the lines
        // are repeated for each checked point.
        lines.push_back(fmt::format("IF ({0}<{1}) OR ({0}>{2})", variable, lo, hi));
        // The safe-stop lines must come before the alarm and the stop. M30 then ends the program,
        // so what follows ENDIF runs only for a value within the limits.
        for (const std::string& line : safe_stop_lines(ControlKind::Siemens)) lines.push_back("  " + line);
        lines.push_back(fmt::format("  SETAL({}) ; VELMORANDIX: Nokta {} - tolerans disi", tolerance_alarm_base + n, n));
        lines.push_back("  M0");
        lines.push_back("  M30");
        lines.push_back("ENDIF");
        break;
    }
    return {};
}

// The prefix must match exactly, capital letter included; "Point#17" gives 17.
std::optional<std::uint64_t> point_key_id(std::string_view key) {
    constexpr std::string_view prefix = "Point#";
    if (!key.starts_with(prefix)) return std::nullopt;
    return parse_unsigned_decimal(key.substr(prefix.size()));
}

std::optional<std::size_t> point_index_for_output_key(std::span<const ProbePoint> points, std::string_view output_key) {
    const std::optional<std::uint64_t> id = point_key_id(output_key);
    if (!id) return std::nullopt;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Returns a position and not an id, so it holds only as long as the point list keeps its
        // order. With a repeated id the first point wins.
        if (points[i].id == *id) return i;
    }
    return std::nullopt;
}
