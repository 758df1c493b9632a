#include "ui/code/code_window.h"

#include "app/app_state.h"
#include "codegen/code_panel_texts.h"
#include "codegen/plan_digest.h"
#include "platform/gui/gui_context.h"
#include "platform/gui/gui_text.h"
#include "platform/gui/item_log.h"
#include "results/setup_sheet.h"
#include "sim/cycle_estimate.h"
#include "sim/simulation.h"
#include "ui/code/code_widgets.h"
#include "ui/code/code_window_actions.h"
#include "ui/code/parameters_panel.h"
#include "ui/shell/message_surfaces.h"
#include "ui/shell/widgets.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr ImU32 green = IM_COL32(95, 191, 122, 255);
constexpr ImU32 orange = IM_COL32(235, 160, 50, 255);
constexpr ImU32 red = IM_COL32(224, 90, 78, 255);
constexpr double check_period_seconds = 0.5;
constexpr float code_text_size = 12.5f;

// --- Action bar parts

// The action bar wraps: an item that would run into the close button (first row) or past the
// window's right edge starts a new row, so every button stays on screen in every language.
struct ActionBar {
    float first_row_top = 0.0f;    // screen
    float first_row_right = 0.0f;  // screen: where the close button begins, less a gap
    float close_bottom = 0.0f;     // screen

    // Before an item `width` wide that follows the previous one.
    void next(float width) const {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // A text beside the buttons sits lower than they do (aligned to their label): still the first row.
        const bool first_row = ImGui::GetItemRectMin().y < close_bottom;
        const float right = first_row ? first_row_right : ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        if (ImGui::GetItemRectMax().x + spacing + width <= right) ImGui::SameLine();
    }
    // After the last item: what follows starts below the close button too.
    void finish() const {
        const float below = close_bottom + ImGui::GetStyle().ItemSpacing.y;
        const ImVec2 cursor = ImGui::GetCursorScreenPos();
        if (cursor.y < below) ImGui::Dummy({0.0f, std::max(0.0f, below - cursor.y - ImGui::GetStyle().ItemSpacing.y)});
    }
};

float text_width(std::string_view turkish, gui::FontFace face, float size) {
    ShellFont font(face, size);
    return ImGui::CalcTextSize(ui_text(turkish).c_str()).x;
}

float button_width(std::string_view turkish, gui::FontFace face = gui::FontFace::Proportional, float size = 0.0f) {
    const float text = size > 0.0f ? text_width(turkish, face, size) : ImGui::CalcTextSize(ui_text(turkish).c_str()).x;
    return text + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void copy_button(AppStateRes& state) {
    if (filled_button("Panoya Kopyala", "code_copy", accent_fill({0.0f, 0.0f}, 13.0f))) {
        ImGui::SetClipboardText(copy_shown_code(state).c_str());
    }
}

bool plain_button(const char* turkish, const char* id, const char* turkish_hover = nullptr) {
    const bool clicked = ImGui::Button(ui_label(turkish, id).c_str());
    gui::note_item(id);
    gui::note_item(ui_text(turkish));
    if (turkish_hover) hover_text(turkish_hover);
    return clicked;
}

void manual_edit_state(AppStateRes& state, const ActionBar& bar) {
    if (has_unsaved_edit(state)) {
        bar.next(button_width("💾 Düzenlemeyi Kaydet", gui::FontFace::Bold, 13.0f));
        if (filled_button("💾 Düzenlemeyi Kaydet", "code_save_edit", accent_fill({0.0f, 0.0f}, 13.0f),
                          "Elle yaptığınız değişikliği kaydeder; simülasyon ve .nc/.mpf dosyası bu metni kullanır.")) {
            save_manual_edit(state);
        }
        bar.next(text_width("kaydedilmemiş değişiklik", gui::FontFace::Proportional, 12.5f));
        colored_label("kaydedilmemiş değişiklik", 12.5f, orange);
        return;
    }
    if (!state.saved_code) return;
    const bool current = throttled_check("saved_edit_cur", check_period_seconds, [&] {
        return std::uint64_t{state.saved_code_digest && *state.saved_code_digest == plan_digest(state)};
    }) == 1;
    const char* label = current ? "kayıtlı düzenleme — simülasyon bunu kullanır"
                                : "kayıtlı düzenleme KORUNDU — kaynak plan değişti, metin eski plana ait";
    bar.next(text_width(label, gui::FontFace::Proportional, 12.5f));
    colored_label(label, 12.5f, current ? green : orange);
}

void generated_code_state(const AppStateRes& state, const ActionBar& bar) {
    // The program on screen, a saved edit included, against the current plan.
    const std::uint64_t current = throttled_check("gen_cur", check_period_seconds, [&] {
        switch (shown_program_currency(state, plan_digest(state))) {
        case ShownProgramCurrency::Current: return std::uint64_t{1};
        case ShownProgramCurrency::Stale: return std::uint64_t{0};
        case ShownProgramCurrency::Unknown: break;
        }
        return std::uint64_t{2};
    });
    if (current == 2) return;
    if (current == 1) {
        bar.next(text_width("NC güncel", gui::FontFace::Proportional, 12.5f));
        colored_label("NC güncel", 12.5f, green);
        return;
    }
    const char* stale = "⚠ NC güncelliğini yitirdi — girdi değişti; Kodu Yeniden Üret";
    bar.next(text_width(stale, gui::FontFace::Bold, 12.5f));
    colored_label(stale, 12.5f, red, true);
}

// The estimate, computed at most twice a second; its fields live in the GUI memory beside the time.
std::optional<CycleEstimate> throttled_cycle_estimate(const AppStateRes& state) {
    gui::GuiContext* context = gui::current_context();
    const auto key = [](std::uint32_t position) { return gui::MemoryKey{"velmorandix_throttle.cycle_est", 0, position}; };
    std::optional<CycleEstimate> estimate;
    const std::uint64_t present = throttled_check("cycle_est", check_period_seconds, [&] {
        estimate = estimate_cycle_time(state);
        if (context && estimate) {
            context->memory().set(key(2), estimate->touch_count);
            context->memory().set(key(3), estimate->rotation_count);
            context->memory().set(key(4), estimate->rapid_mm);
            context->memory().set(key(5), estimate->probe_mm);
            context->memory().set(key(6), estimate->total_s);
        }
        return std::uint64_t{estimate.has_value()};
    });
    if (present == 0) return std::nullopt;
    if (estimate || !context) return estimate;
    const gui::GuiMemory& memory = context->memory();
    CycleEstimate stored;
    stored.touch_count = memory.get<std::uint64_t>(key(2)).value_or(0);
    stored.rotation_count = memory.get<std::uint64_t>(key(3)).value_or(0);
    stored.rapid_mm = memory.get<float>(key(4)).value_or(0.0f);
    stored.probe_mm = memory.get<float>(key(5)).value_or(0.0f);
    stored.total_s = memory.get<float>(key(6)).value_or(0.0f);
    return stored;
}

void cycle_estimate(const AppStateRes& state, const ActionBar& bar) {
    const std::optional<CycleEstimate> estimate = throttled_cycle_estimate(state);
    if (!estimate) return;
    const CycleLabel label = cycle_estimate_label(*estimate);
    {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        bar.next(ImGui::CalcTextSize(gui::gui_text(label.label).c_str()).x);
        ImGui::PushStyleColor(ImGuiCol_Text, weak_text_color());
        ImGui::TextUnformatted(gui::gui_text(label.label).c_str());
        ImGui::PopStyleColor();
    }
    gui::note_item("code_cycle_estimate");
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", gui::gui_text(label.hover).c_str());
}

// At the right end of the action bar's first row; the cursor is left at the row's start.
ActionBar close_button(AppStateRes& state) {
    const ImVec2 size{100.0f, 30.0f};
    const ImVec2 start = ImGui::GetCursorPos();
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SetCursorPosX(std::max(start.x, right - size.x));
    if (filled_button("× Kapat", "code_close", {{160, 45, 45, 255}, {250, 240, 240, 255}, size, 13.0f}, "Pencereyi kapat")) {
        state.code_window_open = false;
    }
    const ActionBar bar{ImGui::GetItemRectMin().y, ImGui::GetItemRectMin().x - ImGui::GetStyle().ItemSpacing.x,
                        ImGui::GetItemRectMax().y};
    ImGui::SetCursorPos(start);
    return bar;
}

// --- Code view

// Read-only lines with the step's lines on a warm band; only the rows in view are drawn.
void highlighted_code(const std::string& text, LineRange lines) {
    const auto [start, end] = highlight_byte_range(text, lines);
    ShellFont font(gui::FontFace::Mono, code_text_size);
    const float row = ImGui::GetTextLineHeight();
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') starts.push_back(i + 1);
    }
    // The warm band of premultiplied (120, 84, 26, 60): with straight alpha the same colour is added
    // at alpha 120 (the ground then dims a little more).
    const ImU32 band = IM_COL32(255, 179, 55, 120);
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(215, 220, 232, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0.0f, 0.0f});
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(starts.size()), row);
    while (clipper.Step()) {
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
            const std::size_t from = starts[static_cast<std::size_t>(i)];
            const std::size_t to = static_cast<std::size_t>(i) + 1 < starts.size() ? starts[i + 1] : text.size();
            if (from >= start && from < end) {
                const ImVec2 p = ImGui::GetCursorScreenPos();
                // Whole pixels, so that neighbouring rows meet without a seam.
                ImGui::GetWindowDrawList()->AddRectFilled({p.x, std::floor(p.y)},
                                                          {p.x + ImGui::GetContentRegionAvail().x, std::floor(p.y + row)}, band);
            }
            std::string line = text.substr(from, to - from);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            ImGui::TextUnformatted(line.empty() ? " " : line.c_str());
        }
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

// The editor, as large as its text so the surrounding area does the scrolling; a selection dragged
// past the area's edge scrolls it toward the pointer.
void code_editor(std::string& text) {
    ShellFont font(gui::FontFace::Mono, code_text_size);
    const ImVec2 pad = ImGui::GetStyle().FramePadding;
    const ImVec2 text_size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 room = ImGui::GetContentRegionAvail();
    const ImVec2 size{std::max(room.x, text_size.x + 2 * pad.x + 24.0f),
                      std::max(room.y, text_size.y + 2 * pad.y + ImGui::GetTextLineHeight())};
    ImGui::InputTextMultiline("###code_editor", &text, size, ImGuiInputTextFlags_AllowTabInput);
    gui::note_item("code_editor");
    if (!ImGui::IsItemActive() || !ImGui::IsMouseDragging(ImGuiMouseButton_Left) || !ImGui::IsMousePosValid()) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImVec2 lo = ImGui::GetWindowPos();
    const ImVec2 hi{lo.x + ImGui::GetWindowWidth(), lo.y + ImGui::GetWindowHeight()};
    const ScrollDelta d = drag_scroll_delta(mouse.x, mouse.y, lo.x, lo.y, hi.x, hi.y, ImGui::GetIO().DeltaTime);
    if (d.x != 0.0f) ImGui::SetScrollX(ImGui::GetScrollX() - d.x);
    if (d.y != 0.0f) ImGui::SetScrollY(ImGui::GetScrollY() - d.y);
}

// When the simulation moves to another step, the view scrolls its first line into sight.
void follow_highlight(std::optional<LineRange> highlight) {
    gui::GuiContext* context = gui::current_context();
    if (!context) return;
    const gui::MemoryKey shown_key{"velmorandix.code_highlight_first", 0, 0};
    const std::uint64_t first = highlight ? highlight->first + 1 : 0;  // 0: none
    if (context->memory().get<std::uint64_t>(shown_key).value_or(0) == first) return;
    context->memory().set(shown_key, first);
    if (!highlight) return;
    const float row = ImGui::GetTextLineHeight();
    const float top = row * static_cast<float>(highlight->first);
    if (top < ImGui::GetScrollY() || top + row > ImGui::GetScrollY() + ImGui::GetWindowHeight()) {
        ImGui::SetScrollY(std::max(top - 2.0f * row, 0.0f));
    }
}

void code_view(AppStateRes& state, std::optional<LineRange> highlight, float body_height) {
    if (!state.shown_code) return;
    // The highlight's light text wants a dark ground, whatever the theme.
    if (highlight) ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(30, 33, 42, 255));
    if (ImGui::BeginChild("###code_view", {0.0f, body_height}, false, ImGuiWindowFlags_HorizontalScrollbar)) {
        if (highlight) {
            {
                ShellFont font(gui::FontFace::Mono, code_text_size);
                follow_highlight(highlight);
            }
            highlighted_code(*state.shown_code, *highlight);
        } else {
            follow_highlight(std::nullopt);
            code_editor(*state.shown_code);
        }
    }
    ImGui::EndChild();
    if (highlight) ImGui::PopStyleColor();
}

} // namespace

void code_window(AppStateRes& state, os::Dialogs& dialogs) {
    const ProgramFileType& type = program_file_type(state.active_machine_record());
    const ActionBar bar = close_button(state);
    copy_button(state);
    bar.next(button_width("📝 Kurulum föyü (PDF)"));
    if (plain_button("📝 Kurulum föyü (PDF)", "code_setup_sheet",
                     "Makine/prob, sıfır noktaları, dal sırası, çevrim tahmini, uyarılar ve çalıştırma öncesi kontrol listesi")) {
        export_setup_sheet(state, dialogs, setup_sheet_extras(state));
    }
    bar.next(button_width(type.save_button));
    if (plain_button(std::string(type.save_button).c_str(), "code_save_file")) save_program_file(state, dialogs);
    bar.next(button_width("Orijinale Dön"));
    if (plain_button("Orijinale Dön", "code_restore")) restore_original(state);
    manual_edit_state(state, bar);
    generated_code_state(state, bar);
    cycle_estimate(state, bar);
    bar.finish();
}

void code_panel(AppStateRes& state, const Simulation* sim, os::Dialogs& dialogs) {
    code_window(state, dialogs);
    ImGui::Separator();
    const float body_height = ImGui::GetContentRegionAvail().y;
    const ParameterRequests requests = parameters_column(state, body_height);
    ImGui::SameLine();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({p.x, p.y}, {p.x, p.y + body_height}, ImGui::GetColorU32(ImGuiCol_Separator));
    ImGui::SetCursorScreenPos({p.x + ImGui::GetStyle().ItemSpacing.x, p.y});
    const std::optional<LineRange> highlight =
        sim ? code_highlight_range(state.generated_program ? &*state.generated_program : nullptr, *sim) : std::nullopt;
    code_view(state, highlight, body_height);
    if (requests.changed) state.params_changed = true;
    if (requests.regenerate) (void)regenerate_program(state);
}

void draw_code_window(AppStateRes& state, const Simulation* sim, os::Dialogs& dialogs, const ViewportRect& free_area) {
    if (!state.code_window_open || !state.generated_code) return;
    if (!state.shown_code) state.shown_code = state.saved_code ? state.saved_code : state.generated_code;
    const std::string title =
        ui_text(program_file_type(state.active_machine_record()).window_title) + "###velmorandix_code_window";
    ImGui::SetNextWindowPos({free_area.left + 16.0f, free_area.top + 12.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({960.0f, 560.0f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints({620.0f, 340.0f}, {1400.0f, 900.0f});
    bool open = true;
    if (ImGui::Begin(title.c_str(), &open, ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse)) {
        keep_window_inside_screen(free_area.top);
        code_panel(state, sim, dialogs);
    }
    ImGui::End();
    if (!open) state.code_window_open = false;
}
