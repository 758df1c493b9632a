/*
 * Draws the selection part of the left panel anew each frame from the application state, and
 * applies button clicks to that state at once. A selected plan item comes before a clicked
 * surface, and a hint stands in when there is neither. Both cards go through `card`, which draws
 * the content first and the frame behind it afterwards. Actions that alter the points or the
 * active branch also overwrite the key count in the mesh handles, so that the point markers are
 * rebuilt. Between frames only the count of similar holes is remembered here, in the GUI context's
 * memory.
 */
#include "ui/plan/selection_panel.h"

#include "app/app_state.h"
#include "plan/plan_revision.h"
#include "i18n/translate.h"
#include "plan_ops/plan_edit.h"
#include "plan_ops/plan_items.h"
#include "plan_ops/point_editor.h"
#include "plan_ops/ring_points.h"
#include "plan_ops/selection_details.h"
#include "plan_ops/similar_holes.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/code/code_widgets.h"
#include "ui/plan/purpose_icons.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr ImU32 kErrorRed = IM_COL32(224, 90, 78, 255);
// Written to points_key_count to have the point markers rebuilt.
constexpr std::uint64_t kRebuild = ~std::uint64_t{0};

// Scales all four channels, not the alpha alone: at a factor of 0.35 opaque white becomes 89 in
// red, green, blue and alpha alike.
ImU32 with_alpha_scaled(ImU32 color, float factor) {
    ImVec4 c = ImGui::ColorConvertU32ToFloat4(color);
    return ImGui::ColorConvertFloat4ToU32({c.x * factor, c.y * factor, c.z * factor, c.w * factor});
}

// Lies 60 % of the way from the frame colour to the window colour: channels of 100 and 50 give 70.
// The alpha of both is ignored, so the tile is opaque under any theme.
ImU32 tile_color() {
    const ImVec4 a = ImGui::GetStyleColorVec4(ImGuiCol_FrameBg);
    const ImVec4 b = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    const auto mix = [](float x, float y) { return std::clamp(std::round((x + (y - x) * 0.6f) * 255.0f), 0.0f, 255.0f); };
    return IM_COL32(static_cast<int>(mix(a.x, b.x)), static_cast<int>(mix(a.y, b.y)), static_cast<int>(mix(a.z, b.z)), 255);
}

// The purpose the branch picture of a selection key shows, as the branch wizard's purpose cards
// name it: any key that is no other picture shows a measuring branch.
std::string_view branch_purpose(std::string_view key) {
    if (key == "branch_wcs") return "wcs";
    if (key == "branch_distance") return "distance";
    return "measure";
}

void header(const SelectionDetails& details) {
    const ImU32 accent = readable_text_color(gui::to_packed(current_accent_color()));
    const float start = ImGui::GetCursorPosX();
    const float width = ImGui::GetContentRegionAvail().x;
    {
        ShellFont font(gui::FontFace::Bold, 12.5f);
        // The title wraps 66 before the right edge, and the picture, 54 wide, starts 62 before it.
        // With a width of 300 the text ends at 234 and the picture covers 238 to 292. In a very
        // narrow panel the text still gets 40, so that it does not wrap at a zero or negative
        // width.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(width - 66.0f, 40.0f));
        // The name is passed as an argument to "%s", so a percent sign in it is drawn and not read
        // as a format.
        ImGui::TextColored(ImColor(accent), "%s", gui::gui_text(given_name(details.title)).c_str());  // a name
        ImGui::PopTextWrapPos();
    }
    gui::note_item("selection_title");
    gui::note_item(gui::gui_text(given_name(details.title)));
    // The picture at the right end of the row. The card is a group, and SameLine's offset counts
    // from the group's start, not from the window's: the place is set in window terms instead.
    ImGui::SameLine();
    ImGui::SetCursorPosX(start + std::max(width - 62.0f, 0.0f));
    paint_kind_icon(details.icon_key.c_str());
}

// The rows of one section; `help` becomes the help of the row under the pointer.
void section_rows(const PropertySection& section, const std::string*& help) {
    ImGui::Dummy({0.0f, 2.0f});
    {
        ShellFont font(gui::FontFace::Bold, 11.0f);
        ImGui::TextColored(ImColor(weak_text_color()), "%s", ui_text(section.title).c_str());
    }
    gui::note_item("section_" + section.title);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, {4.0f, 1.0f});
    const std::string table_id = "sel_props_" + section.title;
    // BeginTable returns false when the table is out of view. EndTable must not be called then,
    // but the style variable pushed above still has to be popped.
    if (!ImGui::BeginTable(table_id.c_str(), 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::PopStyleVar();
        return;
    }
    ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch);
    ShellFont font(gui::FontFace::Proportional, 12.5f);
    for (const PropertyRow& row : section.rows) {
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::TextColored(ImColor(weak_text_color()), "%s", ui_text(row.label).c_str());
        // IsItemHovered answers for the last item drawn, so the label is asked here, before the
        // value becomes that item; the two answers are joined below.
        bool hovered = ImGui::IsItemHovered();
        ImGui::TableSetColumnIndex(1);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test. The sign takes three bytes in UTF-8.
        const bool warning = row.value.size() >= 3 && row.value.rfind("⚠", 0) == 0;
        // A wrap position of 0 means the right end of the current column, so long values break
        // inside their cell.
        ImGui::PushTextWrapPos(0.0f);
        const std::string value = row.is_name ? gui::gui_text(given_name(row.value)) : ui_text(row.value);
        ImGui::TextColored(ImColor(warning ? kErrorRed : text_color()), "%s", value.c_str());
        ImGui::PopTextWrapPos();
        gui::note_item(fmt::format("{}|{}", section.title, row.label));
        gui::note_item(value);
        hovered = hovered || ImGui::IsItemHovered();
        // Points into the section's own row and copies nothing: the details must outlive the use
        // of `help`. It is left alone when no row here is hovered, so a hit from an earlier
        // section survives.
        if (hovered) help = &row.help;
    }
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

// Takes ImGui's packed colour apart, red in the lowest byte: IM_COL32(150, 45, 40, 255) is
// 0xFF282D96, and its low byte 0x96 gives back 150.
gui::Color32 unpacked(ImU32 c) {
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF), static_cast<std::uint8_t>((c >> 24) & 0xFF)};
}

// The ink comes before the fill in these parameters, but the style is filled in the other order.
// Both are plain ImU32, so the compiler would not notice a swap.
bool icon_button(const char* text, const char* id, float text_size, ImU32 ink, ImU32 fill, ImVec2 size, float rounding,
                 std::string_view hover) {
    FilledButtonStyle style{unpacked(fill), unpacked(ink), size, text_size, rounding, false};
    return filled_button(text, id, style, hover);
}

// Handed to apply_to_similar_holes as the function that makes the points of each ring; it passes
// its arguments on unchanged.
RingOutcome ring_generator(AppStateRes& state, Vec3 centre, float radius, Vec3 normal, bool is_inner, std::uint64_t count,
                           float start, const RingSettings& settings, bool with_undo) {
    return generate_ring_points(state, centre, radius, normal, is_inner, count, start, settings, with_undo);
}

// The kind decides which delete function gets the id. The numbers 0, 1 and 6 are tested again in
// selection_actions and have to keep the same meaning there. An unknown kind deletes nothing.
void delete_selected(AppStateRes& state, const Selection& sel) {
    switch (sel.kind) {
    case 0: delete_point(state, sel.id); break;
    case 1: delete_circle(state, sel.id); break;
    case 2: delete_cylinder(state, sel.id); break;
    case 3: delete_sphere(state, sel.id); break;
    case 4: delete_plane(state, sel.id); break;
    case 5: delete_width(state, sel.id); break;
    case 6: delete_branch(state, sel.id); break;
    default: break;
    }
}

// The number of similar CAD holes shown on the button. The search runs over every face of the
// model, so it is repeated only when the circle, the plan (an undo step) or the model changes.
std::size_t similar_hole_count(const AppStateRes& state, std::uint64_t circle_id) {
    gui::GuiContext* context = gui::current_context();
    // Without a GUI context there is nowhere to remember the count, so the search runs on each
    // call.
    if (!context) return find_similar_cad_holes(state, circle_id).size();
    gui::GuiMemory& memory = context->memory();
    const std::string name = "velmorandix.similar_hole_count";
    // All three parts must match. After an undo step from revision 12 to 13, for example, the same
    // circle in the same model is searched for again.
    const std::array<std::uint64_t, 3> key{circle_id, state.undo_revision, state.model_load_count};
    bool same = true;
    for (std::uint32_t i = 0; i < key.size(); ++i) {
        // A part never stored comes back empty, and an empty optional does not equal a number, so
        // the first call always searches.
        same = same && memory.get<std::uint64_t>({name, 0, i}) == key[i];
    }
    // The key parts are stored under 0 with indices 0 to 2, the count under 1, so they cannot
    // overwrite each other. There is one slot for all circles: selecting another one replaces the
    // remembered count.
    const gui::MemoryKey count_key{name, 1, 0};
    if (same) {
        if (const std::optional<std::uint64_t> count = memory.get<std::uint64_t>(count_key)) return *count;
    }
    const std::uint64_t count = find_similar_cad_holes(state, circle_id).size();
    for (std::uint32_t i = 0; i < key.size(); ++i) memory.set(gui::MemoryKey{name, 0, i}, key[i]);
    memory.set(count_key, count);
    return count;
}

void selection_actions(AppStateRes& state, MeshHandles& handles) {
    if (!state.selection) return;
    // A copy, because the buttons below reset state.selection while `sel` is still in use.
    const Selection sel = *state.selection;
    const ImU32 neutral = ImGui::GetColorU32(ImGuiCol_Button);
    // These three kinds have an editor to open: points, circles and branches. For the others the
    // row starts with the delete button.
    if (sel.kind == 0 || sel.kind == 1 || sel.kind == 6) {
        if (icon_button("✏", "sel_edit", 13.0f, IM_COL32(18, 32, 30, 255), IM_COL32(70, 190, 180, 255), {26, 22}, 4.0f,
                        "Düzenle (nokta penceresi / daire sihirbazı / dal düzenle)")) {
            if (sel.kind == 0) {
                const auto found = std::find_if(state.points.begin(), state.points.end(),
                                                [&](const ProbePoint& p) { return p.id == sel.id; });
                // The point editor takes a position in the list, not an id: the fourth point is
                // opened as 3. An id no longer in the list opens nothing.
                if (found != state.points.end()) open_point_editor(state, static_cast<std::size_t>(found - state.points.begin()));
            } else if (sel.kind == 1) {
                open_circle_editor(state, sel.id);
            } else {
                open_branch_settings(state, sel.id);
            }
        }
        ImGui::SameLine();
    }
    if (sel.kind == 1) {
        // Asked in each frame the circle's card is drawn, which is why the count is remembered.
        // With no match the button is left out altogether.
        const std::size_t matches = similar_hole_count(state, sel.id);
        if (matches > 0) {
            const std::string text = fmt::format("Benzerlere uygula ({})", matches);
            const bool clicked = ImGui::Button(ui_label(text, "sel_similar").c_str());
            gui::note_item(ui_text(text));
            if (clicked) {
                (void)apply_to_similar_holes(state, sel.id, ring_generator);
                handles.points_key_count = kRebuild;
            }
            gui::note_item("sel_similar");
            hover_text("Aynı çap ve türdeki, ekseni paralel diğer CAD deliklerine/pimlerine aynı ölçümü (nokta sayısı, açı, "
                       "pay, derinlik) uygular — tek Geri adımı.");
            ImGui::SameLine();
        }
    }
    // Offered just for a branch that is not the active one yet.
    if (sel.kind == 6 && state.active_group != sel.id) {
        if (icon_button("📌", "sel_activate", 11.0f, text_color(), neutral, {20, 20}, 3.0f,
                        "Aktif dal yap — yeni noktalar bu dala eklenir")) {
            // Called before the assignment, while the state still holds the previous active
            // branch.
            note_plan_change(state);
            state.active_group = sel.id;
            handles.points_key_count = kRebuild;
        }
        ImGui::SameLine();
    }
    if (icon_button("🗑", "sel_delete", 13.0f, IM_COL32(255, 235, 235, 255), IM_COL32(150, 45, 40, 255), {26, 22}, 4.0f,
                    "Seçili öğeyi sil")) {
        delete_selected(state, sel);
        // The id names nothing once the item is deleted, so the selection goes with it. The early
        // return then skips the deselect button for the rest of this frame.
        state.selection.reset();
        handles.points_key_count = kRebuild;
        return;
    }
    ImGui::SameLine();
    if (icon_button("×", "sel_clear", 11.0f, text_color(), neutral, {20, 20}, 3.0f, "Seçimi kaldır")) state.selection.reset();
}

// Draws `body` inside the card's frame: the frame is painted behind it once its size is known.
template <typename Body>
void card(const char* id, Body body) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The content goes into channel 1 and the frame later into channel 0; merging puts channel 0
    // underneath. A draw list cannot be split twice at once, so `body` must not call ChannelsSplit
    // on this one.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    ImGui::PushID(id);
    // The group makes the whole content one item: after EndGroup, GetItemRectMax gives its lower
    // right corner, from which the frame gets its height.
    ImGui::BeginGroup();
    ImGui::Dummy({0.0f, 4.0f});
    ImGui::Indent(6.0f);
    {
        const TextGround ground(inactive_widget_color());
        body();
    }
    ImGui::Unindent(6.0f);
    ImGui::Dummy({0.0f, 4.0f});
    ImGui::EndGroup();
    ImGui::PopID();
    const float right = top_left.x + ImGui::GetContentRegionAvail().x;
    dl->ChannelsSetCurrent(0);
    // The frame fills the width of the panel, or reaches 6 past the content if that is wider: with
    // the panel ending at 290 and content at 300, the frame ends at 306.
    dl->AddRectFilled(top_left, {std::max(right, ImGui::GetItemRectMax().x + 6.0f), ImGui::GetItemRectMax().y},
                      inactive_widget_color(), 4.0f);
    dl->ChannelsMerge();
}

void item_card(AppStateRes& state, MeshHandles& handles, const SelectionDetails& details) {
    card("item_card", [&] {
        header(details);
        // Filled while the rows are drawn and read below them, so the help line follows the
        // pointer in the same frame.
        const std::string* help = nullptr;
        for (const PropertySection& section : details.sections) section_rows(section, help);
        ImGui::Dummy({0.0f, 4.0f});
        {
            ShellFont font(gui::FontFace::Proportional, 11.0f);
            ImGui::PushTextWrapPos(0.0f);
            if (help) {
                ImGui::TextColored(ImColor(text_color()), "%s", ui_text(*help).c_str());
            } else {
                ImGui::TextColored(ImColor(weak_text_color()), "%s", ui_text("Satırın üzerine gel: açıklama").c_str());
            }
            ImGui::PopTextWrapPos();
            gui::note_item("selection_help");
        }
        ImGui::Dummy({0.0f, 4.0f});
        // Comes last because its buttons can delete the item; nothing reads the details after it.
        selection_actions(state, handles);
    });
}

void surface_card(AppStateRes& state, const SurfaceInfo& face) {
    card("surface_card", [&] {
        colored_label(fmt::format("Yüzey: {}", face.text), 12.5f, gui::to_packed(current_accent_color()), true);
        colored_label(fmt::format("{} üçgen · yön X{:.3f} Y{:.3f} Z{:.3f}", face.triangles.size(), face.normal.x, face.normal.y,
                                  face.normal.z),
                      12.5f, weak_text_color());
        if (ImGui::Button(ui_label("Dik bak", "surface_face").c_str())) {
            const ViewTurn turn = face_view_turn(face.normal.x, face.normal.y, face.normal.z, state.camera_yaw);
            // Stores a turn from the present yaw and pitch to the target, with its last value at
            // 0. The camera's own angles are not touched here.
            state.camera_transition = CameraTransition{state.camera_yaw, state.camera_pitch, turn.to_yaw, turn.to_pitch, 0.0f};
        }
        gui::note_item("surface_face");
        hover_text("Bu yüzeye karşıdan bak");
        ImGui::SameLine();
        if (ImGui::Button(ui_label("×", "surface_clear").c_str())) state.selected_face.reset();
        gui::note_item("surface_clear");
        hover_text("Seçimi kaldır");
    });
}

}  // namespace

void paint_kind_icon(const char* icon_key) {
    // Room for a branch's purpose picture with its axis letters (27 either side, 23 above and below).
    const ImVec2 size{54.0f, 46.0f};
    const ImVec2 min = ImGui::GetCursorScreenPos();
    // Reserves the picture's room in the layout and moves the cursor on. The id is fixed, so two
    // pictures in one window need different id scopes, as `card` gives with PushID.
    ImGui::InvisibleButton("##kind_icon", size);
    const ImVec2 max{min.x + size.x, min.y + size.y};
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Cuts the drawing at the tile's edges; `true` also keeps it inside the clip rectangle already
    // in force.
    dl->PushClipRect(min, max, true);
    const ImU32 accent = gui::to_packed(current_accent_color());
    const ImU32 line = weak_text_color();
    dl->AddRectFilled(min, max, tile_color(), 4.0f);
    const float cx = (min.x + max.x) * 0.5f;
    const float cy = (min.y + max.y) * 0.5f;
    // Made a string so that == below compares the characters and not two pointers. `icon_key` must
    // not be null.
    const std::string key = icon_key;
    if (key == "point") {
        dl->AddLine({cx - 16, cy + 9.6f}, {cx + 16, cy + 9.6f}, line, 1.5f);
        dl->AddLine({cx, cy + 0.32f}, {cx, cy - 17.28f}, accent, 4.48f);
        // The ball's lowest point is 4.8 + 4.48 = 9.28 below the centre, and the surface line, 1.5
        // thick around 9.6, begins at 8.85: the two touch.
        dl->AddCircleFilled({cx, cy + 4.8f}, 4.48f, accent);
    } else if (key == "width") {
        dl->AddLine({cx - 16, cy - 16}, {cx - 16, cy + 16}, line, 1.5f);
        dl->AddLine({cx + 16, cy - 16}, {cx + 16, cy + 16}, line, 1.5f);
        paint_arrow(*dl, cx - 7.2f, cy, -1.0f, 0.0f, 7.2f, accent);
        paint_arrow(*dl, cx + 7.2f, cy, 1.0f, 0.0f, 7.2f, accent);
    } else if (key == "plane") {
        // The corners run clockwise on the screen, which AddConvexPolyFilled needs for its
        // smoothed edge to lie on the outside.
        const ImVec2 quad[4] = {{cx - 20, cy + 12}, {cx - 6, cy - 2}, {cx + 22, cy - 2}, {cx + 8, cy + 12}};
        dl->AddConvexPolyFilled(quad, 4, with_alpha_scaled(line, 0.35f));
        dl->AddPolyline(quad, 4, line, ImDrawFlags_Closed, 1.5f);
        dl->AddLine({cx + 2, cy - 0.5f}, {cx + 2, cy - 16.5f}, accent, 2.5f);
        dl->AddCircleFilled({cx + 2, cy + 2}, 2.5f, accent);
    } else if (key == "sphere") {
        dl->AddLine({cx - 20, cy + 14}, {cx + 20, cy + 14}, line, 1.5f);
        // Zero segments lets ImGui choose the number from the radius.
        dl->AddCircle({cx, cy - 2}, 14.0f, line, 0, 1.5f);
        dl->AddCircleFilled({cx, cy - 19}, 2.5f, accent);
        dl->AddCircleFilled({cx + 10, cy - 12}, 2.0f, accent);
        dl->AddCircleFilled({cx - 10, cy - 12}, 2.0f, accent);
    } else if (key == "circle_in") {
        dl->AddCircle({cx, cy}, 16.0f, line, 0, 1.5f);
        // The contacts sit inside the ring: 10.88 + 2.88 = 13.76, short of its radius of 16 by
        // 2.24.
        for (const ImVec2 d : {ImVec2{10.88f, 0}, ImVec2{0, 10.88f}, ImVec2{-10.88f, 0}, ImVec2{0, -10.88f}}) {
            dl->AddCircleFilled({cx + d.x, cy + d.y}, 2.88f, accent);
        }
    } else if (key == "circle_out") {
        dl->AddCircleFilled({cx, cy}, 9.6f, line);
        // The contacts lie on the diagonals, 10.41 · √2 = 14.72 from the centre. Their inner edge
        // at 11.84 leaves the same gap of 2.24 to the disc of radius 9.6.
        constexpr float k = 10.408612f;
        for (const ImVec2 d : {ImVec2{k, k}, ImVec2{-k, k}, ImVec2{-k, -k}, ImVec2{k, -k}}) {
            dl->AddCircleFilled({cx + d.x, cy + d.y}, 2.88f, accent);
        }
    } else {
        paint_purpose_icon(*dl, branch_purpose(key), cx, cy, accent, line);
    }
    dl->PopClipRect();
}

void selection_properties(AppStateRes& state, MeshHandles& handles) {
    if (const std::optional<SelectionDetails> details = feature_editor(state)) {
        item_card(state, handles, *details);
        return;
    }
    if (state.selected_face) {
        // A copy, since the card's × button resets state.selected_face while surface_card still
        // holds a reference to the face.
        const SurfaceInfo face = *state.selected_face;
        surface_card(state, face);
        return;
    }
    colored_label("Seçim yok · ORBIT'te yüzeye tıkla", 12.5f, weak_text_color());
}

void push_section_caption_colors() {
    // A section caption, not a selectable row: the weak title colour on the panel's own quiet fill.
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
    ImGui::PushStyleColor(ImGuiCol_Header, inactive_widget_color());
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, inactive_widget_color());
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, inactive_widget_color());
}

void selected_item_section(AppStateRes& state, MeshHandles& handles) {
    ImGui::Dummy({0.0f, 6.0f});
    bool open = false;
    {
        ShellFont font(gui::FontFace::Bold, 14.0f);
        push_section_caption_colors();
        // Opens the section when ImGui has no stored state for it; later the user's own choice
        // stands.
        ImGui::SetNextItemOpen(true, ImGuiCond_FirstUseEver);
        open = ImGui::CollapsingHeader(ui_label("SEÇİLİ ÖĞE", "left_panel_selection").c_str());
        // Matches the four colours of push_section_caption_colors. They and the bold font end
        // before the body is drawn, which is why `open` is declared outside this block.
        ImGui::PopStyleColor(4);
    }
    gui::note_item("left_panel_selection");
    if (open) selection_properties(state, handles);
}
