/*
 * Carries out the actions of the results window on the application state and prepares its notes
 * and size rows. The scan functions raise cloud_revision whenever the held cloud or its visibility
 * changes and leave it alone when nothing did, so a reader can compare revisions. The tolerance
 * setters store raw values, and the getters put in the defaults on reading.
 */
#include "results/results_window_rules.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "basics/number_text.h"
#include "pointcloud/point_cloud.h"
#include "results/result_tables.h"

#include <fmt/format.h>

bool load_scan_file(AppStateRes& state, const std::filesystem::path& path) {
    if (!state.mesh) return false;
    // The distances are computed against the mesh, which is why a missing model returns earlier.
    // The held scan is untouched until this has succeeded.
    Result<PointCloud> cloud = load_point_cloud(path, *state.mesh);
    if (!cloud) {
        log_message(state, fmt::format("PLY okunamadı: {}", cloud.error()), LogLevel::Error);
        return false;
    }
    // The message has to be built before the cloud is moved into the state, as it reads the cloud.
    const std::string message = point_cloud_loaded_message(*cloud);
    state.point_cloud = std::move(*cloud);
    state.cloud_visible = true;
    state.cloud_revision += 1;
    log_message(state, message, LogLevel::Success);
    return true;
}

void remove_scan(AppStateRes& state) {
    if (!state.point_cloud) return;
    state.point_cloud.reset();
    state.cloud_revision += 1;
}

void show_scan(AppStateRes& state, bool visible) {
    if (state.cloud_visible == visible) return;
    state.cloud_visible = visible;
    state.cloud_revision += 1;
}

float shown_result_tolerance(const AppStateRes& state) { return general_band(state).tolerance; }

float shown_warn_percent(const AppStateRes& state) {
    return state.result_warn_fraction > 0.0f ? 100.0f * state.result_warn_fraction : 100.0f * default_warn_fraction;
}

// Stored unchecked: a 0 is kept in the state, and shown_result_tolerance then answers 0.05.
void set_result_tolerance(AppStateRes& state, float tolerance_mm) { state.result_tolerance = tolerance_mm; }

// The inverse of shown_warn_percent: 80 is stored as 0.8 and shown as 80 again, while 0 is stored
// as 0 and shown as 70.
void set_warn_percent(AppStateRes& state, float percent) { state.result_warn_fraction = percent / 100.0f; }

std::vector<ResultNote> result_notes(const PointStatusCounts& counts) {
    std::vector<ResultNote> notes;
    // A count of zero adds no note, so a run without framed or outdated points gives an empty
    // list.
    if (counts.plan_changed > 0) {
        notes.push_back({fmt::format("⚠ Plan bu ölçümden sonra değişti: {} noktanın numarası artık başka bir noktayı "
                                     "gösterebilir, değerlendirilmedi. KOD ÜRET'ten sonra programı yeniden çalıştırın.",
                                     counts.plan_changed),
                         true});
    }
    if (counts.framed_evaluated > 0) {
        notes.push_back({fmt::format("{} çerçeveli nokta: yerel sonuç, kodun çalışma düzlemiyle dünyaya çevrildi.",
                                     counts.framed_evaluated),
                         false});
    }
    if (counts.framed_unevaluated > 0) {
        notes.push_back({fmt::format("{} çerçeveli nokta değerlendirilemedi: sonuç dosyası program güncel değilken "
                                     "yüklendi ya da                      çalışma düzlemi sonradan değişti. KOD "
                                     "ÜRET'ten sonra dosyayı yeniden yükleyin.",
                                     counts.framed_unevaluated),
                         true});
    }
    return notes;
}

std::vector<MeasuredSizeRow> measured_size_rows(const MeasurementRun& run, GeneralBand band) {
    std::vector<MeasuredSizeRow> rows;
    for (const MeasuredDiameter& d : run.diameters) {
        rows.push_back({"Çap", fmt::format("{}", d.n), fixed_text(d.nominal, 4), fixed_text(d.measured, 4),
                        signed_fixed_text(d.deviation, 4), classify_deviation(d.deviation, band)});
    }
    for (const MeasuredDistance& d : run.distances) {
        // A reported distance comes without a nominal, so there is nothing to judge and the status
        // stays unknown.
        rows.push_back({"Mesafe", fmt::format("{}", d.n), std::string(dash_cell), fixed_text(d.value, 4),
                        std::string(dash_cell), ResultStatus::Unknown});
    }
    return rows;
}
