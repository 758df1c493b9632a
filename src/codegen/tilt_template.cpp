/*
 * Converts the two angles of a tilted frame into the form a control expects and fills an NC
 * template with them. The rotation order is read first, since the angle conversion depends on it;
 * the converted angles and the pivot are then formatted, and the filled text is cut into lines.
 * The conversion does not test for non-finite input: it carries through to the formatted numbers,
 * whose outcome is checked before the template is filled.
 */
#include "codegen/tilt_template.h"

#include "codegen/block_numbers.h"
#include "machine/nc_text.h"
#include "nc_lang/nc_number.h"
#include "nc_lang/nc_template.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float degrees_to_radians = 0.017453292f;
constexpr float radians_to_degrees = 57.29578f;
constexpr float singular_limit = 1e-6f;

float clamp_unit(float v) { return std::clamp(v, -1.0f, 1.0f); }

// R = Rx(a)·Ry(b) by rows.
using Matrix3 = std::array<std::array<float, 3>, 3>;
Matrix3 frame_rotation(float ar, float br) {
    const float ca = std::cos(ar), sa = std::sin(ar), cb = std::cos(br), sb = std::sin(br);
    return {{{cb, 0.0f, sb}, {sa * sb, ca, -sa * cb}, {-ca * sb, sa, ca * cb}}};
}

// The angles about X, Y, Z of R = R_i0(θ0)·R_i1(θ1)·R_i2(θ2), in degrees.
std::array<float, 3> split_rotation(const Matrix3& r, const RotationOrder& order) {
    const int i0 = order[0], i1 = order[1], i2 = order[2];
    // The sign is +1 when the second axis follows the first cyclically, else −1: X,Y,Z gives
    // (1−0+3)%3 = 1, so +1; Z,Y,X gives (1−2+3)%3 = 2, so −1.
    const float f = (i1 - i0 + 3) % 3 == 1 ? 1.0f : -1.0f;
    const float theta1 = std::asin(clamp_unit(f * r[i0][i2]));
    float theta0 = 0.0f;
    float theta2 = 0.0f;
    // With the middle angle at ±90° the outer two rotations share one axis and cannot be told
    // apart, so the first takes the whole turn and the third stays 0.
    if (std::fabs(std::cos(theta1)) < singular_limit) {
        theta0 = std::atan2(f * r[i2][i1], r[i1][i1]);
    } else {
        theta0 = std::atan2(-f * r[i1][i2], r[i2][i2]);
        theta2 = std::atan2(-f * r[i0][i1], r[i0][i0]);
    }
    std::array<float, 3> about{};
    about[i0] = theta0 * radians_to_degrees;
    about[i1] = theta1 * radians_to_degrees;
    about[i2] = theta2 * radians_to_degrees;
    return about;
}

} // namespace

std::optional<RotationOrder> parse_cycle800_mode(std::string_view text) {
    const std::optional<std::uint64_t> value = parse_unsigned_decimal(trim_white_space(text), 63);
    if (!value) return std::nullopt;
    // Example: 30 gives 30%4 = 2, 7%4 = 3 and 30/16 = 1, so Y, Z, X, returned as {1, 2, 0}.
    const int first = static_cast<int>(*value % 4);
    const int second = static_cast<int>(*value / 4 % 4);
    const int third = static_cast<int>(*value / 16);
    const auto is_axis = [](int digit) { return digit >= 1 && digit <= 3; };
    if (!is_axis(first) || !is_axis(second) || !is_axis(third)) return std::nullopt;
    if (first == second || second == third || first == third) return std::nullopt;
    return RotationOrder{first - 1, second - 1, third - 1};
}

TiltTemplateAngles tilt_template_angles(ControlKind control, std::optional<RotationOrder> order, float a_deg,
                                        float b_deg) {
    const float ar = a_deg * degrees_to_radians;
    const float br = b_deg * degrees_to_radians;
    const float tilt = std::acos(clamp_unit(std::cos(ar) * std::cos(br)));
    // atan2 of the tool axis x and −y. For a = 0, b = 30 this gives direction 90, tilt 30. An
    // untilted axis has no direction, so 0 is taken instead of an angle made of rounding noise.
    const float direction =
        std::fabs(std::sin(tilt)) < singular_limit ? 0.0f : std::atan2(std::sin(br), std::sin(ar) * std::cos(br));

    TiltTemplateAngles angles;
    angles.direction_deg = direction * radians_to_degrees;
    angles.tilt_deg = tilt * radians_to_degrees;
    switch (control) {
    case ControlKind::Heidenhain: {
        // Both angles come from the tool axis alone: a = b = 45 gives asin(0.5) = 30 about X and
        // atan2(0.707, 0.5) ≈ 54.7 about Y.
        const float spatial_a = std::asin(clamp_unit(std::sin(ar) * std::cos(br)));
        const float spatial_b = std::fabs(std::cos(spatial_a)) < singular_limit
                                    ? 0.0f
                                    : std::atan2(std::sin(br), std::cos(ar) * std::cos(br));
        angles.a_deg = spatial_a * radians_to_degrees;
        angles.b_deg = spatial_b * radians_to_degrees;
        break;
    }
    case ControlKind::Fanuc:
        angles.a_deg = angles.direction_deg;
        angles.b_deg = angles.tilt_deg;
        break;
    case ControlKind::Siemens:
        // The order can make C non-zero: a = 90, b = 30 in the order Z,Y,X becomes A = 90, B = 0,
        // C = 30.
        if (order) {
            const std::array<float, 3> about = split_rotation(frame_rotation(ar, br), *order);
            angles.a_deg = about[0];
            angles.b_deg = about[1];
            angles.c_deg = about[2];
        } else {
            angles.a_deg = a_deg;
            angles.b_deg = b_deg;
        }
        break;
    }
    return angles;
}

Result<std::vector<std::string>> expand_tilt_template(std::string_view tilt_template, const TiltTemplateInput& input) {
    const bool uses_order = tilt_template.find("{MODE}") != std::string_view::npos;
    // A mode that does not parse is no error here: the angles stay a and b, and {MODE} is still
    // filled with the stored text.
    const std::optional<RotationOrder> order = uses_order ? parse_cycle800_mode(input.rotation_order) : std::nullopt;
    const TiltTemplateAngles angles = tilt_template_angles(input.control, order, input.a_deg, input.b_deg);

    BlockNumbers numbers(input.control);
    auto [x, y, z] = numbers.address(input.pivot, "eğik düzlem merkezi");
    const std::array<Placeholder, 11> placeholders{{
        {"{TC}", std::string(input.tool_carrier)},
        {"{MODE}", std::string(input.rotation_order)},
        {"{TOOL}", std::string(input.tool)},
        {"{X}", std::move(x)},
        {"{Y}", std::move(y)},
        {"{Z}", std::move(z)},
        {"{EI}", numbers.address(angles.direction_deg, "eğik düzlem açısı EI")},
        {"{EJ}", numbers.address(angles.tilt_deg, "eğik düzlem açısı EJ")},
        {"{A}", numbers.address(angles.a_deg, "eğik düzlem açısı A")},
        {"{B}", numbers.address(angles.b_deg, "eğik düzlem açısı B")},
        {"{C}", numbers.address(angles.c_deg, "eğik düzlem açısı C")},
    }};
    if (Result<void> ok = numbers.outcome(); !ok) return fail(ok.error());
    return split_nc_lines(fill_placeholders(tilt_template, placeholders));
}
