// Evaluation of a touch on the control itself: the stylus-radius correction of the measured X and Y,
// the nominal value and deviation of the probed axis, and the tolerance alarm. Each block writes the
// dialect of the machine's control and appends nothing when it fails. Also the lookup of the plan
// point that an operation output key ("Point#17") names.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "codegen/program_lines.h"
#include "machine/machine.h"
#include "project/probe_point.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// --- Stylus-radius correction
// Corrects the measured X and Y variables by the stylus radius of the control's tool table along the
// probing direction (dx, dy: components of the unit direction from approach to surface). Nothing
// without a machine or without a radius variable for the probe tool (`stylus_radius_variable` of
// `probe_tool_number(tool_text)`); an axis whose component is below 0.00005 in size is skipped; else
// the comment "STYLI RADIUS DUZELTMESI (takim tablosu)" and per axis "V=V+0.7071*RAD" (the factor
// with four decimals, left out when it is 1; Heidenhain "V = V + 0.7071 * RAD"). Z is never
// corrected. Fails, appending nothing, when a component is not finite.
[[nodiscard]] Result<void> write_stylus_radius_compensation(ProgramLines& lines, std::string_view tool_text,
                                                            const Machine* machine, float dx, float dy,
                                                            const PointVars& measured);
// The same correction for any vector: each measured variable moves by its component times the
// stylus radius (Z too). A touch on an inclined face corrects the measured tip to the contact point
// with the vector Z − n.
[[nodiscard]] Result<void> write_contact_correction(ProgramLines& lines, std::string_view tool_text,
                                                    const Machine* machine, Vec3 correction,
                                                    const PointVars& measured);

// --- Axis deviation
// What the report line after the block reads: {AXIS}, {NOM}, {NOMV}, {DIFF}.
struct AxisDeviation {
    std::string axis;           // "X", "Y" or "Z"
    std::string nominal;        // the nominal coordinate as written
    std::string nominal_var;    // base + 5
    std::string deviation_var;  // base + 4
    bool operator==(const AxisDeviation&) const = default;
};
// Picks the axis along which the point is probed (the largest component of the direction from
// approach to nominal, X before Y before Z on ties; −Z when the two points coincide) and appends
// "N=nominal" and "D=measured-N", with base the machine's `var_base` (Fanuc: `temp_var_start`;
// 100 without a machine). Fails, appending nothing, when the nominal coordinate is not finite; the
// caller puts the point in front of the text.
// With `face_normal` (a touch on a face inclined to the tool axis) the deviation is taken along the
// outward normal, the same sign convention for every point of every feature (a face standing out of
// its place reads positive): N is that normal's dot product with the nominal point and
// D = ux*(X-x0)+uy*(Y-y0)+uz*(Z-z0) with the measured variables and the nominal coordinates.
[[nodiscard]] Result<AxisDeviation> write_axis_deviation(ProgramLines& lines, const Machine* machine, Vec3 nominal,
                                                         Vec3 approach, const PointVars& measured,
                                                         std::optional<Vec3> face_normal = std::nullopt);

// --- Tolerance alarm
// Appends the comment "TOLERANS KONTROLU nokta {n}: {lo} .. {hi}" and the check of `variable`
// against the limits: Fanuc one IF line raising #3000; Heidenhain two FN jumps to LBL "TOLERANS";
// Siemens an IF block with SETAL(66000 + n). Limits given the wrong way round are put in order.
// Fails, appending nothing, with "Nokta {n}: ..." when a limit is not finite.
[[nodiscard]] Result<void> write_tolerance_check(ProgramLines& lines, const Machine* machine, std::string_view variable,
                                                 float lower, float upper, std::uint64_t n);

// --- Output keys
// The point id of a key "Point#" followed by an optional "+" and decimal digits (leading zeros
// allowed); none for any other key, "Point#" alone or a number beyond 64 bits.
[[nodiscard]] std::optional<std::uint64_t> point_key_id(std::string_view key);
// The index of the first point whose id follows "Point#" in the key (unsigned decimal, one optional
// "+", leading zeros allowed); none for any other key or an id no point has.
[[nodiscard]] std::optional<std::size_t> point_index_for_output_key(std::span<const ProbePoint> points,
                                                                    std::string_view output_key);
