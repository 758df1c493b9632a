/*
 * Draws the machine library window and turns clicks in it into changes of the application state.
 * On a frame, draw_machine_library_window opens the ImGui window and machine_library_window fills
 * it: with the editor while state.editor_machine holds a working copy, otherwise with the
 * new-machine row, the sample and file row, and the list of saved machines. Nothing of its own is
 * kept between frames: the new-machine choice lives in the GUI memory, the open flag of the sample
 * list in ImGui's window storage, the rest in AppStateRes. Row geometry and fonts are shared by
 * several functions here, which have to agree for text, buttons and fill to line up.
 */
#include "ui/machines/machine_library_window.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "library/machine_library_actions.h"
#include "library/machine_library_edits.h"
#include "machine/sample_machines.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "platform/os/dialogs.h"
#include "ui/machines/machine_choice_lists.h"
#include "ui/machines/machine_editor.h"
#include "ui/shell/theme.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <string_view>
#include <vector>

namespace {

// Base name for three stored numbers; the last part of the full key (0, 1 or 2) tells them apart.
const gui::MemoryKey new_machine_choice_key{"velmorandix.new_machine_choice"};

// Used both to size and place the row and, in machine_row_actions, to inset the buttons from the
// right edge, so a change moves them together.
const ImVec2 row_padding{8.0f, 6.0f};
constexpr float row_rounding = 6.0f;

// Buttons and choices of a row drawn this tall (the style's frame height).
class RowHeight {
public:
    // Frame height is font size plus twice the vertical padding, so the padding is half of what
    // the font leaves: a 14 px font in a 32 px row gets 9 px above and below. A height smaller
    // than the font gives zero padding, not a negative one. The font size is read once, here, so a
    // font pushed later changes the resulting height.
    explicit RowHeight(float height) {
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                            {ImGui::GetStyle().FramePadding.x, std::max(0.0f, (height - ImGui::GetFontSize()) * 0.5f)});
    }
    // Takes back the one style variable pushed by the constructor; a copy would pop a second time,
    // which is why copying is deleted.
    ~RowHeight() { ImGui::PopStyleVar(); }
    RowHeight(const RowHeight&) = delete;
    RowHeight& operator=(const RowHeight&) = delete;
};

// Called directly after the item it names, before another item is drawn. Without a GUI context it
// does nothing.
void note(const std::string& label) {
    if (gui::current_context()) gui::note_item(label);
}

// The new-machine choice of the GUI memory (the default when none is kept).
NewMachineChoice remembered_choice() {
    // Starts at zero, so a missing context and a missing entry lead to the same result: position 0
    // in that list.
    std::array<std::uint64_t, 3> positions{};
    if (gui::GuiContext* context = gui::current_context()) {
        for (std::uint32_t i = 0; i < 3; ++i) {
            positions[i] = context->memory()
                               .get<std::uint64_t>({new_machine_choice_key.name, 0, i})
                               .value_or(std::uint64_t{0});
        }
    }
    return choice_from_positions(positions);
}

// Counterpart of remembered_choice: the same key and the same order of the three positions.
// Without a context the choice lasts only for the current frame.
void remember_choice(const NewMachineChoice& choice) {
    gui::GuiContext* context = gui::current_context();
    if (!context) return;
    const std::array<std::uint64_t, 3> positions = choice_positions(choice);
    for (std::uint32_t i = 0; i < 3; ++i) context->memory().set({new_machine_choice_key.name, 0, i}, positions[i]);
}

// Same sum ImGui uses for an automatically sized button: 40 px of text with 8 px padding gives 56.
// The "true" leaves out whatever follows "##" in the label. The result holds only for the font and
// padding in force at the call.
float button_width(const std::string& label) {
    return ImGui::CalcTextSize(label.c_str(), nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

// A row button noted under its shown text and, for tests that pick one row, under text and index.
bool row_button(std::string_view turkish, const char* id, std::size_t index, std::string_view turkish_hover = {}) {
    // The part after "###" alone makes the ImGui id, so the button keeps its identity when its
    // text changes with the language or from "Seç" to "Seçili". The index goes only into the noted
    // name; rows are told apart by the PushID in draw_machine_row.
    const std::string shown = ui_text(turkish);
    const bool clicked = ImGui::Button((shown + "###" + id).c_str());
    note(shown + "###" + id + "_" + std::to_string(index));
    if (!turkish_hover.empty()) hover_text(turkish_hover);
    return clicked;
}

void export_machine(AppStateRes& state, const MachineRow& row, os::Dialogs& dialogs) {
    os::SaveRequest request;
    // The name as the user reads it in the row, so a sample copy is proposed in the interface language.
    request.suggested_name = fmt::format("{}.vxmak", machine_file_stem(shown_machine_name(row.name)));
    request.filters = {os::FileFilter{tr("Velmor Andix Makine"), {"vxmak"}}};
    request.title = tr("Makineyi dışa aktar");
    // A cancelled dialog returns no path, and nothing is exported.
    if (const std::optional<std::filesystem::path> target = dialogs.save_file(request)) {
        export_library_machine(state, row.index, *target);
    }
}

// Measures first, then draws text and buttons, then puts the fill behind them, and finally
// reserves the row's area in the layout.
void draw_machine_row(AppStateRes& state, const MachineRow& row, os::Dialogs& dialogs, ImU32 text_colour,
                      ImU32 weak_text_colour) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    // Adds up the two lines with the fonts machine_row_text draws them in; a font or size changed
    // in one place must be changed in the other, or the text is no longer centred.
    float text_height = 0.0f;
    {
        ShellFont bold(gui::FontFace::Bold, 14.0f);
        text_height += ImGui::GetTextLineHeight();
    }
    {
        ShellFont small(gui::FontFace::Proportional, 12.5f);
        text_height += ImGui::GetStyle().ItemSpacing.y + ImGui::GetTextLineHeight();
    }
    // The taller of text and buttons sets the height and the other is centred in it: with 36 px of
    // text and 30 px buttons, the buttons start 3 px lower.
    const float inner_height = std::max(text_height, ImGui::GetFrameHeight());

    // The row's fill is known before its text is drawn, so the text is made to read on it (the
    // active machine's green included).
    Rgb fill{};
    // Style colours are floats from 0 to 1. Adding 0.5 before the cast rounds to the nearest byte,
    // so 0.5 becomes 128, and the clamp keeps the cast in range.
    const ImVec4 plain = ImGui::GetStyleColorVec4(ImGuiCol_Button);
    for (int i = 0; i < 3; ++i) {
        const float channel = i == 0 ? plain.x : i == 1 ? plain.y : plain.z;
        fill[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::clamp(channel * 255.0f + 0.5f, 0.0f, 255.0f));
    }
    if (state.active_machine == row.index) fill = active_row_fill(fill);
    const ImU32 ground = IM_COL32(fill[0], fill[1], fill[2], 255);

    // Channel 1 takes the content and channel 0 the fill; merging puts channel 0 underneath
    // although it is drawn last.
    draw->ChannelsSplit(2);
    draw->ChannelsSetCurrent(1);
    // Every row uses the same button ids, so the index on the id stack keeps them distinct.
    ImGui::PushID(static_cast<int>(row.index));
    ImGui::SetCursorScreenPos({start.x + row_padding.x, start.y + row_padding.y + (inner_height - text_height) * 0.5f});
    ImGui::BeginGroup();
    machine_row_text(row, readable_on(text_colour, ground), readable_on(weak_text_colour, ground));
    ImGui::EndGroup();
    // Only the height set here lasts: machine_row_actions reads it back and works out its own
    // horizontal position.
    ImGui::SetCursorScreenPos({start.x + row_padding.x,
                               start.y + row_padding.y + (inner_height - ImGui::GetFrameHeight()) * 0.5f});
    // In a narrow window the right-aligned buttons could reach past the row; the clip cuts them at
    // its edges.
    ImGui::PushClipRect(start, {start.x + width, start.y + inner_height + 2.0f * row_padding.y}, true);
    // The buttons share the row's fill: an outline keeps them visible.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    machine_row_actions(state, row, dialogs);
    ImGui::PopStyleVar();
    ImGui::PopClipRect();
    ImGui::PopID();

    draw->ChannelsSetCurrent(0);
    const ImVec2 end{start.x + width, start.y + inner_height + 2.0f * row_padding.y};
    draw->AddRectFilled(start, end, IM_COL32(fill[0], fill[1], fill[2], 255), row_rounding);
    draw->ChannelsMerge();

    // Text and buttons moved the cursor about, so it returns to the row's corner and one Dummy
    // claims the full size. The next row then starts below this one whatever was drawn inside.
    ImGui::SetCursorScreenPos(start);
    ImGui::Dummy({width, end.y - start.y});
}

} // namespace

// Draws at the current cursor and uses the colours as given; draw_machine_row has already adapted
// them to the fill.
void machine_row_text(const MachineRow& row, ImU32 text_colour, ImU32 weak_text_colour) {
    {
        ShellFont bold(gui::FontFace::Bold, 14.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
        // The user's machine as it was saved; a sample's own name in the interface language.
        ImGui::TextUnformatted(gui::gui_text(shown_machine_name(row.name)).c_str());
        ImGui::PopStyleColor();
    }
    ShellFont small(gui::FontFace::Proportional, 12.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, weak_text_colour);
    ImGui::TextUnformatted(ui_text(machine_row_details(row)).c_str());
    ImGui::PopStyleColor();
}

// The four buttons are drawn from left to right but placed as a block against the right edge, at
// the height of the cursor on entry.
void machine_row_actions(AppStateRes& state, const MachineRow& row, os::Dialogs& dialogs) {
    const bool active = state.active_machine == row.index;
    const std::string select = ui_text(active ? "Seçili" : "Seç");
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // Four widths and the three gaps between them: 50 + 30 + 30 + 30 with a spacing of 8 makes
    // 164, so with the right edge at 600 the first button starts at 436. A further button needs
    // its width and gap added here.
    const float total = button_width(select) + button_width(ui_text("✏")) + button_width(ui_text("💾")) +
                        button_width(ui_text("🗑")) + 3.0f * spacing;
    // The content region is relative to the window, hence the window position is added to get
    // screen coordinates.
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x - row_padding.x;
    ImGui::SetCursorScreenPos({right - total, ImGui::GetCursorScreenPos().y});

    bool selected = false;
    if (active) {
        // Shown but not pressable, in the normal text colour: a disabled button's faded label does
        // not read on the active row's green.
        const ImVec4 fill = ImGui::GetStyleColorVec4(ImGuiCol_Button);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
        (void)row_button("Seçili", "machine_select", row.index);
        ImGui::PopStyleColor(2);
    } else {
        selected = row_button("Seç", "machine_select", row.index);
    }
    ImGui::SameLine();
    const bool edit = row_button("✏", "machine_edit", row.index, "Düzenle");
    ImGui::SameLine();
    const bool export_file = row_button(
        "💾", "machine_export", row.index,
        "Bu makineyi dosyaya aktar (.vxmak) — başka kurulumda \"Dosyadan Yükle\" ile açılır");
    ImGui::SameLine();
    const bool remove = row_button("🗑", "machine_delete", row.index, "Sil");

    // Actions wait until the whole row is drawn, so a change to the library or an open file dialog
    // does not come between two buttons. At most one runs.
    if (remove) delete_library_machine(state, row.index);
    else if (export_file) export_machine(state, row, dialogs);
    else if (edit) edit_library_machine(state, row.index);
    else if (selected) select_active_machine(state, row.index);
}

// Edits the caller's choice in place; the caller stores it again after the call.
void new_machine_dialog(NewMachineChoice& choice, AppStateRes& state) {
    RowHeight height(32.0f);
    ImGui::SetNextItemWidth(110.0f);
    if (ImGui::BeginCombo("###new_machine_control", ui_text(control_display_word(choice.control_unit)).c_str())) {
        control_choice_list(choice.control_unit);
        ImGui::EndCombo();
    }
    note("###new_machine_control");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::BeginCombo("###new_machine_kinematics", ui_text(kinematics_display_name(choice.kinematics)).c_str())) {
        kinematics_choice_list(choice.kinematics);
        ImGui::EndCombo();
    }
    note("###new_machine_kinematics");
    // The variant buttons appear only for kinematics that have one. When they are hidden, the
    // value of rotary_variant is left as it was.
    if (has_rotary_variant(choice.kinematics)) {
        for (const auto& [label, value] : {std::pair{"A+C", "AC"}, std::pair{"B+C", "BC"}}) {
            ImGui::SameLine();
            if (accent_button(label, std::string("rotary_variant_") + value, choice.rotary_variant == value, {0.0f, 32.0f})) {
                choice.rotary_variant = value;
            }
        }
    }
    ImGui::SameLine();
    // Comes after the lists and variant buttons, so the machine is created from selections already
    // updated in this frame.
    if (accent_button("+ Oluştur", "new_machine_create", true, {100.0f, 32.0f})) open_new_machine(state, choice);
    hover_text("Seçilen kontrol ve kinematikle, bütün kod şablonları varsayılanlarla dolu yeni makine");
}

// Returns true in the frame a sample was added, which machine_library_menus takes as the signal to
// close the list.
bool sample_machine_chooser(AppStateRes& state) {
    ImGui::Dummy({300.0f, 0.0f});
    bool added = false;
    const std::vector<Machine> samples = sample_machines();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Machine& sample = samples[i];
        const std::string label = ui_text(fmt::format("{}  [{}]", sample.name, sample.control_model));
        // The loop index keeps the ids distinct even if two samples show the same label.
        ImGui::PushID(static_cast<int>(i));
        // At least 300 px wide so short labels line up; a label needing 340 px gets 340.
        const bool clicked = ImGui::Button(label.c_str(), {std::max(300.0f, button_width(label)), 0.0f});
        ImGui::PopID();
        note(label);
        hover_text("Örnek makine — kurs/limit değerleri tipiktir; kendi makine verinizle doğrulayın");
        if (clicked) {
            add_sample_to_library(state, sample);
            added = true;
        }
    }
    return added;
}

void machine_library_menus(AppStateRes& state, os::Dialogs& dialogs) {
    RowHeight height(32.0f);
    // The samples open as a list below the row in the frame of the click: a popup spends its first
    // frame measuring itself unseen, and a frame over a large model is a long wait.
    ImGuiStorage* memory = ImGui::GetStateStorage();
    // The flag is kept under this id in the current window's storage and reads as false until
    // first set.
    const ImGuiID list_open = ImGui::GetID("###sample_machine_list_open");
    const std::string samples = ui_label("Örnek makineler", "sample_machines");
    if (ImGui::Button(samples.c_str())) memory->SetBool(list_open, !memory->GetBool(list_open));
    note(ui_text("Örnek makineler"));
    ImGui::SameLine();
    const bool load = ImGui::Button(ui_label("📂 Dosyadan Yükle", "machine_file_load").c_str(), {0.0f, 32.0f});
    note(ui_text("📂 Dosyadan Yükle"));
    hover_text("Velmor Andix makinesi (.vxmak/.json) ya da CAM makine dosyası (.mch/.machine)");
    if (memory->GetBool(list_open)) {
        // Escape is tested first, so in that frame the list is not drawn at all and closes at
        // once.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) || sample_machine_chooser(state)) {
            memory->SetBool(list_open, false);
        }
    }
    // The file dialog opens only after the row and the list are drawn. A cancelled dialog returns
    // no path and loads nothing.
    if (!load) return;
    const std::vector<os::FileFilter> filters{
        os::FileFilter{tr("Makine dosyası"), {"vxmak", "dormak", "json", "mch", "machine"}}};
    if (const std::optional<std::filesystem::path> path = dialogs.pick_file(filters, tr("Makine dosyası aç"))) load_machine_file(state, *path);
}

// Sets close_requested but does not clear it, so the caller has to start it at false.
void machine_library_window(bool& close_requested, AppStateRes& state, os::Dialogs& dialogs, float free_top) {
    if (window_close_button()) close_requested = true;
    const ImU32 text_colour = text_color();
    const ImU32 weak_text_colour = weak_text_color();

    // While a working copy exists the editor takes the whole window and the library below is not
    // drawn.
    if (state.editor_machine) {
        // Moving out the machine leaves state.editor_machine still set, so the reset is needed to
        // empty it. During the call the copy belongs to machine_editor_mode.
        Machine copy = std::move(*state.editor_machine);
        state.editor_machine.reset();
        machine_editor_mode(state, dialogs, std::move(copy), free_top, text_colour, weak_text_colour);
        return;
    }

    forget_machine_editor_shown();
    {
        ShellFont bold(gui::FontFace::Bold, 14.0f);
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
        ImGui::TextUnformatted(ui_text("Yeni makine").c_str());
        ImGui::PopStyleColor();
    }
    // Read, edited and written back on each frame the library is shown, as the local copy ends
    // with the function.
    NewMachineChoice choice = remembered_choice();
    ImGui::BeginGroup();
    new_machine_dialog(choice, state);
    ImGui::EndGroup();
    remember_choice(choice);

    ImGui::Dummy({0.0f, 4.0f});
    ImGui::BeginGroup();
    machine_library_menus(state, dialogs);
    ImGui::EndGroup();

    ImGui::Dummy({0.0f, 8.0f});
    // Changes the vertical spacing for the separator alone; the rows keep the style's own.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 6.0f});
    ImGui::Separator();
    ImGui::PopStyleVar();
    ImGui::Dummy({0.0f, 6.0f});

    if (state.machines.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_colour);
        ImGui::TextUnformatted(ui_text("Henüz makine tanımlanmadı.").c_str());
        ImGui::PopStyleColor();
        return;
    }
    // Copies: a row's action may change the library without disturbing the rows after it.
    const std::vector<MachineRow> rows = machine_rows(state.machines);
    for (const MachineRow& row : rows) {
        draw_machine_row(state, row, dialogs, text_colour, weak_text_colour);
        ImGui::Dummy({0.0f, 4.0f});
    }
}

void draw_machine_library_window(AppStateRes& state, os::Dialogs& dialogs, float free_top) {
    if (!state.show_machine_library) {
        // A working copy kept while the window was closed shows again from its top.
        forget_machine_editor_shown();
        return;
    }
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Height left between the window's highest allowed top and the bottom of the screen.
    const float room = screen.y - constrained_window_top(free_top, screen.y);
    bool open = true;
    bool close_requested = false;
    // Starting height follows the room but stays between 400 and 720: room for 900 gives 720, 600
    // gives 600, and 300 gives 400, matching the minimum set below. It applies only on first use,
    // so a later resize by the user is kept.
    ImGui::SetNextWindowSize({640.0f, std::max(400.0f, std::min(720.0f, room))}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints({480.0f, 400.0f}, {FLT_MAX, FLT_MAX});
    // Begin returns false when the window is collapsed, for example; the body is then skipped, but
    // End must be called either way.
    if (ImGui::Begin(ui_text("Makine Kütüphanesi").c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
        keep_window_inside_screen(free_top);
        machine_library_window(close_requested, state, dialogs, free_top);
    }
    ImGui::End();
    // Two ways to close meet here: the title bar's button clears open, the one in the body sets
    // close_requested. Only the visibility flag changes.
    if (close_requested || !open) state.show_machine_library = false;
}
