/*
 * Shows a centred modal popup for as long as the state holds a model being opened, and does
 * nothing otherwise. Each call reads the job's elapsed time and limit afresh and turns them into a
 * sentence and a progress bar. Once the limit is reached, a question and a second button appear.
 * Button clicks are only noted while the popup is being built, and act on the state after it has
 * been closed off.
 */
#include "ui/shell/model_opening_window.h"

#include "app/app_state.h"
#include "platform/gui/item_log.h"
#include "render_mesh/mesh_handles.h"
#include "ui/measure/dialog_widgets.h"
#include "ui/shell/file_commands.h"
#include "ui/shell/widgets.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

void draw_model_opening_window(AppStateRes& state, MeshHandles& handles) {
    const std::string title = ui_label("Model yükleniyor", "model_opening");
    if (!state.model_opening) return;
    // Opened once and then left open. ImGui derives the popup's identity from this title and the
    // current ID stack, so it must be opened at the same level as BeginPopupModal below.
    if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Set on every frame, so the window stays centred when the extra row makes it larger.
    ImGui::SetNextWindowPos({screen.x * 0.5f, screen.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    // EndPopup may be called only when this returned true, so leaving directly is right.
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr, flags)) return;
    const ModelLoadJob& job = *state.model_opening->job;
    {
        ShellFont font(gui::FontFace::Proportional, 12.5f);
        // The file name as it stands: names are never translated.
        ImGui::TextUnformatted(job.model_path().filename().string().c_str());
        // At least one second, which keeps the division for the bar away from zero.
        const double limit = std::max(job.time_limit_s(), 1.0);
        ImGui::TextUnformatted(
            ui_text(fmt::format("{} sn geçti; en çok {} sn beklenir.", static_cast<long long>(job.elapsed_s()),
                                static_cast<long long>(limit)))
                .c_str());
        // 30 s of a 120 s limit fills a quarter; past the limit the bar stays full. The empty
        // overlay text replaces the percentage ImGui would print.
        ImGui::ProgressBar(static_cast<float>(std::clamp(job.elapsed_s() / limit, 0.0, 1.0)), {320, 0}, "");
        if (job.is_at_time_limit()) {
            // The file may still be read: only the user decides that it has taken too long.
            const std::string question =
                ui_text("Süre sınırı doldu; dosya hâlâ okunuyor olabilir. Beklemeye devam edilsin mi?");
            ImGui::TextUnformatted(question.c_str());
            gui::note_item(question);
        }
    }
    ImGui::Dummy({0, 6});
    bool keep_waiting = false;
    if (job.is_at_time_limit()) {
        keep_waiting = text_button("Beklemeye devam et", "model_opening_keep_waiting", {0, 30});
        ImGui::SameLine();
    }
    const bool cancel = text_button("İptal", "model_opening_cancel", {90, 30});
    ImGui::EndPopup();
    // The state changes come after the last use of `job`, so that reference need not survive them.
    if (keep_waiting) keep_waiting_for_model_opening(state);
    if (cancel) cancel_model_opening(state, handles);
}
