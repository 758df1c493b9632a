/*
 * Draws the import and clear buttons and carries out a click within the same frame. Both paths
 * meet in one flag, `changed`, so the point markers are rebuilt only when the import reports a
 * change or the results were cleared.
 */
#include "ui/plan/results_import_row.h"

#include "app/app_state.h"
#include "codegen/plan_digest.h"
#include "i18n/translate.h"
#include "plan_ops/results_import.h"
#include "platform/gui/item_log.h"
#include "platform/os/dialogs.h"
#include "render_mesh/mesh_handles.h"
#include "ui/shell/widgets.h"

void results_import_row(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    bool changed = false;
    if (ImGui::Button(ui_label("📂 Sonuç dosyası yükle", "results_import").c_str())) {
        const std::vector<os::FileFilter> filters{{tr("Rapor"), {"txt", "dat", "prn", "a", "log", "*"}}};
        // A dialog closed without a choice gives no path, and `changed` stays false.
        if (const auto path = dialogs.pick_file(filters, ui_text("Makine raporunu aç"))) {
            changed = import_results_file(state, *path, plan_digest(state), dialogs);
        }
    }
    gui::note_item("results_import");
    hover_text("Tezgâhtan gelen rapor metnini (DPRNT/WRITE/FN 16 çıktısı) içe al — tolerans işlemleri buna göre "
               "değerlendirilir.");
    // Asked after the import, so results it has just set get their clear button in this frame.
    if (state.current_results) {
        ImGui::SameLine();
        if (ImGui::Button(ui_label("Sonuçları temizle", "results_clear").c_str())) {
            clear_results(state);
            changed = true;
        }
        gui::note_item("results_clear");
    }
    // The point markers take their colours from the statuses: rebuild them.
    if (changed) handles.points_key_count = ~std::uint64_t{0};
}
