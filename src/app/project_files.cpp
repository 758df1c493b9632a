#include "app/message_log.h"
#include "app/project_files.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/derived_data.h"
#include "app/read_file.h"
#include "app/snapshots.h"
#include "i18n/translate.h"
#include "platform/os/dialogs.h"
#include "project/project_json.h"

#include <fmt/format.h>

Result<void> write_project_json(const std::filesystem::path& path, const AppStateRes& state) {
    const Result<std::string> text = serialize_project_pretty(capture_snapshot(state));
    if (!text) return fail(fmt::format("Proje serileştirilemedi: {}", text.error()));
    if (const std::error_code error = write_file_atomic(path, *text)) {
        return fail(fmt::format("Yazılamadı: {}", error.message()));
    }
    return {};
}

std::string suggested_project_file_name(const std::string& model_name) {
    if (model_name.empty()) return "olcum.vxproj";
    const std::size_t dot = model_name.rfind('.');
    return (dot == std::string::npos ? model_name : model_name.substr(0, dot)) + ".vxproj";
}

void save_project(AppStateRes& state, os::Dialogs& dialogs) {
    const auto path = dialogs.save_file(os::SaveRequest{suggested_project_file_name(state.model_name),
                                                        {{tr("Velmor Andix Projesi"), {"vxproj"}}}, std::nullopt});
    if (!path) return;
    if (const Result<void> written = write_project_json(*path, state); !written) {
        log_message(state, fmt::format("✗ Proje kaydedilemedi: {}", written.error()), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Proje kaydedildi: {}", path->string()), LogLevel::Success);
    state.project_path = *path;
    (void)refresh_and_mark_saved(state);
}

void save_project_to_known_path(AppStateRes& state) {
    if (!state.project_path) return;
    const std::filesystem::path path = *state.project_path;
    if (const Result<void> written = write_project_json(path, state); !written) {
        log_message(state, fmt::format("✗ Kaydedilemedi: {}", written.error()), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Kaydedildi: {}", path.string()), LogLevel::Success);
    (void)refresh_and_mark_saved(state);
}

Result<SavedProject> read_project_json(const std::filesystem::path& path) {
    const Result<std::string> bytes = read_whole_file(path, read_limit::project);
    if (!bytes) return fail(fmt::format("Okunamadı: {}", bytes.error()));
    return parse_project_json(*bytes);
}
