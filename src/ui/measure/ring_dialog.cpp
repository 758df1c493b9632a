// The ring window ("○ Daire Tanımla" / "✏ Daire Düzenle — {}"): the picks list, the circle found
// from them, the kind check, the ring settings, the summary line and the confirm row.
#include "ui/measure/measure_windows.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "plan/plan_revision.h"
#include "plan_ops/contact_angles.h"
#include "plan_ops/edit_steps.h"
#include "plan_ops/ring_confirm.h"
#include "plan_ops/ring_window.h"
#include "plan_ops/text_input.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/help_image.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float left_column_width = 330.0f;
constexpr float right_column_width = 390.0f;
constexpr float column_gap = 18.0f;
constexpr float setting_column = 165.0f;  // where the settings' controls start at the least, from the column's left

// The window's default sizes, for what each stage holds: while the picks are collected, their list
// and two rows of buttons; with a circle, the two columns side by side (with the window's padding
// and the body's scroll bar, no sideways scroll) and the settings' first rows above the footer.
const ImVec2 picks_window_size{420.0f, 372.0f};
// The columns need 330 + 18 + 390 = 738, which leaves 30 of the 768 for the padding and the scroll
// bar. Widening a column means widening this too.
const ImVec2 circle_window_size{768.0f, 380.0f};
// Appended to a title that changes between defining and editing, it keeps ImGui on one and the
// same window. The stage functions also look the window up by it.
constexpr const char* ring_window_id = "###ring_window";


// Components below half a micrometre are shown as 0, so a negative zero never shows.
float shown(float v) { return std::fabs(v) < 0.0005f ? 0.0f : v; }

// One or two picks open the window by themselves, but not while a ring is being edited. With none
// or three picks it shows only if the flag is set.
bool ring_window_shown(const AppStateRes& state) {
    const std::size_t picks = state.circle_picks.size();
    return state.show_ring_window || (!state.ring_edit_id && picks >= 1 && picks <= 2);
}

// An edited id that is no longer among the circles falls through to the title for a new ring.
std::string ring_window_title(const AppStateRes& state) {
    if (state.ring_edit_id) {
        for (const CircleFeature& ring : state.circles) {
            if (ring.id == *state.ring_edit_id) return fmt::format("✏ Daire Düzenle — {}", ring.name);
        }
    }
    return "○ Daire Tanımla";
}

// "SEÇİLEN NOKTALAR": one row per pick with its removal button, the missing-clicks hint (or, with
// three picks and no circle, why not) and the undo of the last pick; a requested removal is carried out after the list.
void circle_picks_list(AppStateRes& state, MeshHandles& handles, bool has_circle) {
    // An edited ring is not built from picks, so there is no list to show.
    if (state.ring_edit_id) return;
    const std::size_t count = state.circle_picks.size();
    section_title(fmt::format("SEÇİLEN NOKTALAR ({}/3)", count));
    // Removing inside the loop would shift the later picks and leave `count` too large, so only
    // the index is remembered.
    std::optional<std::size_t> removal;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3 p = state.circle_picks[i];
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
        ImGui::TextUnformatted(fmt::format("{}.", i + 1).c_str());
        ImGui::PopStyleColor();
        ImGui::SameLine();
        {
            ShellFont font(gui::FontFace::Mono, 12.5f);
            // The fixed width of 8 keeps the columns aligned in the mono font: 1.5 is shown as
            // three spaces and 1.500.
            ImGui::TextUnformatted(fmt::format("X{:8.3f}  Y{:8.3f}  Z{:8.3f}", p.x, p.y, p.z).c_str());
        }
        ImGui::SameLine();
        if (small_button("🗑", fmt::format("ring_pick_remove_{}", i),
                         "Bu noktayı kaldır — yerine modelde yeni bir nokta tıklayın")) {
            removal = i;
        }
    }
    // `count` is unsigned, so 3 - count is formed only below three: one pick asks for 2 more.
    if (count < 3) {
        dialog_hint(fmt::format("» Modelde {} nokta daha tıklayın ({}).", 3 - count,
                                state.ring_is_inner ? "delik duvarı" : "pim/dış yüzey"));
    } else if (!has_circle) {
        dialog_text(ring_no_circle_text, dialog_color::error);
    }
    // The check on `count` comes first: without picks the button is not drawn and count - 1 cannot
    // wrap round. An undo replaces a removal chosen in the list.
    if (count >= 1 && text_button("↩ Son noktayı geri al", "ring_pick_undo")) removal = count - 1;
    if (removal && remove_circle_pick(state, *removal)) rebuild_points(handles);
    vertical_space(6.0f);
}

// Both buttons show the two sides of one flag, so exactly one kind is set at a time.
void ring_kind_buttons(AppStateRes& state) {
    if (accent_button("Delik (İç)", "ring_kind_hole", state.ring_is_inner)) state.ring_is_inner = true;
    ImGui::SameLine();
    if (accent_button("○ Pim (Dış)", "ring_kind_pin", !state.ring_is_inner)) state.ring_is_inner = false;
}

// The circle is stored by radius but shown by diameter: 6.25 reads Ø 12.5000. Centre and normal go
// through shown(), as their components can be tiny negative values.
void circle_summary(const RingCircle& circle) {
    result_box("ring_circle", [&] {
        dialog_text(fmt::format("Çap:  Ø {:.4f} mm", 2.0f * circle.radius), dialog_color::key_value, 13.0f);
        const Vec3 c = circle.centre;
        const Vec3 n = circle.normal;
        dialog_text(fmt::format("Merkez:  X{:.3f}  Y{:.3f}  Z{:.3f}", shown(c.x), shown(c.y), shown(c.z)),
                    dialog_color::box_text);
        dialog_text(fmt::format("Normal:  X{:.3f}  Y{:.3f}  Z{:.3f}", shown(n.x), shown(n.y), shown(n.z)),
                    dialog_color::box_text);
    });
}

// The cylinder line and, on a mismatch, the red warning with its correction button.
void ring_type_check(AppStateRes& state, const RingWindowCircle& view, bool has_faces) {
    // The check compares the picked surface with the chosen kind, which has no meaning for an
    // edited ring without picks.
    if (state.ring_edit_id) return;
    switch (view.fit) {
    case CylinderFit::AllPicks:
        dialog_text(fmt::format("CAD silindiri: Ø{:.3f} (kesin, modelden)", 2.0f * view.fitted_radius),
                    dialog_color::valid);
        break;
    case CylinderFit::MostPicks:
        dialog_text(fmt::format("⚠ Tıklamaların biri başka bir yüzeye düştü — en çok tıklanan CAD silindiri "
                                "kullanıldı (Ø{:.3f}). Emin değilsen 🗑 ile kaldırıp duvara yeniden tıkla.",
                                2.0f * view.fitted_radius),
                    dialog_color::warning);
        break;
    case CylinderFit::None:
        // A missing cylinder is reported only when the model has faces to look for one in;
        // otherwise nothing is said.
        if (has_faces) {
            dialog_text(ring_no_cylinder_text, dialog_color::error);
        }
        break;
    }
    const std::optional<PickedKind> picked = picked_ring_kind(state, view.circle->centre);
    // No detected kind means no warning. A picked pin with the inner kind set compares false with
    // true and warns; a picked hole with the inner kind set compares true with true and stays
    // quiet.
    if (picked && (*picked == PickedKind::Hole) != state.ring_is_inner) {
        dialog_text(ring_kind_mismatch_text(*picked, state.ring_is_inner), dialog_color::error);
        const bool hole = *picked == PickedKind::Hole;
        if (text_button(hole ? "Türü düzelt » Delik (İç)" : "Türü düzelt » Pim (Dış)", "ring_kind_fix")) {
            state.ring_is_inner = hole;
        }
    }
    vertical_space(8.0f);
}

// Needs a view that has a circle, since it is read without a check; ring_window calls it only
// after testing for that.
void ring_type_panel(AppStateRes& state, MeshHandles& handles, const RingWindowCircle& view, bool has_faces) {
    circle_picks_list(state, handles, true);
    circle_summary(*view.circle);
    vertical_space(10.0f);
    section_title("TÜR");
    ring_kind_buttons(state);
    ring_type_check(state, view, has_faces);
}

// The labels of the settings rows: the controls start right of the widest one as shown.
constexpr std::string_view setting_labels[] = {
    "Nokta sayısı:", "Başlangıç açısı:", "Ölçüm yüksekliği Z:", "Ölçüm derinliği (yerel Z):", "Çap (mm):",
    "Açı artışı:",   "Temas açıları:",   "Pay (mm):",           "Derinlik:",                  "Derinlik serisi:",
    "Ağızdan ilk / son:", "Yaklaşma:", "Geri çekme:"};

// Finds the common x of the controls and must be called with the cursor at the column's left edge.
// A widest label of 120 gives the minimum of 165, one of 190 gives 202. A new row's label belongs
// in setting_labels too, or a long translation could run under its control.
float settings_controls_x() {
    float widest = 0.0f;
    for (std::string_view label : setting_labels) widest = std::max(widest, ImGui::CalcTextSize(ui_text(label).c_str()).x);
    return ImGui::GetCursorPosX() + std::max(setting_column, widest + 12.0f);
}

// A settings row: its label (with hover text), then the control from `controls_x`.
void setting_label(float controls_x, std::string_view turkish, std::string_view hover = {}) {
    row_label(turkish, hover);
    ImGui::SameLine();
    ImGui::SetCursorPosX(controls_x);
}

// The typed text itself is what the state keeps. It is parsed here in each frame only to show,
// under the field, the number of contacts or the error.
void contact_angle_row(AppStateRes& state, float controls_x) {
    setting_label(controls_x, "Temas açıları:",
                  "İsteğe bağlı serbest liste (°), örn. 45, 135, -90. Doluysa nokta sayısı, başlangıç açısı ve açı "
                  "artışı kullanılmaz; noktalar bu sırayla dokunur. Deliğin çevresindeki yerlerdir — tabla/kafa açısı "
                  "değildir. Boş = eşit dağılım.");
    ImGui::SetNextItemWidth(150.0f);
    (void)translated_hint_input("ring_contact_angles", state.ring_contact_text, "boş = eşit dağılım");
    // Text of nothing but spaces counts as empty: the points are spread evenly and no message is
    // shown.
    if (trim_unicode_space(state.ring_contact_text).empty()) return;
    const Result<std::vector<float>> angles = parse_contact_angles(state.ring_contact_text);
    if (angles) dialog_text(fmt::format("{} temas, verilen sırayla", angles->size()), dialog_color::valid);
    else dialog_text(angles.error(), dialog_color::error);
}

// The optional ring_depth_from_edge is the mode switch: empty means an absolute Z, a value means a
// depth below the mouth.
void depth_rows(AppStateRes& state, const RingCircle& circle, float controls_x) {
    setting_label(controls_x, "Derinlik:");
    if (accent_button("Mutlak Z", "ring_depth_absolute", !state.ring_depth_from_edge)) choose_ring_absolute_z(state);
    item_hover("Yukarıdaki Z değeri kullanılır");
    ImGui::SameLine();
    if (accent_button("Ağızdan", "ring_depth_mouth", state.ring_depth_from_edge.has_value())) {
        choose_ring_depth_from_mouth(state);
    }
    item_hover("Delik ağzından / pim tepesinden aşağı mesafe — ağız Z'si modelden bulunur; model ya da WCS kaysa da "
               "anlam korunur.");
    // Tested again after the buttons, because either of them may just have changed the mode, and
    // the drag below reads the value directly.
    if (!state.ring_depth_from_edge) return;
    ImGui::SetCursorPosX(controls_x);
    (void)drag_float("ring_depth", *state.ring_depth_from_edge, {0.1f, 0.0f, 1000.0f, "%.1f mm"});
    // The preview gives the mouth's Z first and the resulting measuring height second. When there
    // is none, the hint is left out and the depth can still be edited.
    if (const auto mouth = ring_mouth_preview(state, circle)) {
        ImGui::SetCursorPosX(controls_x);
        dialog_hint(fmt::format("ağız Z{:.2f} » Z{:.2f}", mouth->first, mouth->second));
    }
}

void series_rows(AppStateRes& state, float controls_x) {
    // A series creates several rings on confirming, so it is offered only for a new one.
    if (state.ring_edit_id) return;
    setting_label(controls_x, "Derinlik serisi:",
                  "Aynı delik/pimde derinlik boyunca birden çok halka — silindiriklik ve eksen yönü için. Her halka "
                  "ayrı daire olur (ad/1, ad/2…).");
    // A stored 0 is shown as 1. The copy is written back through the setter, and only when the
    // control changed it.
    std::uint64_t count = std::max<std::uint64_t>(state.ring_series_count, 1);
    if (drag_count("ring_series_count", count, 1, 20, 0.25f, "%llu " + ui_text("halka"))) {
        set_ring_series_count(state, count);
    }
    // The first and last depth matter only for two rings or more.
    if (state.ring_series_count <= 1) return;
    setting_label(controls_x, "Ağızdan ilk / son:");
    (void)drag_float("ring_series_first", state.ring_series_first, {0.1f, 0.0f, 1000.0f, "%.1f mm", 90.0f});
    ImGui::SameLine();
    (void)drag_float("ring_series_last", state.ring_series_last, {0.1f, 0.0f, 1000.0f, "%.1f mm", 90.0f});
}

// Pressing the mode that is already active returns early, so it does not mark the parameters as
// changed or note a plan change.
void choose_hole_pass_mode(AppStateRes& state, const char* mode) {
    if (state.params.hole_pass_mode == mode) return;
    state.params.hole_pass_mode = mode;
    state.params_changed = true;
    note_plan_change(state);
}

// Unlike the rows above, these edit state.params and not the ring being defined, so a change here
// stays even if the ring is cancelled by closing the window.
void pass_and_distance_rows(AppStateRes& state, float controls_x) {
    vertical_space(8.0f);
    section_title("GEÇİŞ STRATEJİSİ");
    if (accent_button("Tek Girişte Ölç", "ring_pass_single", state.params.hole_pass_mode == "single")) {
        choose_hole_pass_mode(state, "single");
    }
    item_hover("Deliğe bir kez gir, halkanın tüm noktalarını içeride ölç, sonunda çık (varsayılan, daha hızlı çevrim)");
    ImGui::SameLine();
    if (accent_button("Her Noktada Güvenli Z", "ring_pass_safe_z", state.params.hole_pass_mode == "safe_z")) {
        choose_hole_pass_mode(state, "safe_z");
    }
    help_image_tooltip(HelpImage::SafeZ,
                       tr("Her ölçüm sonrası delik ağzından çıkıp güvenli yüksekliğe tırman, sonraki nokta için yeniden gir"));
    vertical_space(8.0f);
    section_title("YAKLAŞMA / GERİ ÇEKME (mm)");
    // Both distances are edited as copies and handed over together, so one call takes in a change
    // to either.
    float approach = state.params.approach;
    float retract = state.params.retract;
    setting_label(controls_x, "Yaklaşma:");
    bool changed = drag_float("ring_approach", approach, {0.5f, 1.0f, 200.0f, "%.1f mm"});
    // Refers to the last item, so it has to follow its own drag directly. The edit is ended once,
    // when the control is let go, not in each frame of the drag.
    if (ImGui::IsItemDeactivated()) end_edit(state);
    setting_label(controls_x, "Geri çekme:");
    // The |= evaluates its right side regardless, so this control is still drawn in a frame where
    // the approach has changed; || would skip it.
    changed |= drag_float("ring_retract", retract, {0.1f, 0.1f, 50.0f, "%.1f mm"});
    if (ImGui::IsItemDeactivated()) end_edit(state);
    if (changed) set_probe_distances(state, approach, retract);
}

void ring_settings(AppStateRes& state, const RingCircle& circle) {
    // Taken before the first row, while the cursor is still at the column's left edge.
    const float controls_x = settings_controls_x();
    section_title("ÖLÇÜM NOKTALARI");
    setting_label(controls_x, "Nokta sayısı:");
    (void)drag_count("ring_point_count", state.ring_point_count, 3, 36, 0.1f);

    setting_label(controls_x, "Başlangıç açısı:");
    (void)drag_float("ring_start_angle", state.ring_start_angle, {1.0f, 0.0f, 359.0f, "%.1f°"});

    const std::optional<RingBranchFrame> frame = ring_branch_frame(state);
    // With a branch frame, the height is the centre's distance from the pivot along the frame's
    // axis: pivot (0, 0, 10), axis (0, 0, 1) and centre (5, 3, 25) give 15. Without a frame it is
    // the plain Z, 25.
    const float fitted_z = frame ? dot(circle.centre - frame->pivot, frame->axis) : circle.centre.z;
    // Measured from the mouth, the height comes from the depth row: a typed Z would not be used,
    // so it is not offered.
    if (state.ring_depth_from_edge) {
        // no height row
    } else if (frame) {
        setting_label(controls_x, "Ölçüm derinliği (yerel Z):",
                      "5 eksen dalı: değer seçili düzlemin Z ekseni boyuncadır — halka delik ekseni yönünde kayar, "
                      "duvarda kalır. Fit'ten gelen değere dönmek için ↺.");
    } else {
        setting_label(controls_x, "Ölçüm yüksekliği Z:",
                      "Halkanın bütün noktalarının Z yüksekliği — düzenlenince hepsi birlikte kayar. Fit'ten gelen "
                      "değere dönmek için ↺.");
    }
    if (!state.ring_depth_from_edge) {
        (void)override_drag("ring_z", state.ring_z_override, fitted_z, {0.1f, 0.0f, 0.0f, "%.3f mm"},
                            fmt::format("Fit: {:.3f}", fitted_z));
    }

    setting_label(controls_x, "Çap (mm):", "Halkanın çapı — nominal bir değer girmek için düzenleyin; ↺ fit değerine döner.");
    // The state holds a radius while the row edits a diameter, so the value is doubled going in
    // and halved coming out: an override of 6.1 shows 12.2, and typing 12.5 stores 6.25. A reset
    // empties the diameter and with it the override.
    std::optional<float> diameter;
    if (state.ring_radius_override) diameter = 2.0f * *state.ring_radius_override;
    if (override_drag("ring_diameter", diameter, 2.0f * circle.radius, {0.05f, 0.01f, 10000.0f, "%.3f mm"},
                      fmt::format("Fit: Ø{:.3f}", 2.0f * circle.radius))) {
        state.ring_radius_override = diameter ? std::optional<float>(*diameter / 2.0f) : std::nullopt;
    }

    // The lower bound of 1 avoids a division by zero. Four points give a step of 90°, which is
    // shown as long as no override is set.
    const float even_step = 360.0f / static_cast<float>(std::max<std::uint64_t>(state.ring_point_count, 1));
    setting_label(controls_x, "Açı artışı:",
                  "Ardışık noktalar arasındaki açı. Varsayılan 360/n (tam çevre). Kama kanalı, kenara yakın pim gibi "
                  "yerlerde küçültün: 4 nokta × 60° = 180° yay.");
    (void)override_drag("ring_angle_step", state.ring_angle_step, even_step, {1.0f, 1.0f, 360.0f, "%.1f°"},
                        fmt::format("Eşit dağılım: {:.1f}°", even_step));

    contact_angle_row(state, controls_x);

    setting_label(controls_x, "Pay (mm):",
                  "Ölçülecek yüzeyin CAD'den beklenen ofseti (örn. finiş öncesi 0.3). Delikte çaptan çıkarılır, pimde "
                  "eklenir; noktalar ve rapor nominali ona göre kayar. 0 = CAD yüzeyi.");
    (void)drag_float("ring_allowance", state.ring_allowance, {0.05f, -10.0f, 10.0f, "%.2f mm"});

    depth_rows(state, circle, controls_x);
    series_rows(state, controls_x);
    pass_and_distance_rows(state, controls_x);
}

// Both buttons are drawn before either is acted on. A blocker text is passed to the confirm
// button; an empty one means nothing stands in the way. If confirm_ring refuses, the points are
// not rebuilt.
void confirm_ring_row(AppStateRes& state, MeshHandles& handles, const RingWindowCircle& view, bool mismatch) {
    const std::optional<std::string> blocker = ring_confirm_blocker(state, *view.circle, mismatch);
    const bool confirmed = confirm_button("Onayla", "ring_confirm", blocker);
    ImGui::SameLine();
    const bool cancelled = cancel_button("ring_cancel");
    if (confirmed && confirm_ring(state, *view.circle, view.fit, mismatch)) rebuild_points(handles);
    else if (cancelled) {
        clear_ring_tool(state);
        rebuild_points(handles);
    }
}

// Under the two columns, always in view: the summary line and the confirm row.
void ring_footer(AppStateRes& state, MeshHandles& handles, const RingWindowCircle& view, bool mismatch) {
    tool_window_footer();
    vertical_space(4.0f);
    dialog_text(ring_summary_line(state), dialog_color::summary, 13.0f);
    vertical_space(4.0f);
    confirm_ring_row(state, handles, view, mismatch);
}

// One column of the window: a group at least `width` wide whose text wraps at that width.
template <typename Content>
void column(float width, const Content& content) {
    // The group lets SameLine place the next column beside the whole block instead of beside its
    // last row.
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    content();
    ImGui::PopTextWrapPos();
    // An empty item of full width holds the column open, so the neighbour does not shift when the
    // texts get shorter.
    ImGui::Dummy({width, 0.0f});
    ImGui::EndGroup();
}

// The window's content.
void ring_window(AppStateRes& state, MeshHandles& handles, const RingWindowCircle& view, bool has_faces) {
    if (!view.circle) {
        circle_picks_list(state, handles, false);
        ring_kind_buttons(state);
        vertical_space(6.0f);
        if (cancel_button("ring_cancel", "Seçimi temizle (Esc)")) {
            // Picks and their normals are cleared together so that the two lists keep matching.
            state.circle_picks.clear();
            state.circle_pick_normals.clear();
            state.show_ring_window = false;
            rebuild_points(handles);
        }
        return;
    }
    // Worked out before the columns are drawn, so a kind switched in this frame reaches the
    // confirm row's check in the next one.
    const bool mismatch = ring_kind_mismatch(state, view.circle->centre);
    column(left_column_width, [&] { ring_type_panel(state, handles, view, has_faces); });
    ImGui::SameLine(0.0f, column_gap);
    column(right_column_width, [&] { ring_settings(state, *view.circle); });
    ring_footer(state, handles, view, mismatch);
}

// The size the window had when its stage began, kept in the window's own storage.
struct StageKeys {
    ImGuiID stage = ImHashStr("ring_window_stage");
    ImGuiID width = ImHashStr("ring_window_stage_width");
    ImGuiID height = ImHashStr("ring_window_stage_height");
};

// The window takes the default size of a new stage while it still has the size its last stage
// began with: a size the user chose stays.
void follow_stage_size(bool circle_stage) {
    ImGuiWindow* window = ImGui::FindWindowByName(ring_window_id);
    // The window does not exist before it is first drawn, so there is no size to follow yet.
    if (window == nullptr) return;
    const StageKeys keys;
    const ImGuiStorage& memory = window->StateStorage;
    const int stage = circle_stage ? 2 : 1;
    const int last = memory.GetInt(keys.stage, 0);
    // The fallback of -1 matches no real size, so a window without a noted size never counts as
    // untouched. Half a pixel of difference is tolerated.
    const bool untouched = std::abs(window->SizeFull.x - memory.GetFloat(keys.width, -1.0f)) < 0.5f &&
                           std::abs(window->SizeFull.y - memory.GetFloat(keys.height, -1.0f)) < 0.5f;
    // A last stage of 0 means none was noted yet; the first size is left to the tool_window call.
    if (last != 0 && last != stage && untouched) ImGui::SetWindowSize(window, circle_stage ? circle_window_size : picks_window_size);
}

// Runs after the window is drawn, so the noted size is the one the stage really began with.
void note_stage_size(bool circle_stage) {
    ImGuiWindow* window = ImGui::FindWindowByName(ring_window_id);
    if (window == nullptr) return;
    const StageKeys keys;
    ImGuiStorage& memory = window->StateStorage;
    const int stage = circle_stage ? 2 : 1;
    // Only the first frame of a stage is noted. Writing in each frame would also record the user's
    // resizing, and follow_stage_size would then take any size as untouched.
    if (memory.GetInt(keys.stage, 0) == stage) return;
    memory.SetInt(keys.stage, stage);
    memory.SetFloat(keys.width, window->SizeFull.x);
    memory.SetFloat(keys.height, window->SizeFull.y);
}

}  // namespace

// One frame of the tool: Esc is handled first, then the circle is worked out once and shared by
// the title size, the columns and the confirm row. The stage size is followed before the window is
// drawn and noted after it; that order matters.
void draw_ring_window(AppStateRes& state, MeshHandles& handles, float free_top) {
    if (!ring_window_shown(state)) return;
    // Esc typed into a text field does not count. If there were no picks to cancel, the frame goes
    // on as usual.
    if (escape_pressed_outside_text() && cancel_circle_picks(state)) {
        rebuild_points(handles);
        return;
    }
    const RingWindowCircle view = ring_window_circle(state);
    if (state.ring_edit_id && !view.circle) {  // the edited ring went away (an undo)
        close_ring_window(state);
        return;
    }
    const bool has_faces = state.mesh && !state.mesh->faces.empty();
    // Taken before drawing, because the content may clear or add to the picks; the closing step
    // below needs to know how the frame began.
    const bool collecting = !state.ring_edit_id && !state.circle_picks.empty() && state.circle_picks.size() <= 2;
    const bool circle_stage = view.circle.has_value();
    follow_stage_size(circle_stage);
    const bool closed = tool_window(ui_text(ring_window_title(state)) + ring_window_id, free_top,
                                    circle_stage ? circle_window_size : picks_window_size,
                                    [&] {
                                        ring_window(state, handles, view, has_faces);
                                        return false;
                                    });
    note_stage_size(circle_stage);
    // close_ring_window runs on each closing, as it stands first in the inner condition. The
    // points are rebuilt if it reports a change or if one or two picks were still being collected.
    if (closed && (close_ring_window(state) || collecting)) rebuild_points(handles);
}
