/*
 * Draws the display settings window as a scrolling stack of sections, built anew from the state in
 * each frame the window is shown. The entry point at the end places the window and then calls one
 * function per section. A click changes the state during that same call, so whatever is drawn
 * later in the frame already sees the new value. Some choices, such as the render mode, go through
 * helpers that also take the mesh handles, while plain ones are assigned here. Edits of the model
 * colour and of the toolpath's colour or width also reset a key in those handles.
 */
#include "ui/shell/settings_window.h"

#include "app/app_state.h"
#include "i18n/translate.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/settings_actions.h"
#include "ui/shell/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace {

constexpr ImU32 small_label_color = IM_COL32(150, 160, 180, 255);

// The first choice of a row starts it; the others follow while they fit.
void flow(bool first, float next_width) {
    if (!first) same_line_if_fits(next_width);
}

void tooltip(const char* turkish) { hover_text(turkish, true); }

void label(std::string_view turkish, ImU32 color) { wrapped_text(turkish, 12.5f, color); }

void hint(std::string_view turkish) { label(turkish, weak_text_color()); }

void gap(float height) {
    if (height > 0.0f) ImGui::Dummy({0.0f, height});
}

// A preset swatch: filled with its 8-bit colour, the label dark or white as `dark_label` says.
bool swatch(const ColorPreset& preset, std::string_view id, ImVec2 min_size, bool dark_label) {
    const auto rgb = swatch_of(preset.color);
    const ImU32 fill = IM_COL32(rgb[0], rgb[1], rgb[2], 255);
    // One fill for the normal, hovered and pressed states keeps the swatch showing its true colour
    // under the mouse. The four colours and one style variable pushed here must match the pops
    // below.
    ImGui::PushStyleColor(ImGuiCol_Button, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, fill);
    ImGui::PushStyleColor(ImGuiCol_Text, dark_label ? IM_COL32(26, 18, 8, 255) : IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 6.0f);
    bool clicked = false;
    {
        // The font is scoped to this block so that the text is measured in the same font the
        // button draws it with.
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        const std::string text = ui_label(preset.label, id);
        // The `true` leaves anything after "##" out of the measurement. A label 50 wide gives 66
        // and widens a 56 swatch, while one 30 wide gives 46 and the minimum of 56 stays.
        const ImVec2 size{std::max(min_size.x, ImGui::CalcTextSize(text.c_str(), nullptr, true).x + 16.0f), min_size.y};
        clicked = ImGui::Button(text.c_str(), size);
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(4);
    return clicked;
}

float button_width(std::string_view turkish, float min_width) {
    // Rows need this width before the button exists, so it is worked out from the translated text
    // plus 24 for padding. With a minimum of 0 the text alone decides.
    return std::max(min_width, ImGui::CalcTextSize(ui_text(turkish).c_str()).x + 24.0f);
}

// "Özel:" and the toolkit's colour-picker button; true when the colour changed.
bool custom_color(const char* id, std::array<float, 3>& color) {
    ImGui::AlignTextToFramePadding();
    label("Özel:", small_label_color);
    ImGui::SameLine();
    // NoInputs leaves just the colour square, which opens the picker when clicked. The picker
    // writes into `color` directly, so callers need the result only when a change has further
    // effects.
    return ImGui::ColorEdit3(id, color.data(), ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel);
}

void language_section(AppStateRes& state) {
    section_title("DİL / LANGUAGE / SPRACHE");
    static constexpr std::pair<const char*, const char*> languages[] = {{"Türkçe", "tr"}, {"English", "en"}, {"Deutsch", "de"}};
    // An empty setting counts as Turkish, so that button shows as chosen without anything being
    // stored. Being a copy, it also keeps the row consistent when a click changes the state
    // midway; the new choice shows in the next frame.
    const std::string current = state.language.empty() ? "tr" : state.language;
    bool first = true;
    for (const auto& [name, code] : languages) {
        flow(first, button_width(name, 0));
        first = false;
        if (accent_button(name, std::string("lang_") + code, current == code)) {
            // The stored code and the active translation are separate, so both have to be set
            // together.
            state.language = code;
            set_language(code);
        }
    }
}

void theme_section(AppStateRes& state) {
    gap(6);
    section_title("ARAYÜZ STILI");
    static constexpr const char* themes[] = {"Koyu", "Windows", "Açık", "Dracula", "Nord"};
    bool first = true;
    for (const char* name : themes) {
        flow(first, button_width(name, 0));
        first = false;
        // The name is button text and stored value at once, and the theme code compares its exact
        // bytes. "Koyu" matches none of the names there and so gets the dark default.
        if (accent_button(name, std::string("theme_") + name, state.ui_theme == name)) state.ui_theme = name;
    }
}

void operations_section(AppStateRes& state, MeshHandles& handles) {
    gap(8);
    section_title("İŞLEM SIRASI PANELİ (gelişmiş)");
    // Both buttons pass the wanted value instead of flipping the flag, so a click on the one
    // already chosen asks for the same state again.
    if (accent_button("KAPALI", "ops_off", !state.show_operations_panel)) choose_operations_panel(state, handles, false);
    tooltip("Varsayılan. Program her zaman nokta listesi sırasında üretilir; işlem ağacı devre dışı.");
    flow(false, button_width("AÇIK", 0));
    if (accent_button("AÇIK", "ops_on", state.show_operations_panel)) choose_operations_panel(state, handles, true);
    tooltip("Sol panelde İŞLEM SIRASI listesi görünür: ölçüm/rapor/mesafe adımları sıralanabilir, kapatılabilir, tolerans eklenebilir.");
    hint("Kapalıyken eski sabit sıra kullanılır; panelde yapılmış değişiklikler etkisizdir.");
}

void accent_section(AppStateRes& state) {
    gap(8);
    section_title("VURGU RENGİ (marka rengi)");
    bool first = true;
    for (const ColorPreset& preset : accent_presets()) {
        flow(first, button_width(preset.label, 56));
        first = false;
        const auto rgb = swatch_of(preset.color);
        // Weighted brightness on the 0 to 255 scale picks the label colour. An orange of 255, 180,
        // 0 gives about 182 and a dark label; a pure blue gives about 29 and a white one.
        const bool dark = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2] > 140.0f;
        // The prefix keeps the button's id apart from a preset with the same label in the model or
        // background rows.
        if (swatch(preset, std::string("accent_") + std::string(preset.label), {56, 22}, dark)) state.accent_color = preset.color;
    }
    custom_color("###accent_custom", state.accent_color);
}

void render_mode_section(AppStateRes& state, MeshHandles& handles) {
    gap(10);
    section_title("RENDER MODU");
    const auto names = render_mode_buttons();
    for (std::size_t i = 0; i < names.size(); ++i) {
        flow(i == 0, button_width(names[i], 0));
        // The button's position is itself the stored mode number, so reordering the names would
        // change what a saved number means.
        if (accent_button(names[i], "render_" + std::to_string(i), state.render_mode == i)) {
            choose_render_mode(state, handles, static_cast<std::uint8_t>(i));
        }
    }
}

void model_color_section(AppStateRes& state, MeshHandles& handles) {
    gap(10);
    section_title("MODEL RENGİ");
    bool first = true;
    for (const ColorPreset& preset : model_color_presets()) {
        flow(first, button_width(preset.label, 56));
        first = false;
        // The channels run from 0 to 1 here, so 1.5 is the middle of their sum: 0.8, 0.8, 0.2
        // gives 1.8 and a dark label, 0.2, 0.3, 0.6 gives 1.1 and a white one.
        const bool dark = preset.color[0] + preset.color[1] + preset.color[2] > 1.5f;
        if (swatch(preset, std::string("model_") + std::string(preset.label), {56, 22}, dark)) {
            state.model_color = preset.color;
            // The key is reset with every colour change made here, by swatch or by picker; a new
            // way to set the model colour needs the same pair of steps.
            handles.mesh_key_triangles = 0;
        }
    }
    // The picker edits a copy, since its starting colour may differ from the stored one. The state
    // is written only on a real change, so merely showing the window leaves it alone.
    std::array<float, 3> picked = model_picker_start(state.model_color);
    if (custom_color("###model_custom", picked)) {
        state.model_color = picked;
        handles.mesh_key_triangles = 0;
    }
}

void dxf_section(AppStateRes& state, os::Dialogs& dialogs) {
    gap(10);
    section_title("REFERANS ÇİZİM (DXF)");
    if (text_button("DXF yükle", "dxf_load")) load_dxf(state, dialogs);
    tooltip("2B teknik resim/profil (ASCII DXF): LINE, ARC, CIRCLE, LWPOLYLINE, POLYLINE, POINT. 3B görünümde turuncu çizgilerle gösterilir.");
    // Checked after the load button, so a drawing loaded by this very click gets its controls in
    // the same frame.
    if (!state.dxf_drawing) return;
    ImGui::SameLine();
    if (accent_button("Göster", "dxf_show", state.dxf_visible)) state.dxf_visible = !state.dxf_visible;
    ImGui::SameLine();
    if (text_button("Kaldır", "dxf_remove")) {
        state.dxf_drawing.reset();
        // The rows below describe and move the drawing, so the section ends as soon as it has been
        // dropped.
        return;
    }
    hint(dxf_info_text(state));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Kaydırma X/Y/Z:").c_str());
    // Pointers into the state let the three fields edit the offset in place; this order must match
    // the ids.
    float* axes[] = {&state.dxf_offset.x, &state.dxf_offset.y, &state.dxf_offset.z};
    const char* ids[] = {"###dxf_x", "###dxf_y", "###dxf_z"};
    for (int i = 0; i < 3; ++i) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(70.0f);
        // Equal limits of 0 and 0 mean no limit in ImGui. At a speed of 0.5 per pixel, dragging 10
        // pixels moves the drawing by 5 mm.
        ImGui::DragFloat(ids[i], axes[i], 0.5f, 0.0f, 0.0f, "%.1f mm");
    }
}

void on_off_row(const char* turkish_label, bool& flag, const char* id, const char* on_hover) {
    ImGui::AlignTextToFramePadding();
    hint(turkish_label);
    ImGui::SameLine();
    // Each button sets a fixed value, so clicking the chosen one changes nothing. The suffixes
    // keep the two ids distinct, such as "ground_on" and "ground_off".
    if (accent_button("AÇIK", std::string(id) + "_on", flag)) flag = true;
    tooltip(on_hover);
    ImGui::SameLine();
    if (accent_button("KAPALI", std::string(id) + "_off", !flag)) flag = false;
}

void base_section(AppStateRes& state) {
    section_title("3B GÖRÜNÜM TEMELİ");
    on_off_row("Zemin ızgarası ve gölge:", state.show_ground, "ground",
               "Parçanın altında XY ızgarası; ana ışığın gölgesi zemine düşer");
    on_off_row("Kenar çizgileri:", state.show_edges, "edges",
               "Yüz sınırlarında (B-rep yüz değişimi ya da 30°'den keskin kırık) koyu çizgi — CAD görünümü");
}

void background_section(AppStateRes& state) {
    gap(10);
    section_title("ZEMİN RENGİ");
    bool first = true;
    for (const ColorPreset& preset : background_presets()) {
        flow(first, button_width(preset.label, 72));
        first = false;
        // The first channel alone decides the label: 0.30 gives dark text, 0.20 gives white.
        if (swatch(preset, std::string("bg_") + std::string(preset.label), {72, 22}, preset.color[0] > 0.28f)) {
            state.bg_color = preset.color;
        }
    }
    custom_color("###bg_custom", state.bg_color);
}

void toolpath_section(AppStateRes& state, MeshHandles& handles) {
    gap(10);
    section_title("TAKIM YOLU");
    ImGui::AlignTextToFramePadding();
    label("Renk:", small_label_color);
    ImGui::SameLine();
    if (ImGui::ColorEdit3("###toolpath_color", state.toolpath_color.data(),
                          ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel)) {
        // The largest 64-bit value is a count no real point list reaches, so the key cannot match
        // one by chance, as 0 could for an empty list.
        handles.points_key_count = ~std::uint64_t{0};
    }
    ImGui::SameLine();
    label("Kalınlık:", small_label_color);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(90.0f);
    // AlwaysClamp holds typed values to the 0.05 to 3.0 mm range too; without it the limits would
    // apply only to dragging.
    if (ImGui::DragFloat("###toolpath_width", &state.toolpath_width, 0.02f, 0.05f, 3.0f, "%.2f mm",
                         ImGuiSliderFlags_AlwaysClamp)) {
        handles.points_key_count = ~std::uint64_t{0};
    }
    ImGui::AlignTextToFramePadding();
    label("Görünüm:", small_label_color);
    ImGui::SameLine();
    if (accent_button("Sade", "toolpath_plain", !state.toolpath_detailed)) choose_toolpath_style(state, handles, false);
    tooltip("Tek renk ince çizgi, mavi temas küreleri, beyaz prob");
    ImGui::SameLine();
    if (accent_button("Ayrıntılı", "toolpath_detailed", state.toolpath_detailed)) choose_toolpath_style(state, handles, true);
    tooltip("Hareket türüne göre renk, kesikli yaklaşma, yön okları, sensör renkleri");
    if (state.toolpath_detailed) label("Renk: hızlı geçiş · yeşil yaklaşma · mavi ölçüm", IM_COL32(120, 130, 150, 255));
}

void grid_count_field(const char* turkish, const char* id, std::uint64_t& stored) {
    label(turkish, small_label_color);
    ImGui::SameLine();
    // ImGui edits an int while the state holds an unsigned 64-bit count, so the field works on a
    // converted copy and writes back only on a change.
    int shown = grid_count_shown(stored);
    ImGui::SetNextItemWidth(80.0f);
    if (ImGui::DragInt(id, &shown, 0.1f, 2, 20, "%d", ImGuiSliderFlags_AlwaysClamp)) {
        // Clamping before the cast keeps a negative number from turning into a huge unsigned one:
        // -1 would become 2.
        stored = static_cast<std::uint64_t>(std::clamp(shown, 2, 20));
    }
}

void grid_section(AppStateRes& state) {
    gap(10);
    section_title("GRİD BOYUTU (GRİD modu)");
    ImGui::AlignTextToFramePadding();
    grid_count_field("N:", "###grid_n", state.grid_columns);
    ImGui::SameLine();
    grid_count_field("M:", "###grid_m", state.grid_rows);
}

void small_arrow(const char* text, const char* id, bool enabled, const char* hover, bool& clicked) {
    ImGui::PushStyleColor(ImGuiCol_Button, inactive_widget_color());
    ImGui::PushStyleColor(ImGuiCol_Text, text_color());
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    if (!enabled) ImGui::BeginDisabled();
    // A disabled button never reports a click, so callers can rely on `clicked` being false at the
    // ends of the list.
    clicked = text_button(text, id, {26, 24});
    if (enabled) tooltip(hover);
    if (!enabled) ImGui::EndDisabled();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
}

void toolbar_section(AppStateRes& state) {
    gap(8);
    section_title("ARAÇ ÇUBUĞU");
    hint("İşaret = görünür. ^ / v ile sırala. Ayarlar düğmesi gizlenemez.");
    // This has to come before the size is taken and the loop starts, as both depend on the
    // finished list.
    ensure_toolbar_layout(state);
    const std::size_t n = state.toolbar_layout.size();
    // A move is only noted during the loop and done after it. Swapping at once would change
    // entries the loop still refers to and could draw one tool twice in the frame.
    std::optional<std::pair<std::size_t, std::size_t>> swap;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& [id, visible] = state.toolbar_layout[i];
        const bool locked = id == "view_settings";
        // Ids are built from the row's position, which is unique even if labels repeat.
        const std::string key = "tb_" + std::to_string(i);
        if (locked) ImGui::BeginDisabled();
        const bool toggled = accent_button(visible ? "AÇIK" : "GİZLİ", key + "_vis", visible, {60, 24});
        if (locked) {
            ImGui::EndDisabled();
            tooltip("Ayarlar düğmesi gizlenemez");
        } else {
            tooltip(visible ? "Görünür — gizlemek için tıkla" : "Gizli — göstermek için tıkla");
        }
        if (toggled) toggle_toolbar_entry(state, i);
        ImGui::SameLine();
        const ToolbarTool* tool = toolbar_tool(id);
        ImGui::AlignTextToFramePadding();
        // An id that the tool table doesn't know is shown as it stands, so its row can still be
        // moved or hidden.
        label(tool ? tool->label : std::string_view(id), text_color());
        const float right = ImGui::GetWindowContentRegionMax().x - 14.0f;
        // Places the two 26-wide arrows against the right edge with 14 to spare. With a content
        // edge of 320 and a spacing of 8 they start at 320 - 14 - 52 - 8 = 246.
        ImGui::SameLine(std::max(ImGui::GetCursorPosX(), right - 26.0f * 2 - ImGui::GetStyle().ItemSpacing.x));
        bool up = false, down = false;
        // The first row has no active up arrow and the last no active down arrow, so neither `i -
        // 1` nor `i + 1` can leave the list.
        small_arrow("^", (key + "_up").c_str(), i > 0, "Yukarı", up);
        ImGui::SameLine();
        small_arrow("v", (key + "_down").c_str(), i + 1 < n, "Aşağı", down);
        if (up) swap = {i, i - 1};
        if (down) swap = {i, i + 1};
    }
    if (swap) swap_toolbar_entries(state, swap->first, swap->second);
    if (text_button("Varsayılana dön", "tb_default")) state.toolbar_layout = default_toolbar_layout();
}

} // namespace

void draw_settings_window(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs, float free_top) {
    if (!state.show_settings_window) return;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const float top = constrained_window_top(free_top, screen.y);
    // The size is only a starting value; later frames keep what the user has dragged it to.
    ImGui::SetNextWindowSize({340, 540}, ImGuiCond_FirstUseEver);
    // The height limit is the room below `top`, but not under the 300 minimum: a screen 800 high
    // with top at 100 allows 700, one 350 high still allows 300.
    ImGui::SetNextWindowSizeConstraints({300, 300}, {screen.x, std::max(300.0f, screen.y - top)});
    bool open = true;
    bool close_clicked = false;
    if (ImGui::Begin(ui_text("🎨 Görüntü Ayarları").c_str(), &open, ImGuiWindowFlags_NoSavedSettings)) {
        keep_window_inside_screen(free_top);
        close_clicked = window_close_button();
        const float max_height = std::max(200.0f, screen.y - top - 140.0f);
        // The sections scroll in a child, so the part above it stays in place. BeginChild needs
        // its EndChild whatever it returns.
        ImGui::BeginChild("###settings_scroll", {0, std::min(max_height, ImGui::GetContentRegionAvail().y)});
        language_section(state);
        theme_section(state);
        operations_section(state, handles);
        accent_section(state);
        render_mode_section(state, handles);
        model_color_section(state, handles);
        dxf_section(state, dialogs);
        base_section(state);
        background_section(state);
        toolpath_section(state, handles);
        grid_section(state);
        toolbar_section(state);
        ImGui::EndChild();
    }
    // ImGui requires End after each Begin, even when the window is collapsed and its contents were
    // skipped.
    ImGui::End();
    // Either close control hides the window: the title bar clears `open`, the drawn button sets
    // `close_clicked`.
    state.show_settings_window = close_clicked ? false : open;
}
