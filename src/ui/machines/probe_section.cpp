/*
 * Lets the user choose the probe body and stylus of a machine from the probe library and shows how
 * they look. Control runs from the import button, through a reload attempt while no library is
 * loaded, to the pickers and then the preview. The library is shared through
 * `state.probe_library`, while the choice is kept in the machine copy as two names. The preview
 * finds the items again by those names, so it follows a new choice in the same frame. The canvas
 * painter is also open to other callers.
 */
#include "ui/machines/probe_section.h"

#include "app/app_state.h"
#include "library/probe_import.h"
#include "library/probe_library_files.h"
#include "library/probe_selection.h"
#include "machine/machine.h"
#include "i18n/translate.h"
#include "platform/gui/gui_text.h"
#include "platform/os/dialogs.h"
#include "ui/machines/editor_widgets.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>

namespace {

using machine_editor_ui::Grid;
using machine_editor_ui::note;
using machine_editor_ui::small_text;

constexpr ImU32 missing_library_colour = IM_COL32(220, 160, 60, 255);
constexpr ImU32 refusal_colour = IM_COL32(224, 90, 78, 255);
constexpr ImU32 canvas_colour = IM_COL32(26, 30, 38, 255);
constexpr ImU32 outline_colour = IM_COL32(70, 74, 84, 255);
constexpr float picker_width = 240.0f;
constexpr std::string_view unusable_ball_note =
    "⚠ Bu ucun kullanılabilir küre yarıçapı yok — makine kaydedilince uç seçilmez.";

// Turns colour parts on a 0 to 1 scale into bytes, with full opacity. Values are cut to 0..255 and
// the fraction is dropped: 0.5 gives 127.5 and then 127, 1.2 is held at 255. A NaN fails the `> 0`
// test and becomes 0, so it never reaches the integer conversion.
ImU32 fill_of(const LibraryColor& color) {
    const auto channel = [](float c) {
        const float v = c * 255.0f;
        return static_cast<int>(v > 0.0f ? std::min(v, 255.0f) : 0.0f);
    };
    return IM_COL32(channel(color[0]), channel(color[1]), channel(color[2]), 255);
}

void import_cam_tool_library(AppStateRes& state, os::Dialogs& dialogs) {
    const std::vector<os::FileFilter> filters{{tr("CAM takım kütüphanesi"), {"json", "tools"}}};
    // An empty result means that no file was chosen, and then the library stays as it is.
    if (const std::optional<std::filesystem::path> chosen = dialogs.pick_file(filters, tr("CAM takım kütüphanesini aç"))) {
        import_probe_tool_library(state, *chosen, probe_library_places());
    }
}

// While nothing could be read, the library is looked for again every frame the section shows.
void load_library_when_missing(AppStateRes& state, const ProbeLibraryPlaces& places) {
    ProbeLibrary read = read_probe_library_from(places);
    // The read goes into a local first, so a failed attempt does not overwrite what the state
    // holds.
    if (read.loaded) state.probe_library = std::move(read);
}

// A combo box over the names of one list, writing the chosen name into `stored`.
template <typename Item>
void name_picker(const char* id, std::string& stored, const std::vector<Item>& items) {
    ImGui::SetNextItemWidth(picker_width);
    // The closed box shows the stored name even when the list has no such item, so a choice
    // missing from the library stays visible. The raw name is what gets stored and compared; the
    // display form is used for drawing only.
    const std::string closed = stored.empty() ? ui_text("Seçilmedi") : gui::gui_text(shown_probe_item_name(stored));
    if (ImGui::BeginCombo(id, closed.c_str())) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // `id` begins with "###", so the formatted text is the visible name followed by a
            // hidden ID such as "###machine_sensor_picker_3". The index keeps the entries apart
            // when two items share a name.
            const std::string label = fmt::format("{}{}_{}", gui::gui_text(shown_probe_item_name(items[i].name)), id, i);
            // The match is by name alone, so items with equal names are highlighted together and
            // picking either stores the same value.
            if (ImGui::Selectable(label.c_str(), items[i].name == stored)) stored = items[i].name;
            note(label);
        }
        ImGui::EndCombo();
    }
    note(id);
}

void stylus_notes(const StylusLibraryItem& stylus, ImU32 weak_text_colour) {
    // The group turns the lines into one item, so the whole block stands beside the preview and
    // not just its first line.
    ImGui::BeginGroup();
    for (const std::string& line : stylus_preview_notes(stylus)) {
        small_text(line, weak_text_colour);
        note(line);
    }
    if (!usable_ball_radius(stylus)) {
        small_text(unusable_ball_note, readable_text_color(refusal_colour));
        note(std::string(unusable_ball_note));
    }
    ImGui::EndGroup();
}

// Draws the body, the stylus and the stylus notes in one row. Either name may be unset or unknown:
// without a matching stylus the row ends after the body, and without a matching body the stylus
// starts the row.
void preview_row(const Machine& copy, const ProbeLibrary& library, ImU32 weak_text_colour) {
    bool drawn = false;
    if (const ProbeLibraryItem* body = matching_sensor(library, copy.sensor_name)) {
        // A probe body has no ball, hence the nullopt. The same width goes to the shape builder
        // and to the canvas, so the shapes are laid out for the area they are painted on.
        paint_probe_preview(build_probe_preview(body->cylinders, body->cones, std::nullopt, 90.0f, 10.0f), 90.0f,
                            "###probe_body_preview");
        drawn = true;
    }
    const StylusLibraryItem* stylus = matching_stylus(library, copy.stylus_name);
    if (!stylus) return;
    // Joins the body's canvas only if one was drawn; otherwise the stylus would be pulled up
    // beside the widget above.
    if (drawn) ImGui::SameLine();
    paint_probe_preview(build_probe_preview(stylus->cylinders, stylus->cones, stylus->ball, 60.0f, 8.0f), 60.0f,
                        "###probe_stylus_preview");
    ImGui::SameLine();
    stylus_notes(*stylus, weak_text_colour);
}

// Tells the user that no usable library is there and where it was looked for, with the candidate
// folders joined as "first, second".
void missing_library_warning(const ProbeLibraryPlaces& places, ImU32 weak_text_colour) {
    small_text(probe_library_missing_text, readable_text_color(missing_library_colour));
    note("probe_library_missing");
    std::vector<std::string> folders;
    for (const std::filesystem::path& folder : places.inventory_candidates) {
        folders.push_back(folder.string());
    }
    const std::string where = fmt::format(
        "Aranan klasörler: {}. Prob gövdesi (.sd) ve prob ucu (.styd) dosyalarını bu klasörün alt klasörlerine koyun "
        "ya da yukarıdaki düğmeyle CAM takım kütüphanesinden prob ekleyin.",
        fmt::join(folders, ", "));
    small_text(where, weak_text_colour);
    note(where);
}

} // namespace

// The shapes come in canvas coordinates with the origin at the top left and are moved to the
// screen here. They are painted in list order, so later ones cover earlier ones.
void paint_probe_preview(const std::vector<PreviewShape>& shapes, float width, const std::string& id) {
    const ImVec2 size{width, probe_preview_height};
    // Reserves the layout space and makes the canvas an item that can be hovered. The draw list
    // calls below take no space themselves, and the item rectangle supplies their screen position.
    ImGui::Dummy(size);
    note(id);
    const ImVec2 origin = ImGui::GetItemRectMin();
    const ImVec2 end{origin.x + size.x, origin.y + size.y};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Keeps oversized shapes inside the canvas. Passing true intersects with the current clip, so
    // a scrolled window still cuts the canvas at its own edge.
    draw->PushClipRect(origin, end, true);
    draw->AddRectFilled(origin, end, canvas_colour, 4.0f);
    const auto at = [&](PreviewPoint p) { return ImVec2{origin.x + p.x, origin.y + p.y}; };
    for (const PreviewShape& shape : shapes) {
        if (const auto* quad = std::get_if<PreviewQuad>(&shape)) {
            const ImVec2 corners[4] = {at(quad->corners[0]), at(quad->corners[1]), at(quad->corners[2]),
                                       at(quad->corners[3])};
            // The fill expects a convex shape whose corners follow one another around the outline;
            // corners in crossed order would be filled wrongly.
            draw->AddConvexPolyFilled(corners, 4, fill_of(quad->color));
            draw->AddPolyline(corners, 4, outline_colour, ImDrawFlags_Closed, 0.5f);
        } else if (const auto* circle = std::get_if<PreviewCircle>(&shape)) {
            draw->AddCircleFilled(at(circle->centre), circle->radius, fill_of(circle->color));
            // A segment count of 0 lets ImGui choose the number of segments from the radius.
            draw->AddCircle(at(circle->centre), circle->radius, outline_colour, 0, 0.5f);
        }
    }
    draw->PopClipRect();
}

void machine_probe_section(Machine& copy, AppStateRes& state, os::Dialogs& dialogs, ImU32 text_colour,
                           ImU32 weak_text_colour) {
    section_title("PROB / PROB UCU");
    const std::string import_label = ui_label("📂 CAM takım kütüphanesinden prob ekle (.json)", "probe_cam_import");
    const bool import_clicked = ImGui::Button(import_label.c_str());
    note(import_label);
    hover_text("CAM yazılımında takım kütüphanesini dışa aktarın (JSON). İçindeki prob gövdeleri ve stylus'lar bu "
               "listeye eklenir; dosya kullanıcı veri klasörüne kopyalanır.");
    // The import runs after the note and the hover text, which belong to the button. It also comes
    // before the library is looked at, so a successful import can show its items in this frame.
    if (import_clicked) import_cam_tool_library(state, dialogs);
    // The places are worked out once a frame, and only while the library is missing.
    std::optional<ProbeLibraryPlaces> places;
    if (!state.probe_library.loaded) {
        places = probe_library_places();
        load_library_when_missing(state, *places);
    }
    const ProbeLibrary& library = state.probe_library;
    // A library that loaded but has no probe bodies gets the warning too, and the stylus picker is
    // then hidden as well.
    if (!library.loaded || library.sensors.empty()) {
        // `places` is still empty when a loaded library merely lacks sensors, so the folders are
        // worked out here for that case.
        missing_library_warning(places ? *places : probe_library_places(), weak_text_colour);
        return;
    }
    {
        // The block closes the grid before the preview row is drawn below it.
        Grid grid("###machine_probe_grid");
        if (grid.open()) {
            grid.row("Prob (sensör):", text_colour);
            name_picker("###machine_sensor_picker", copy.sensor_name, library.sensors);
            grid.row("Prob ucu (stylus):", text_colour);
            name_picker("###machine_stylus_picker", copy.stylus_name, library.styli);
        }
    }
    preview_row(copy, library, weak_text_colour);
}
