// The feature wizard ("🔎 Özellik Sihirbazı"): what the automatic recognition found under the click,
// the number and placement of the points, the hole/pin choice of a cylinder and the project's
// approach and retract distances; "Onayla" creates the feature with its points (plan_ops).
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/feature_wizard.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/help_image.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <string>
#include <variant>

namespace {

constexpr ImU32 heading_colour = IM_COL32(130, 190, 255, 255);
constexpr ImU32 missing_colour = IM_COL32(200, 100, 80, 255);

float shown(float v) { return std::fabs(v) < 0.0005f ? 0.0f : v; }

// "Merkez:  X{:.3f}  Y{:.3f}  Z{:.3f}" and its kin: the label is part of the composed text, so the
// whole line is translated as one.
std::string xyz(fmt::format_string<float, float, float> line, const Vec3& v) {
    return fmt::format(line, shown(v.x), shown(v.y), shown(v.z));
}

void diameter_line(float radius) {
    dialog_text(fmt::format("Çap:  Ø {:.4f} mm", 2.0f * radius), dialog_color::key_value, 13.0f);
}

void summary(const FitPrimitive& primitive) {
    result_box("wizard_summary", [&] {
        dialog_text(primitive_shape_name(primitive), heading_colour, 13.0f);
        if (const auto* sphere = std::get_if<FitSphere>(&primitive)) {
            diameter_line(sphere->radius);
            help_image_tooltip(HelpImage::SphereDia,
                               tr("CAD/yüzeyden tanınan kürenin çapı; noktalar kutup + 45° halkasına konur."));
            dialog_text(xyz("Merkez:  X{:.3f}  Y{:.3f}  Z{:.3f}", sphere->center), dialog_color::row_label);
        } else if (const auto* cylinder = std::get_if<FitCylinder>(&primitive)) {
            diameter_line(cylinder->radius);
            dialog_text(xyz("Eksen noktası:  X{:.3f}  Y{:.3f}  Z{:.3f}", cylinder->axis_point), dialog_color::row_label);
            dialog_text(xyz("Eksen yönü:  X{:.3f}  Y{:.3f}  Z{:.3f}", cylinder->axis_dir), dialog_color::row_label);
            if (const std::optional<CoverageArc> arc = partial_arc(*cylinder)) {
                dialog_text(fmt::format("⚠ Kısmi silindir: yüz {:.0f}° yay kaplıyor (kanal ucu / fillet / bölünmüş yüz). "
                                        "Noktalar yalnız bu yayın içine konur; başlangıç açısı kullanılmaz.",
                                        arc->sweep * 180.0f / std::numbers::pi_v<float>),
                            dialog_color::warning);
            } else {
                dialog_text("Tam duvar (360°) — tam halka", dialog_color::row_label);
            }
        } else if (const auto* plane = std::get_if<FitPlane>(&primitive)) {
            dialog_text(xyz("Nokta:  X{:.3f}  Y{:.3f}  Z{:.3f}", plane->point), dialog_color::row_label);
            dialog_text(xyz("Normal:  X{:.3f}  Y{:.3f}  Z{:.3f}", plane->normal), dialog_color::row_label);
            if (plane->half_size) {
                dialog_text(fmt::format("Yüz boyutu:  {:.2f} mm", 2.0f * *plane->half_size), dialog_color::key_value);
            }
        }
    });
    vertical_space(10.0f);
}

void labelled(std::string_view label, std::string_view hover = {}) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text(label).c_str());
    if (!hover.empty()) item_hover(hover);
    ImGui::SameLine();
}

void point_rows(AppStateRes& state, const FitPrimitive& primitive) {
    section_title("ÖLÇÜM NOKTALARI");
    labelled("Nokta sayısı:");
    drag_count("wizard_point_count", state.wizard_point_count, 3, 64, 0.1f);
    const bool is_plane = std::holds_alternative<FitPlane>(primitive);
    const bool is_cylinder = std::holds_alternative<FitCylinder>(primitive);
    if (is_plane || is_cylinder) {
        labelled("Başlangıç açısı:");
        drag_float("wizard_start_angle", state.wizard_start_angle, {1.0f, 0.0f, 359.0f, "%.0f°"});
    }
    if (is_plane) {
        labelled("Yayılma yarıçapı:");
        drag_float("wizard_spread_radius", state.wizard_spread_radius, {0.5f, 0.5f, 500.0f, "%.1f mm"});
    } else if (is_cylinder) {
        labelled("Yükseklik ofseti:", "Fit edilen eksen noktasından, eksen boyunca ölçüm halkasına mesafe");
        drag_float("wizard_height_offset", state.wizard_height_offset, {0.5f, 0.0f, 0.0f, "%.1f mm"});
    }
    vertical_space(10.0f);
}

void distance_rows(AppStateRes& state) {
    section_title("YAKLAŞMA / GERİ ÇEKME (mm)");
    // Copies are dragged: the project's distances change through set_probe_distances, one undo step
    // per drag, and the code window sees the change.
    float approach = state.params.approach;
    float retract = state.params.retract;
    labelled("Yaklaşma:");
    bool changed = drag_float("wizard_approach", approach, {0.5f, 1.0f, 200.0f, "%.1f mm", 90.0f});
    if (ImGui::IsItemDeactivated()) end_edit(state);
    ImGui::SameLine();
    labelled("Geri çekme:");
    changed |= drag_float("wizard_retract", retract, {0.1f, 0.1f, 50.0f, "%.1f mm", 90.0f});
    if (ImGui::IsItemDeactivated()) end_edit(state);
    if (changed) set_probe_distances(state, approach, retract);
    vertical_space(12.0f);
}

// The window's content.
void feature_wizard(AppStateRes& state, MeshHandles& handles) {
    if (!state.wizard_fit || !state.wizard_fit->primitive) {
        dialog_text("⚠ Algılanan özellik yok.", missing_colour);
        return;
    }
    const FitPrimitive primitive = *state.wizard_fit->primitive;
    summary(primitive);
    if (std::holds_alternative<FitCylinder>(primitive)) {
        section_title("TÜR");
        if (accent_button("Delik (İç)", "wizard_kind_hole", state.wizard_hole)) state.wizard_hole = true;
        ImGui::SameLine();
        if (accent_button("○ Pim (Dış)", "wizard_kind_pin", !state.wizard_hole)) state.wizard_hole = false;
        vertical_space(8.0f);
    }
    point_rows(state, primitive);
    distance_rows(state);
    tool_window_footer();
    if (confirm_button("Onayla", "wizard_confirm", std::nullopt)) {
        apply_feature_wizard(state);
        handles.points_key_count = ~std::uint64_t{0};
    }
    ImGui::SameLine();
    if (cancel_button("wizard_cancel")) cancel_feature_wizard(state);
}

} // namespace

void draw_feature_wizard_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    if (!state.feature_wizard_open) return;
    const std::string title = ui_text("🔎 Özellik Sihirbazı") + "###feature_wizard";
    const bool closed = tool_window(title, free_top, {320.0f, 440.0f}, [&] {
        feature_wizard(state, handles);
        return false;
    });
    if (closed) state.feature_wizard_open = false;
}
