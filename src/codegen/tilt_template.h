// The machine's tilted-plane and TCP templates (cycle800_enter/exit, tcp_enter/exit) filled for one
// tilted frame: the frame's pivot and the rotary angles of the frame in the form the control wants
// (Heidenhain spatial angles, Fanuc Euler angles, Siemens CYCLE800 angles in the machine's rotation
// order). The frame is the work coordinate system turned about X by a, then about the turned Y by
// b: R = Rx(a)·Ry(b), tool axis (sin b, −sin a·cos b, cos a·cos b). Arithmetic in f32, degrees.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"
#include "machine/machine.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Rotation order of CYCLE800
// The axes of the first, second and third rotation (0 X, 1 Y, 2 Z) that the machine's
// `cycle800_mode` names: the trimmed text as an unsigned decimal v ≤ 63 whose base-4 digits
// (v mod 4, v/4 mod 4, v/16) are 1 X, 2 Y, 3 Z, all different. Exactly 57 (X,Y,Z), 27 (Z,Y,X),
// 39 (Z,X,Y), 45 (X,Z,Y), 30 (Y,Z,X) and 54 (Y,X,Z) are orders; anything else is none.
using RotationOrder = std::array<int, 3>;
[[nodiscard]] std::optional<RotationOrder> parse_cycle800_mode(std::string_view text);

// --- Angles of a frame
struct TiltTemplateAngles {
    float direction_deg = 0.0f;  // {EI}: φ, the tool axis turned about Z …
    float tilt_deg = 0.0f;       // {EJ}: … then tilted by τ about the turned X
    float a_deg = 0.0f;          // {A}: about X
    float b_deg = 0.0f;          // {B}: about Y
    float c_deg = 0.0f;          // {C}: about Z
    bool operator==(const TiltTemplateAngles&) const = default;
};
// Heidenhain: spatial angles (about X, then about the unturned Y), C = 0. Fanuc: A = φ, B = τ,
// C = 0. Siemens with an `order` (only used when the template holds "{MODE}"): R split into three
// rotations about the turned axes in that order. Otherwise A = a, B = b, C = 0.
[[nodiscard]] TiltTemplateAngles tilt_template_angles(ControlKind control, std::optional<RotationOrder> order,
                                                      float a_deg, float b_deg);

// --- Expansion
struct TiltTemplateInput {
    std::string_view tool_carrier;    // {TC}: the machine's cycle800_tc
    std::string_view rotation_order;  // {MODE}: the machine's cycle800_mode, as stored
    Vec3 pivot;                       // {X} {Y} {Z}, mm
    float a_deg = 0.0f;
    float b_deg = 0.0f;
    ControlKind control = ControlKind::Siemens;
    std::string_view tool;            // {TOOL}: the probe tool text
};
// The template filled in one pass (a filled value is never scanned again) with {TC}, {MODE},
// {TOOL}, {X}, {Y}, {Z}, {EI}, {EJ}, {A}, {B}, {C} and cut into lines (`split_nc_lines`). Numbers
// are address numbers: on Fanuc they always carry a decimal point. Fails, with the role of the
// number, when the pivot or an angle is not finite.
[[nodiscard]] Result<std::vector<std::string>> expand_tilt_template(std::string_view tilt_template,
                                                                    const TiltTemplateInput& input);
