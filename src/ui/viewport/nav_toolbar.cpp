/*
 * Draws the floating navigation toolbar, its two popups and the rows of the view menu, all in
 * immediate mode: each frame the widgets are rebuilt from AppStateRes, and a click writes the
 * state directly or calls an action on it. The popups and the menu share the same row functions,
 * so a setting looks and acts alike in both. Only the popup buttons keep memory of their own, two
 * flags in the window's storage. Icons are painted by number around a centre point, which ties the
 * numbers in navigation_toolbar to the cases in paint_nav_icon.
 */
#include "ui/viewport/nav_toolbar.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/settings_actions.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/home_view.h"
#include "ui/viewport/status_hint.h"
#include "ui/viewport/view_controls.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace {

constexpr ImU32 selected_fill = IM_COL32(214, 230, 250, 255);
constexpr ImU32 selected_outline = IM_COL32(64, 140, 230, 255);
constexpr ImU32 selected_icon = IM_COL32(20, 90, 180, 255);
constexpr ImU32 hover_fill = IM_COL32(228, 232, 238, 255);
constexpr ImU32 plain_icon = IM_COL32(60, 66, 78, 255);
constexpr ImU32 divider_color = IM_COL32(190, 196, 206, 255);
constexpr const char* style_popup_id = "##nav_view_style_popup";
constexpr const char* grid_popup_id = "##nav_grid_popup";

// A toggle label as wide as its text; clicks never close the popup it sits in.
bool toggle_label(const char* turkish, const std::string& id, bool selected, const char* turkish_tooltip = nullptr) {
    // The id is passed apart from the text, so callers can keep it fixed while the shown words
    // change with the language.
    const std::string label = ui_label(turkish, id);
    // The last argument stops measuring at the ## mark, so the hidden id adds no width.
    const float width = ImGui::CalcTextSize(label.c_str(), nullptr, true).x;
    const bool clicked = ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_DontClosePopups, {width, 0});
    gui::note_item(label);
    if (turkish_tooltip) hover_text(turkish_tooltip);
    return clicked;
}

// A plain button does not close the popup around it, so view_menu closes its own after a click.
bool menu_button(const char* turkish, const char* id) {
    const std::string label = ui_label(turkish, id);
    const bool clicked = ImGui::Button(label.c_str());
    gui::note_item(label);
    return clicked;
}

void label(const char* turkish) { ImGui::TextUnformatted(ui_text(turkish).c_str()); }

// "Açık" or "Kapalı" as a switch's state in the current language.
std::string switch_state_text(bool on) {
    const char* turkish = on ? "Açık" : "Kapalı";
    // Language 0 shows the Turkish word itself; the suffixed form below serves as a lookup key.
    if (current_language() == 0) return turkish;
    return tr(std::string(turkish) + " (anahtar)");
}

// A pair of "Açık" / "Kapalı" toggles for one switch. The states are looked up as "Açık (anahtar)"
// and "Kapalı (anahtar)": "Açık" alone is the light theme's name, which other languages do not
// write like a switch's "on".
void on_off_row(bool& value, const std::string& id) {
    // Each label sets its own value instead of flipping the switch, so clicking the one already
    // selected changes nothing.
    if (toggle_label(switch_state_text(true).c_str(), id + "_on", value)) value = true;
    ImGui::SameLine();
    if (toggle_label(switch_state_text(false).c_str(), id + "_off", !value)) value = false;
}

// Two labels over one flag, so exactly one is selected when a frame starts drawing them. The id
// prefix tells the popup's pair from the menu's.
void projection_rows(AppStateRes& state, const std::string& id) {
    if (toggle_label("Perspektif", id + "_persp", !state.ortho_view)) state.ortho_view = false;
    if (toggle_label("Ortografik", id + "_ortho", state.ortho_view)) state.ortho_view = true;
}

// ---- Icons
ImVec2 at(ImVec2 c, float x, float y) { return {c.x + x, c.y + y}; }

// The lens is centred at (-2, -2), not at c, so signs drawn inside it must be centred there too.
// The handle starts on the rim: along the diagonal the circle ends at -2 + 6 · 0.707 ≈ 2.24.
void magnifier(ImDrawList* p, ImVec2 c, ImU32 col) {
    p->AddCircle(at(c, -2, -2), 6.0f, col, 24, 1.6f);
    p->AddLine(at(c, 2.3f, 2.3f), at(c, 6, 6), col, 2.4f);
}

void orbit_icon(ImDrawList* p, ImVec2 c, ImU32 col) {
    std::array<ImVec2, 33> ring;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // Dividing by 32 with 33 points puts the last point on the first, which closes the ellipse
        // without a closing flag.
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / 32.0f;
        ring[i] = at(c, 8.5f * std::cos(a), 3.6f * std::sin(a));
    }
    p->AddPolyline(ring.data(), static_cast<int>(ring.size()), col, 0, 1.6f);
    p->AddCircleFilled(c, 3.2f, col);
    p->AddTriangleFilled(at(c, 8.5f, -3.5f), at(c, 5, -1), at(c, 9.5f, 1), col);
}

void pan_icon(ImDrawList* p, ImVec2 c, ImU32 col) {
    constexpr std::array<std::array<float, 2>, 4> dirs{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (const auto& [x, y] : dirs) {
        // The shaft ends at 8, inside the head, which reaches from 6.5 to 10. For direction (1, 0)
        // the tip is (10, 0) and the base corners are (6.5, 3) and (6.5, -3).
        p->AddLine(c, at(c, 8 * x, 8 * y), col, 1.6f);
        // Perpendicular (−y, x) for the head's base corners.
        p->AddTriangleFilled(at(c, 10 * x, 10 * y), at(c, 6.5f * x - 3 * y, 6.5f * y + 3 * x),
                             at(c, 6.5f * x + 3 * y, 6.5f * y - 3 * x), col);
    }
}

void fit_icon(ImDrawList* p, ImVec2 c, ImU32 col) {
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            // The signs choose the corner, and subtracting 4 times the sign turns both arms
            // inward: for sx = -1 the horizontal arm runs from -9 to -5.
            const ImVec2 corner = at(c, 9 * sx, 8 * sy);
            p->AddLine(corner, {corner.x - 4 * sx, corner.y}, col, 1.6f);
            p->AddLine(corner, {corner.x, corner.y - 4 * sy}, col, 1.6f);
        }
    }
    p->AddRectFilled(at(c, -3.5f, -3), at(c, 3.5f, 3), col, 1.0f);
}

void grid_icon(ImDrawList* p, ImVec2 c, ImU32 col) {
    for (const float v : {-5.0f, 0.0f, 5.0f}) {
        p->AddLine(at(c, -8, v), at(c, 8, v), col, 1.2f);
        p->AddLine(at(c, v, -8), at(c, v, 8), col, 1.2f);
    }
    p->AddRect(at(c, -9, -9), at(c, 9, 9), col, 1.0f, 0, 1.2f);
}

// ---- Toolbar popups

// Opens the popup on a click, or closes it when it was open as the button was pressed (the press
// itself, outside the popup, already closed it); the popup sits above the button, left-aligned, or
// right-aligned with it where the window ends.
void toolbar_popup(const char* button_id, const char* popup_id, int icon, const char* tooltip, float min_width,
                   const auto& contents) {
    // Press and click fall in different frames, so both flags live in the window's storage, under
    // ids derived from the button's so that the two popup buttons do not share them.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID open_at_press = ImGui::GetID((std::string(button_id) + "_open_at_press").c_str());
    const ImGuiID open_next_frame = ImGui::GetID((std::string(button_id) + "_open_next_frame").c_str());
    const ImVec2 button_min = ImGui::GetCursorScreenPos();
    // The other popup closes at the end of this frame, and while it is open this button takes no
    // click: a press on it then opens this popup in the next frame, so one click switches.
    if (memory->GetBool(open_next_frame)) {
        memory->SetBool(open_next_frame, false);
        ImGui::OpenPopup(popup_id);
    }
    // This test looks at the rectangle only, not at which window is on top, so it sees the press
    // even while an open popup keeps the button from reacting. The 40 × 30 size must match the
    // drop-down size in nav_icon_button.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsMouseHoveringRect(button_min, {button_min.x + 40, button_min.y + 30})) {
        // Read in the frame of the press, while the popup still counts as open; by the time the
        // button is released that information is gone. Each press on the button rewrites the flag,
        // so an old value does not reach the next click.
        const bool this_open = ImGui::IsPopupOpen(popup_id);
        memory->SetBool(open_at_press, this_open);
        // An empty name with the any-id flag asks whether some popup is open at this level,
        // whichever it is.
        if (!this_open && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) memory->SetBool(open_next_frame, true);
    }
    if (nav_icon_button(button_id, icon, false, true, tooltip).clicked) {
        if (!memory->GetBool(open_at_press)) ImGui::OpenPopup(popup_id);
        memory->SetBool(open_at_press, false);
    }
    // Sets a minimum width only; the height and the upper limits stay free for the contents.
    ImGui::SetNextWindowSizeConstraints({min_width, 0}, {FLT_MAX, FLT_MAX});
    place_next_popup(popup_id, button_min, {button_min.x + 40, button_min.y + 30}, true);
    if (ImGui::BeginPopup(popup_id)) {
        // The contents are still drawn in the frame Escape is pressed, and EndPopup must run
        // whenever BeginPopup returned true.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) ImGui::CloseCurrentPopup();
        contents();
        ImGui::EndPopup();
    }
}

// The toolbar keeps its buttons 1 point apart.
void tight_same_line() { ImGui::SameLine(0.0f, 1.0f); }

void divider() {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({9, 30});
    // Snapping to a whole point plus a half gives the line the same sharpness wherever the bar
    // starts: min.x of 100.0 and of 100.4 both give 104.5.
    const float x = std::floor(min.x + 4.5f) + 0.5f;
    ImGui::GetWindowDrawList()->AddLine({x, min.y + 5}, {x, min.y + 25}, divider_color, 1.0f);
}

} // namespace

// Offsets are in points from the centre c, with y pointing down. The case numbers are a contract
// with the callers: renumbering one here changes the picture on their buttons, and a number
// without a case paints nothing.
void paint_nav_icon(ImDrawList* p, ImVec2 c, int icon, ImU32 col) {
    switch (icon) {
        case 0: orbit_icon(p, c, col); break;
        case 1:
            p->AddLine(at(c, -9, 0), at(c, -1, 0), col, 1.6f);
            p->AddTriangleFilled(at(c, 0.5f, 0), at(c, -3.5f, -3), at(c, -3.5f, 3), col);
            p->AddRect(at(c, 0, -6), at(c, 7, 6), col, 0.0f, 0, 1.6f);
            break;
        case 2: pan_icon(p, c, col); break;
        case 3:
            magnifier(p, c, col);
            p->AddTriangleFilled(at(c, -2, -5.5f), at(c, -4.8f, -1.5f), at(c, 0.8f, -1.5f), col);
            break;
        case 4:
            magnifier(p, c, col);
            p->AddLine(at(c, -5, -2), at(c, 1, -2), col, 1.6f);
            p->AddLine(at(c, -2, -5), at(c, -2, 1), col, 1.6f);
            break;
        case 5:
            magnifier(p, c, col);
            p->AddLine(at(c, -5, -2), at(c, 1, -2), col, 1.6f);
            break;
        case 6: fit_icon(p, c, col); break;
        case 7: grid_icon(p, c, col); break;
        case 8:
            p->AddRect(at(c, -8.5f, -7.5f), at(c, 8.5f, 3.5f), col, 1.5f, 0, 1.6f);
            p->AddLine(at(c, 0, 3.5f), at(c, 0, 7), col, 1.6f);
            p->AddLine(at(c, -5, 7.5f), at(c, 5, 7.5f), col, 1.6f);
            break;
        default: break;
    }
}

// Opens a bar that sizes itself to its content and is placed anew every frame, with `pivot` naming
// the point of the bar that lands on `position`: (0, 0) is its top left corner, (0, 1) its bottom
// left. The caller must call ImGui::End even when this returns false, as both draw functions do.
bool begin_viewport_bar(const char* window_id, ImVec2 position, ImVec2 pivot) {
    ImGui::SetNextWindowPos(position, ImGuiCond_Always, pivot);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {4, 2});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 7.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    // Lets a bar shrink to its content instead of stopping at the style's minimum window size.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, {1, 1});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(241, 242, 244, 240));
    ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(196, 202, 212, 255));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    const bool open = ImGui::Begin(window_id, nullptr, flags);
    // Popups opened inside take the toolkit's own frame, not the bar's.
    ImGui::PopStyleColor(2);
    // Begin has already used these values for the bar, so popping them here does not change it.
    // The counts must match the pushes above: four variables and two colours.
    ImGui::PopStyleVar(4);
    return open;
}

// An invisible button takes the input and the look is painted over its rectangle. Selected wins
// over hovered, so a selected button does not change its fill under the mouse.
NavButtonResponse nav_icon_button(const char* id, int icon, bool selected, bool drop_down, const char* turkish_tooltip) {
    const ImVec2 size{drop_down ? 40.0f : 32.0f, 30.0f};
    const ImVec2 min = ImGui::GetCursorScreenPos();
    NavButtonResponse response;
    response.clicked = ImGui::InvisibleButton(id, size);
    gui::note_item(id);
    // Refers to the last item submitted, so it has to be read before another widget is added.
    response.hovered = ImGui::IsItemHovered();
    ImDrawList* p = ImGui::GetWindowDrawList();
    const ImVec2 a{min.x + 1, min.y + 1}, b{min.x + size.x - 1, min.y + size.y - 1};
    ImU32 icon_color = plain_icon;
    if (selected) {
        p->AddRectFilled(a, b, selected_fill, 5.0f);
        p->AddRect(a, b, selected_outline, 5.0f, 0, 1.0f);
        icon_color = selected_icon;
    } else if (response.hovered) {
        p->AddRectFilled(a, b, hover_fill, 5.0f);
    }
    const float cy = min.y + size.y / 2;
    // The shift keeps the icon centred in the left 32 points: 40 / 2 - 4 = 16, the same as 32 / 2
    // on a button without an arrow. The arrow then takes x from 30 to 36.
    const float cx = min.x + size.x / 2 - (drop_down ? 4.0f : 0.0f);
    paint_nav_icon(p, {cx, cy}, icon, icon_color);
    if (drop_down) {
        const float right = min.x + size.x;
        p->AddTriangleFilled({right - 10, cy - 1}, {right - 4, cy - 1}, {right - 7, cy + 3}, icon_color);
    }
    if (response.hovered) themed_tooltip(ui_text(turkish_tooltip));
    return response;
}

void grid_settings_rows(AppStateRes& state) {
    label("Izgara");
    on_off_row(state.show_ground, "grid");
    label("Aralık:");
    // The automatic choice is stored as a step of 0; the others are stored as their length in
    // millimetres.
    constexpr std::array<std::pair<const char*, float>, 7> steps{
        {{"Oto", 0.0f}, {"1", 1.0f}, {"5", 5.0f}, {"10", 10.0f}, {"25", 25.0f}, {"50", 50.0f}, {"100", 100.0f}}};
    for (const auto& [text, value] : steps) {
        ImGui::SameLine();
        if (toggle_label(text, "grid_step_" + std::string(text), grid_step_selected(state.grid_step_mm, value))) {
            state.grid_step_mm = value;
        }
    }
    ImGui::SameLine();
    label("mm");
    label("Kenar çizgileri:");
    ImGui::SameLine();
    on_off_row(state.show_edges, "edges");
}

void view_style_popup(AppStateRes& state, MeshHandles& handles) {
    label("Görünüm stili");
    constexpr std::array<const char*, 6> modes{"Katı", "Parlak", "Mat", "Kil", "Şeffaf", "Tel kafes"};
    // The position in `modes` is the render mode's number, so reordering the names would change
    // what each one selects. The choice goes through choose_render_mode, which also gets the mesh
    // handles, and not through a plain assignment.
    for (std::uint8_t i = 0; i < modes.size(); ++i) {
        if (toggle_label(modes[i], "render_mode_" + std::to_string(i), state.render_mode == i)) choose_render_mode(state, handles, i);
    }
    ImGui::Separator();
    projection_rows(state, "style");
    ImGui::Separator();
    if (toggle_label("Güçlü kenar yumuşatma", "aa_strong", state.aa_strong, "MSAA 4x'e ek FXAA — ince çizgilerde merdiven etkisi azalır")) {
        state.aa_strong = !state.aa_strong;
    }
    if (toggle_label("Ortam yansıması (metal)", "env_reflect", state.env_reflect, "Stüdyo ışığı yansıması — Parlak stilde metal görünümü")) {
        state.env_reflect = !state.env_reflect;
    }
    label("Model opaklığı");
    ImGui::SameLine();
    // The slider edits a local copy that is written back only when it reports a change, so merely
    // showing the popup leaves the stored opacity as it was.
    float opacity = opacity_slider_value(state.model_opacity);
    ImGui::SetNextItemWidth(110);
    if (ImGui::SliderFloat("##model_opacity", &opacity, 0.1f, 1.0f, "%.2f")) state.model_opacity = opacity;
    gui::note_item("##model_opacity");
    if (toggle_label("Yüzey vurgulama", "face_highlight", state.face_highlight, "Fare altındaki yüzeyi açık maviyle göster")) {
        toggle_face_highlight(state);
    }
}

// The same rows serve inside a context menu and elsewhere. The three commands close the menu after
// they run, while projection, grid and cube size leave it open so that several settings can be
// changed in a row.
void view_menu(AppStateRes& state, bool in_context_menu) {
    const auto close = [&] {
        // CloseCurrentPopup acts on the popup being drawn, so it is called only when the caller
        // says there is one.
        if (in_context_menu) ImGui::CloseCurrentPopup();
    };
    if (menu_button("Ana görünüme git", "menu_go_home")) {
        reset_home_view(state, state.free_viewport);
        close();
    }
    ImGui::Separator();
    projection_rows(state, "menu");
    ImGui::Separator();
    if (menu_button("Mevcut görünümü ana görünüm yap", "menu_store_home")) {
        store_current_as_home(state);
        close();
    }
    if (menu_button("Ana görünümü sıfırla", "menu_reset_home")) {
        // Forgets the stored view without moving the camera; the next reset_home_view then turns
        // to yaw -60° and pitch 22°.
        state.home_view.reset();
        close();
    }
    ImGui::Separator();
    grid_settings_rows(state);
    ImGui::Separator();
    label("Küp boyutu:");
    constexpr std::array<std::pair<const char*, float>, 3> sizes{{{"Küçük", 72.0f}, {"Orta", 96.0f}, {"Büyük", 128.0f}}};
    for (const auto& [text, value] : sizes) {
        ImGui::SameLine();
        if (toggle_label(text, "cube_size_" + std::to_string(static_cast<int>(value)), cube_size_selected(state.view_cube_size, value))) {
            state.view_cube_size = value;
        }
    }
}

// Each button is followed by a same-line call, so leaving one out starts a new row. Icon and mode
// are separate numbers: the zoom button has icon 3 but mode 2, because the look-at button uses an
// icon without being a mode.
void navigation_toolbar(AppStateRes& state, MeshHandles& handles, bool two_rows) {
    struct ModeButton {
        const char* id;
        int icon;
        std::uint8_t mode;
        const char* tooltip;
    };
    const auto mode_button = [&](const ModeButton& b) {
        if (nav_icon_button(b.id, b.icon, nav_mode_selected(state, b.mode), false, b.tooltip).clicked) choose_nav_mode(state, b.mode);
        tight_same_line();
    };
    mode_button({"##nav_orbit", 0, 0, "Yörünge — sol tuşla sürükle: döndür"});
    if (nav_icon_button("##nav_look_at", 1, false, false, "Dik bak — seçili öğenin / son tıklanan yüzün karşısına geç").clicked) {
        look_at_selection(state, rested_surface_normal(state));
    }
    tight_same_line();
    mode_button({"##nav_pan", 2, 1, "Kaydır — sol tuşla sürükle (orta tuş her zaman kaydırır)"});
    mode_button({"##nav_zoom", 3, 2, "Yakınlaştır — sol tuşla yukarı/aşağı sürükle (tekerlek her zaman çalışır)"});
    if (nav_icon_button("##nav_zoom_in", 4, false, false, "Yakınlaştır").clicked) zoom_in_step(state);
    tight_same_line();
    if (nav_icon_button("##nav_zoom_out", 5, false, false, "Uzaklaştır").clicked) zoom_out_step(state);
    // With two rows the break falls here. The first row holds six buttons, 6 · 32 + 5 gaps = 197
    // points wide; the fit button, the divider and the two popup buttons go below.
    if (!two_rows) tight_same_line();
    if (nav_icon_button("##nav_fit", 6, false, false, "Sığdır — tüm modeli göster (açı korunur)").clicked) fit_model_view(state, state.free_viewport);
    tight_same_line();
    divider();
    tight_same_line();
    toolbar_popup("##nav_view_style", style_popup_id, 8, "Görünüm: render modu, izdüşüm", 190.0f,
                  [&] { view_style_popup(state, handles); });
    tight_same_line();
    toolbar_popup("##nav_grid", grid_popup_id, 7, "Izgara ayarları", 230.0f, [&] { grid_settings_rows(state); });
}

// The layout is computed from the viewport each frame, so the bar follows a resize at once. The
// GIF button asks the same function for its position, which keeps the two bars aligned when both
// get the same viewport.
void draw_navigation_toolbar(AppStateRes& state, MeshHandles& handles, const ViewportRect& viewport) {
    const ViewportOverlayLayout layout = viewport_overlay_layout(viewport.left, viewport.top, viewport.right, viewport.bottom);
    if (begin_viewport_bar("###velmorandix_nav_toolbar", {layout.nav_left, layout.nav_top}, {0, 0})) {
        navigation_toolbar(state, handles, layout.nav_two_rows);
    }
    ImGui::End();
}
