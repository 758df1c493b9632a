#include "ui/shell/file_commands.h"

#include "app/app_state.h"
#include "app/derived_data.h"
#include "app/message_log.h"
#include "app/new_points.h"
#include "app/project_files.h"
#include "app/project_state.h"
#include "app/snapshots.h"
#include "loader/load_model.h"
#include "platform/os/dialogs.h"
#include "platform/os/process.h"
#include "project/tolerance_limits.h"
#include "render_mesh/mesh_handles.h"
#include "ui/viewport/home_view.h"

#include <fmt/format.h>

#include <cmath>

namespace {

void put_model_in_place(AppStateRes& state, LoadedMesh mesh) {
    state.mesh = std::move(mesh);
    state.model_load_count += 1;
    frame_camera_on_model(state);
}

std::string display_file_name(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.empty() || !os::is_valid_utf8(name) ? std::string("?") : name;
}

// The file's alarm limits lay outside what the branch settings can set; the program now stops at
// the held limits, so the user is told which branches changed.
void log_held_tolerance_limits(AppStateRes& state, const std::vector<std::size_t>& branches) {
    std::string names;
    for (std::size_t i : branches) {
        const PointGroup& g = state.groups[i];
        const std::string name = g.name.empty() ? fmt::format("#{}", g.id) : g.name;
        names += fmt::format("{}{} ({:.3f} / {:.3f})", names.empty() ? "" : ", ", name, g.tol_lower, g.tol_upper);
    }
    log_message(state,
                fmt::format("⚠ Tolerans alarmı sınırları izin verilen aralığa çekildi (alt −10…0, üst 0…10 mm): {}",
                            names),
                LogLevel::Warning);
}

} // namespace

void frame_camera_on_model(AppStateRes& state) {
    if (!state.mesh) return;
    state.camera_distance = model_view_distance(state);
    state.camera_yaw = -45.0f;
    state.camera_pitch = 22.0f;
}

void open_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    const auto path = dialogs.pick_file({{"CAD", {"stl", "step", "stp", "iges", "igs"}}, {"Tümü", {"*"}}});
    if (!path) return;
    Result<LoadedMesh> loaded = load_model(*path);
    if (!loaded) {
        log_message(state, "✗ " + loaded.error(), LogLevel::Error);
        return;
    }
    const bool had_points = !state.points.empty();
    clear_project_state(state);
    if (had_points) log_message(state, "Yeni model açıldı — önceki noktalar temizlendi.", LogLevel::Warning);
    state.model_path = *path;
    state.model_digest = compute_model_digest(*path);
    state.model_name = display_file_name(*path);
    const std::size_t triangles = loaded->triangles.size();
    put_model_in_place(state, std::move(*loaded));
    handles.invalidate_model_and_points();
    log_message(state, fmt::format("{} — {} üçgen.", state.model_name, triangles), LogLevel::Success);
}

void open_project_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    const auto path = dialogs.pick_file({{"Velmor Andix Projesi", {"vxproj", "dorvak"}}});
    if (!path) return;
    Result<SavedProject> project = read_project_json(*path);
    if (!project) {
        log_message(state, fmt::format("✗ Proje açılamadı: {}", project.error()), LogLevel::Error);
        return;
    }
    const std::optional<std::filesystem::path> model_path = project->model_path;
    const std::optional<std::uint64_t> stored_digest = project->model_digest;
    const std::size_t point_count = project->points.size();
    clear_project_state(state);

    bool model_loaded = false;
    if (model_path) {
        Result<LoadedMesh> loaded = load_model(*model_path);
        if (loaded) {
            put_model_in_place(state, std::move(*loaded));
            model_loaded = true;
        } else {
            log_message(state, fmt::format("⚠ Model yüklenemedi ({}) — noktalar yine de yüklendi.", loaded.error()),
                        LogLevel::Warning);
            // The old mesh must not stay on screen under the project's model name.
            state.mesh.reset();
            state.model_load_count += 1;
        }
    }
    const std::vector<std::size_t> held = hold_branch_tolerance_limits(project->groups);
    restore_snapshot(std::move(*project), state);
    if (!held.empty()) log_held_tolerance_limits(state, held);
    if (model_loaded) {
        const std::optional<std::uint64_t> digest = compute_model_digest(*model_path);
        if (stored_digest && digest && *stored_digest != *digest) {
            log_message(state,
                        "⚠ Model dosyası proje kaydedildikten sonra DEĞİŞMİŞ — kayıtlı noktalar yeni geometriyle "
                        "uyuşmayabilir, yeniden doğrulayın.",
                        LogLevel::Warning);
        }
        state.model_digest = digest;
    }
    if (const std::size_t renewed = refresh_exit_axes(state); renewed > 0) {
        log_message(state, fmt::format("{} noktanın 5 eksen çıkış ekseni yüzeye göre yenilendi (parça dışına).", renewed),
                    LogLevel::Info);
    }
    handles.invalidate_model_and_points();
    state.project_path = *path;
    (void)refresh_and_mark_saved(state);
    log_message(state, fmt::format("Proje açıldı — {} nokta{}", point_count, model_loaded ? "" : " (model yok)"),
                LogLevel::Success);
}

void save_command(AppStateRes& state, os::Dialogs& dialogs) {
    if (state.project_path) {
        save_project_to_known_path(state);
    } else {
        save_project(state, dialogs);
    }
}

void save_as_command(AppStateRes& state, os::Dialogs& dialogs) { save_project(state, dialogs); }
