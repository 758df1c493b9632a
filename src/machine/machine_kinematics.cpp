/*
 * Builds machines in layers. A kinematics key and a variant text choose the rotary axes, the
 * template lays them over the base machine of a control, and the sample builder adds naming on
 * top. Plain values pass from one step to the next and no state is shared; an unknown kinematics
 * key ends in a machine without rotary axes.
 */
#include "machine/machine_kinematics.h"

#include "machine/control_conversion.h"

#include <fmt/format.h>

namespace {

constexpr Vec3 x_direction{1.0f, 0.0f, 0.0f};
constexpr Vec3 y_direction{0.0f, 1.0f, 0.0f};
constexpr Vec3 z_direction{0.0f, 0.0f, 1.0f};

// The limit becomes a symmetric range, so 110 gives -110 to 110; it must be passed positive or min
// would end up above max.
RotaryAxis tilting_axis(std::string_view rotary_variant, std::string_view attach, float limit_deg) {
    if (is_bc_variant(rotary_variant)) return make_rotary_axis("B", y_direction, attach, -limit_deg, limit_deg);
    return make_rotary_axis("A", x_direction, attach, -limit_deg, limit_deg);
}

RotaryAxis c_axis(std::string_view attach) { return make_rotary_axis("C", z_direction, attach, -360.0f, 360.0f); }

} // namespace

bool is_bc_variant(std::string_view rotary_variant) {
    // The length test comes first so that the two index reads stay in range; an empty text or
    // "BCA" stops there.
    return rotary_variant.size() == 2 && (rotary_variant[0] == 'B' || rotary_variant[0] == 'b') &&
           (rotary_variant[1] == 'C' || rotary_variant[1] == 'c');
}

RotaryAxis make_rotary_axis(std::string_view letter, Vec3 direction, std::string_view attach, float min_deg,
                            float max_deg) {
    return {.name = std::string(letter),
            .axis = direction,
            .sign = "positive",
            .min = min_deg,
            .max = max_deg,
            .attach = std::string(attach),
            .pivot = {}};
}

std::vector<RotaryAxis> default_rotary_axes(std::string_view kinematics_key, std::string_view rotary_variant) {
    // Keys match exactly, case included, and this branch ignores the variant.
    if (kinematics_key == "4axis_a") return {make_rotary_axis("A", x_direction, "table", -360.0f, 360.0f)};
    if (kinematics_key == "5axis_hh") return {c_axis("head"), tilting_axis(rotary_variant, "head", 110.0f)};
    if (kinematics_key == "5axis_ht") return {tilting_axis(rotary_variant, "head", 105.0f), c_axis("table")};
    if (kinematics_key == "5axis_tt") return {tilting_axis(rotary_variant, "table", 120.0f), c_axis("table")};
    return {};
}

Machine machine_from_template(std::string_view control_key, std::string_view kinematics_key,
                              std::string_view rotary_variant) {
    // The control's machine must come first, because the next lines overwrite its kinematics, axes
    // and type.
    Machine m = machine_for_control(control_key);
    m.kinematics = std::string(kinematics_key);
    m.axes = default_rotary_axes(kinematics_key, rotary_variant);
    m.machine_type = std::string(kinematics_display_name(kinematics_key));
    return m;
}

Machine sample_machine(std::string_view name, std::string_view manufacturer, std::string_view control_model,
                       std::string_view control_key, std::string_view kinematics_key, std::string_view rotary_variant) {
    Machine m = machine_from_template(control_key, kinematics_key, rotary_variant);
    // The suffix becomes part of the stored name, and `is_given_machine_name` compares against
    // that full text.
    m.name = fmt::format("{} (örnek)", name);
    m.manufacturer = std::string(manufacturer);
    m.control_model = std::string(control_model);
    m.example = true;
    return m;
}
