/*
 * Draws the orientation cube with Dear ImGui and turns clicks and drags on it into camera changes.
 * draw_view_cube opens a bare window of the right size, and view_cube_overlay fills it: it reads
 * yaw and pitch once, stores the frame's measurements in a CubeFrame and hands that to the drawing
 * helpers. One large invisible button covers the area and is submitted first; the arrow, house and
 * options buttons come later and lie over it. Painting follows call order, so the faces cover the
 * tripod and the small controls end up on top.
 */
#include "ui/viewport/view_cube.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "platform/gui/color32.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/item_log.h"
#include "ui/shell/widgets.h"
#include "ui/viewport/home_view.h"
#include "ui/viewport/view_cube_geometry.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr CubeRgba axis_colors[3] = {{220, 50, 50, 255}, {40, 170, 60, 255}, {40, 90, 230, 255}};
constexpr CubeRgba outline_color{110, 118, 130, 255};
// The letters are never dimmed, darker than their lines and on a pale disc of their own: they must
// read whatever the view shows behind them.
constexpr CubeRgba axis_letter_colors[3] = {{190, 40, 40, 255}, {25, 110, 40, 255}, {40, 80, 200, 255}};
constexpr CubeRgba axis_letter_ground{246, 247, 249, 255};
constexpr CubeRgba label_color{40, 46, 58, 255};
constexpr CubeRgba arrow_color{120, 128, 140, 255};
constexpr CubeRgba icon_color{95, 102, 115, 255};
constexpr CubeRgba highlight{64, 140, 230, 255};

// The cube's colours are premultiplied (a dimmed colour scales alpha with the channels); the toolkit
// blends straight alpha.
ImU32 u32(CubeRgba c) { return gui::to_packed(gui::straight_from_premultiplied({c.r, c.g, c.b, c.a})); }
ImVec2 iv(CubeScreenPoint p) { return {p.x, p.y}; }

// Falls back to ImGui's current font when there is no GuiContext, so drawing works without the
// application's font set.
ImFont* font_of_size(gui::FontFace face, float size) {
    if (gui::GuiContext* context = gui::current_context()) return context->fonts().font(face, size);
    return ImGui::GetFont();
}

// `at` is the middle of the text. The extent is measured with the same font and size that draw it,
// without wrapping, and half of it is taken off both ways.
void centred_text(ImDrawList* painter, float size, ImVec2 at, ImU32 color, const std::string& text) {
    ImFont* font = font_of_size(gui::FontFace::Proportional, size);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    painter->AddText(font, size, {at.x - extent.x / 2, at.y - extent.y / 2}, color, text.c_str());
}

// The values of one frame, shared by the drawing helpers. view_cube_overlay fills all of them
// before the first helper runs; until then `painter` is null and `at` has no usable view.
struct CubeFrame {
    ImDrawList* painter = nullptr;
    CubeViewBasis view;
    CubeScreenPoint centre;
    // Points per cube unit. The cube runs from −1 to 1, so an edge seen square on is twice this
    // long.
    float half_edge = 0.0f;
    float size = 96.0f;
    float dim = 0.8f;
    // Screen corners of the whole area, margin included, not of the cube itself.
    ImVec2 min, max;
    bool inside = false;
    [[nodiscard]] ImVec2 at(Vec3 p) const { return iv(cube_to_screen(view, centre, half_edge, p)); }
};

void draw_tripod(const CubeFrame& f) {
    // The tripod starts at the opposite corner, (−1, −1, −1). An axis line of length 2.75 ends at
    // coordinate 1.75, which is 0.75 past the cube, and its letter sits at 2.1, just beyond the
    // line's end.
    const Vec3 corner{1, 1, 1};
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const ImU32 color = u32(dim_cube_color(axis_colors[i], f.dim));
        f.painter->AddLine(f.at(-corner), f.at(axes[i] * 2.75f - corner), color, 2.0f);
        const ImVec2 letter = f.at(axes[i] * 3.1f - corner);
        f.painter->AddCircleFilled(letter, 8.0f, u32(axis_letter_ground), 16);
        centred_text(f.painter, 12.0f, letter, u32(axis_letter_colors[i]), names[i]);
    }
}

void draw_faces(const CubeFrame& f, const std::optional<CubeTarget>& hovered) {
    for (const CubeFace& face : view_cube_faces()) {
        const float d = dot(f.view.eye, face.normal);
        // The same limit as cube_face_visible, which hit testing uses. If the two differed, a cell
        // could be hit on a face that is not drawn, or the reverse.
        if (!(d > 0.02f)) continue;
        // The corners go round the outline, (−,−), (+,−), (+,+), (−,+), because the convex fill
        // and the closed polyline both join neighbours in the list.
        const ImVec2 corners[4] = {f.at(face.normal - face.a1 - face.a2), f.at(face.normal + face.a1 - face.a2),
                                   f.at(face.normal + face.a1 + face.a2), f.at(face.normal - face.a1 + face.a2)};
        f.painter->AddConvexPolyFilled(corners, 4, u32(dim_cube_color(cube_face_fill(d), f.dim)));
        f.painter->AddPolyline(corners, 4, u32(dim_cube_color(outline_color, f.dim)), ImDrawFlags_Closed, 1.2f);
        // An edge or corner cell belongs to two or three faces and is painted on those of them in
        // view. Target {1, 0, 1}, for example, lights a strip on both the +X and the +Z face.
        if (hovered && cube_target_on_face(*hovered, face)) {
            const CubeCellRange r = cube_cell_range(face, *hovered);
            const auto cell = [&](float a, float b) { return f.at(face.normal + face.a1 * a + face.a2 * b); };
            const ImVec2 quad[4] = {cell(r.alpha_min, r.beta_min), cell(r.alpha_max, r.beta_min), cell(r.alpha_max, r.beta_max),
                                    cell(r.alpha_min, r.beta_max)};
            // Dimming by 0.55 also brings alpha down to 140, so the face's shade still shows
            // through the highlight. The label is drawn afterwards and stays on top.
            f.painter->AddConvexPolyFilled(quad, 4, u32(dim_cube_color(highlight, 0.55f)));
        }
        // Strongly slanted faces get no label. The text shrinks with the square root of d: at size
        // 96 it is 13.44 points for d = 1, and the lower limit of 8 takes over near d = 0.35.
        if (d > 0.3f) {
            centred_text(f.painter, std::max(std::sqrt(d) * f.size * 0.14f, 8.0f), f.at(face.normal),
                         u32(label_color), ui_text(face.label));
        }
    }
}

// An invisible button over `rect_min` … + `size`, allowed to lie over the cube; true when clicked.
bool small_button(const char* id, ImVec2 rect_min, ImVec2 size, bool& hovered) {
    ImGui::SetCursorScreenPos(rect_min);
    const bool clicked = ImGui::InvisibleButton(id, size);
    // Has to follow the button directly, since ImGui answers for the item submitted last.
    hovered = ImGui::IsItemHovered();
    return clicked;
}

void turn_to(AppStateRes& state, const CubeTarget& target) {
    const auto [yaw, pitch] = cube_view_angles(target);
    turn_camera_to(state, yaw, pitch);
}

void draw_step_arrows(AppStateRes& state, const CubeFrame& f) {
    // On an early return no arrow button is submitted, so a press at those places goes to the
    // cube's own button.
    if (!f.inside || !looks_along_axis(f.view)) return;
    struct Arrow {
        float wx, wy;
        Vec3 axis;
        const char* id;
    };
    // Pairs a screen direction (y grows downward, so up is −1) with the world axis that points
    // that way. Seen from the front, at yaw −90 and pitch 0, `right` is +X, so the right arrow
    // turns to target {1, 0, 0} and yaw 0.
    const Arrow arrows[4] = {{1, 0, f.view.right, "##cube_right"},
                             {-1, 0, -f.view.right, "##cube_left"},
                             {0, -1, f.view.up, "##cube_up"},
                             {0, 1, -f.view.up, "##cube_down"}};
    const float s = f.half_edge;
    for (const Arrow& a : arrows) {
        const ImVec2 c{f.centre.x, f.centre.y};
        const ImVec2 w{a.wx, a.wy}, p{-a.wy, a.wx};
        // The middle between the triangle's base at 1.75·s and its tip 7 points further out. With
        // s = 28.8 the base lies 50.4 points from the centre, the hit square is centred at 53.9
        // and the tip is at 57.4.
        const ImVec2 hit_centre{c.x + w.x * (3.5f + 1.75f * s), c.y + w.y * (3.5f + 1.75f * s)};
        bool hovered = false;
        const bool clicked = small_button(a.id, {hit_centre.x - 8, hit_centre.y - 8}, {16, 16}, hovered);
        gui::note_item(a.id);
        const ImVec2 tip{c.x + w.x * (7 + 1.75f * s), c.y + w.y * (7 + 1.75f * s)};
        const ImVec2 base{c.x + w.x * 1.75f * s, c.y + w.y * 1.75f * s};
        f.painter->AddTriangleFilled(tip, {base.x + 6 * p.x, base.y + 6 * p.y}, {base.x - 6 * p.x, base.y - 6 * p.y},
                                     u32(hovered ? highlight : arrow_color));
        // The view may be up to about 1.6° off the axis here, so the direction is snapped to a
        // clean unit target first. `f.view` is a copy, so the remaining arrows keep their
        // directions after the camera has been changed.
        if (clicked) turn_to(state, snap_to_axis(a.axis));
    }
}

void draw_house_button(AppStateRes& state, const CubeFrame& f) {
    bool hovered = false;
    const bool clicked = small_button("##cube_home", {f.min.x + 2, f.min.y + 2}, {18, 18}, hovered);
    gui::note_item("##cube_home");
    if (hovered) themed_tooltip(ui_text("Ana görünüm"));
    // The middle of the 18-point button, 2 + 9 points in from the area's corner; roof and walls
    // are placed around it.
    const float x = f.min.x + 11, y = f.min.y + 11;
    const ImU32 color = u32(hovered ? highlight : dim_cube_color(icon_color, f.dim));
    f.painter->AddTriangleFilled({x - 7, y - 1}, {x, y - 7.5f}, {x + 7, y - 1}, color);
    f.painter->AddRect({x - 5, y - 1}, {x + 5, y + 7}, color, 0.0f, 0, 1.6f);
    if (clicked) reset_home_view(state, state.free_viewport);
}

void draw_options_button(AppStateRes& state, const CubeFrame& f, const ViewMenuRows& menu_rows) {
    const ImVec2 button_min{f.max.x - 2 - 18, f.max.y - 2 - 18};
    bool hovered = false;
    const char* popup = "##view_cube_options";
    // The flag is kept in the window's storage because the press and the release that completes
    // the click usually fall in different frames.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    const ImGuiID open_at_press = ImGui::GetID("##cube_options_open_at_press");
    // A press on the button closes the open popup (a click outside it); remember that, so the
    // release does not open it again.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsMouseHoveringRect(button_min, {button_min.x + 18, button_min.y + 18})) {
        memory->SetBool(open_at_press, ImGui::IsPopupOpen(popup));
    }
    const bool clicked = small_button("##cube_options", button_min, {18, 18}, hovered);
    gui::note_item("##cube_options");
    if (hovered) themed_tooltip(ui_text("Görünüm seçenekleri"));
    const float x = button_min.x + 9, y = button_min.y + 9;
    f.painter->AddTriangleFilled({x - 6, y - 3}, {x + 6, y - 3}, {x, y + 4}, u32(hovered ? highlight : dim_cube_color(icon_color, f.dim)));
    // With the popup open, a press stores true, ImGui closes the popup, and the release counts as
    // a click that must not reopen it. With it closed, the press stores false and the release
    // opens it.
    if (clicked && !memory->GetBool(open_at_press)) ImGui::OpenPopup(popup);
    if (clicked) memory->SetBool(open_at_press, false);
    // The size limits and the placement apply to the next window, so they have to be set before
    // BeginPopup.
    ImGui::SetNextWindowSizeConstraints({220, 0}, {FLT_MAX, FLT_MAX});
    place_next_popup(popup, button_min, {button_min.x + 18, button_min.y + 18}, false);
    if (ImGui::BeginPopup(popup)) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) ImGui::CloseCurrentPopup();
        menu_rows(state, false);
        ImGui::EndPopup();
    }
}

} // namespace

float view_cube_area_size(float view_cube_size) { return effective_view_cube_size(view_cube_size) + 52.0f; }

void view_cube_overlay(AppStateRes& state, const ViewMenuRows& menu_rows) {
    CubeFrame f;
    // Taking the margin off again gives the effective cube size, so the rule for small settings
    // stays in view_cube_area_size and the area matches the window made by draw_view_cube.
    f.size = view_cube_area_size(state.view_cube_size) - 52.0f;
    const float area = f.size + 52.0f;
    // Copies taken before anything here changes them: drawing and hit testing use the same view.
    const float yaw = state.camera_yaw, pitch = state.camera_pitch;
    f.min = ImGui::GetCursorScreenPos();
    f.max = {f.min.x + area, f.min.y + area};
    // Accepts the right button too, as the context menu is opened from this item.
    ImGui::InvisibleButton("##view_cube", {area, area}, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    gui::note_item("##view_cube");
    // These three answers are taken now because they refer to the last submitted item, which the
    // small buttons below replace.
    const bool cube_active = ImGui::IsItemActive();
    const bool cube_released = ImGui::IsItemDeactivated();
    const bool right_clicked = ImGui::IsItemClicked(ImGuiMouseButton_Right);
    // Lets the buttons submitted later take hover and clicks from this one, which lies under them.
    ImGui::SetItemAllowOverlap();

    f.painter = ImGui::GetWindowDrawList();
    // The clip reaches 4 points past the area. Passing false keeps it from being cut down to the
    // window's own clip rectangle.
    f.painter->PushClipRect({f.min.x - 4, f.min.y - 4}, {f.max.x + 4, f.max.y + 4}, false);
    const ImGuiIO& io = ImGui::GetIO();
    // The two flags keep this true while the cube's button is held or a popup is open, so the cube
    // does not dim in the middle of a drag inside the area.
    f.inside = ImGui::IsMousePosValid() && ImGui::IsMouseHoveringRect(f.min, f.max, false) &&
               ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem | ImGuiHoveredFlags_AllowWhenBlockedByPopup);
    f.dim = f.inside ? 1.0f : 0.8f;
    f.view = cube_view_basis(yaw, pitch);
    f.centre = {(f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2};
    f.half_edge = 0.3f * f.size;
    const std::optional<CubeTarget> hovered =
        f.inside ? cube_target_at(f.view, f.centre, f.half_edge, {io.MousePos.x, io.MousePos.y}) : std::nullopt;

    draw_tripod(f);
    draw_faces(f, hovered);
    const bool dragged = cube_active && ImGui::IsMouseDragging(ImGuiMouseButton_Left);
    // A release counts as a click if the pointer stayed under the drag threshold for the whole
    // press; going out and coming back does not count. The left button is checked separately
    // because letting go of the right one also deactivates the item.
    const bool clicked = cube_released && io.MouseReleased[ImGuiMouseButton_Left] &&
                         io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Left] < io.MouseDragThreshold * io.MouseDragThreshold;
    if (clicked && hovered) turn_to(state, *hovered);
    // Uses this frame's movement alone, so the distance covered before the threshold was reached
    // is not made up with a jump.
    if (dragged) drag_cube_camera(state, io.MouseDelta.x, io.MouseDelta.y);
    if (menu_rows && right_clicked) ImGui::OpenPopup("##view_cube_context");
    if (menu_rows && ImGui::BeginPopup("##view_cube_context")) {
        menu_rows(state, true);
        ImGui::EndPopup();
    }
    draw_step_arrows(state, f);
    draw_house_button(state, f);
    if (menu_rows) draw_options_button(state, f, menu_rows);
    f.painter->PopClipRect();
}

void draw_view_cube(AppStateRes& state, float viewport_right, float viewport_top, const ViewMenuRows& menu_rows) {
    const float area = view_cube_area_size(state.view_cube_size);
    ImGui::SetNextWindowPos({viewport_right - area - 8, viewport_top + 6}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({area, area}, ImGuiCond_Always);
    // Without padding the cursor starts in the window's corner, and the area, as large as the
    // window, fits it exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                       ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav;
    const bool shown = ImGui::Begin("###velmorandix_view_cube", nullptr, flags);
    // Only the overlay itself has no padding and border: its popups and hover texts take the theme's.
    ImGui::PopStyleVar(2);
    if (shown) view_cube_overlay(state, menu_rows);
    // ImGui requires End after Begin even when Begin returned false.
    ImGui::End();
}
