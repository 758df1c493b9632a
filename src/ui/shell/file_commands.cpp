/*
 * Opens models and projects, puts a model back under a plan, and saves. An open command checks for
 * unsaved changes, asks for a path and stores a ModelOpening in the state; poll_model_opening
 * later takes the finished job and hands its result to one of three finishers. Until a finisher
 * runs, the open plan and model stay as they were. The stored opening is also the lock: the
 * commands return at once while it is set. Each finisher that changes the model or plan also
 * invalidates the mesh handles, since they were built from the data before.
 */
#include "ui/shell/file_commands.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "app/project_state.h"
#include "app/snapshots.h"
#include "plan/derived_data.h"
#include "plan/new_points.h"
#include "i18n/translate.h"
#include "loader/load_model.h"
#include "loader/model_load_job.h"
#include "platform/os/dialogs.h"
#include "platform/os/process.h"
#include "project/tolerance_limits.h"
#include "render_mesh/mesh_handles.h"
#include "results/result_matching.h"
#include "ui/viewport/home_view.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

void put_model_in_place(AppStateRes& state, LoadedMesh mesh) {
    state.mesh = std::move(mesh);
    // Counts every change of the mesh; finish_project_open raises it as well when it takes a mesh
    // away.
    state.model_load_count += 1;
    // Triangle numbers of the model before mean nothing in this one.
    state.rested_triangle.reset();
    state.hovered_face.reset();
    state.hover_fit.reset();
    state.hover_fit_triangle.reset();
    state.hover_fit_surface.clear();
    // Comes last, as framing does nothing without a mesh in the state.
    frame_camera_on_model(state);
}

std::vector<os::FileFilter> cad_filters() {
    return {{"CAD", {"stl", "step", "stp", "iges", "igs"}}, {tr("Tümü"), {"*"}}};
}

std::string display_file_name(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // A path without a file name, or a name that is not valid UTF-8, is shown as "?" so the log
    // and the window get only valid text.
    return name.empty() || !os::is_valid_utf8(name) ? std::string("?") : name;
}

// The file's alarm limits lay outside what the branch settings can set; the program now stops at
// the held limits, so the user is told which branches changed.
void log_held_tolerance_limits(AppStateRes& state, const std::vector<std::size_t>& branches) {
    std::string names;
    // The numbers index state.groups, so this may run only after the project's groups have been
    // restored there.
    for (std::size_t i : branches) {
        const PointGroup& g = state.groups[i];
        const std::string name = g.name.empty() ? fmt::format("#{}", g.id) : g.name;
        // Gives entries such as "A (-10.000 / 10.000), #3 (-1.000 / 0.500)"; a group without a
        // name shows its id.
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
    // A camera move still under way would otherwise go on and pull the view away from the angles
    // set here.
    state.camera_transition.reset();
    state.camera_yaw = -45.0f;
    state.camera_pitch = 22.0f;
    frame_model_view(state);
}

namespace {

// Asks before an open replaces a plan with unsaved changes: the exit's prompt, whose "go on" presses
// the tool again. True when the prompt was raised and the command must stop here.
bool ask_before_replacing_plan(AppStateRes& state, const char* tool) {
    // Reads the confirmation and clears it in one step, so a "go on" covers one command and the
    // next open asks again.
    if (std::exchange(state.unsaved_changes_confirmed, false)) return false;
    if (!has_unsaved_changes(state)) return false;
    state.unsaved_prompt_tool = tool;
    state.show_unsaved_prompt = true;
    return true;
}

void start_model_opening(AppStateRes& state, MeshHandles& handles, const std::filesystem::path& model,
                         std::optional<SavedProject> project, std::filesystem::path project_path,
                         bool keeps_plan = false) {
    auto opening = std::make_shared<ModelOpening>();
    opening->keeps_plan = keeps_plan;
    // Both limits are left unset, and the choice at a time limit is to ask;
    // keep_waiting_for_model_opening and cancel_model_opening pass the two answers on to the job.
    opening->job = std::make_unique<ModelLoadJob>(model, import_worker_binary(),
                                                  ImportLimits{.time_limit_s = std::nullopt, .memory_limit_bytes = std::nullopt,
                                                               .at_time_limit = AtTimeLimit::Ask});
    // These fields later pick the finisher: keeps_plan means a located model, no project means a
    // plain model, and otherwise a project is opened.
    opening->project = std::move(project);
    opening->project_path = std::move(project_path);
    // Must be stored before the poll, which looks for it there. When the job is already done, the
    // poll has emptied the field again by the time this function returns.
    state.model_opening = std::move(opening);
    // STL files and refused paths are done at once, in this frame.
    poll_model_opening(state, handles);
}

void finish_model_open(AppStateRes& state, MeshHandles& handles, const std::filesystem::path& path,
                       Result<ModelLoaded> loaded) {
    // Returns before anything is cleared, so a model that fails to load costs the user nothing.
    if (!loaded) {
        log_message(state, "✗ " + loaded.error(), LogLevel::Error);
        return;
    }
    // Asked before the clearing, which removes the points this message is about.
    const bool had_points = !state.points.empty();
    // Clears first and fills in afterwards, so the new path, digest and mesh are not wiped along
    // with the old project.
    clear_project_state(state);
    if (had_points) log_message(state, "Yeni model açıldı — önceki noktalar temizlendi.", LogLevel::Warning);
    state.model_path = path;
    state.model_digest = compute_model_digest(path);
    state.model_name = display_file_name(path);
    // Counted before the mesh is moved away; afterwards its triangles can no longer be relied on.
    const std::size_t triangles = loaded->mesh.triangles.size();
    put_model_in_place(state, std::move(loaded->mesh));
    handles.invalidate_model_and_points();
    log_message(state, fmt::format("{} — {} üçgen.", state.model_name, triangles), LogLevel::Success);
    if (loaded->warning) log_message(state, *loaded->warning, LogLevel::Warning);
}

// A located model goes under the plan as it stands: the plan, its results and its undo history stay.
void finish_model_locate(AppStateRes& state, MeshHandles& handles, const std::filesystem::path& path,
                         Result<ModelLoaded> loaded) {
    if (!loaded) {
        log_message(state, "✗ " + loaded.error(), LogLevel::Error);
        return;
    }
    state.model_path = path;
    // The located file's digest replaces the old one, so a later search compares against the model
    // now in use.
    state.model_digest = compute_model_digest(path);
    state.model_name = display_file_name(path);
    put_model_in_place(state, std::move(loaded->mesh));
    handles.invalidate_model_and_points();
    log_message(state, fmt::format("Model bulundu: {} — plan korundu.", path.string()), LogLevel::Success);
    if (loaded->warning) log_message(state, *loaded->warning, LogLevel::Warning);
}

void finish_project_open(AppStateRes& state, MeshHandles& handles, SavedProject project,
                         const std::filesystem::path& path, std::optional<Result<ModelLoaded>> loaded,
                         const std::optional<std::filesystem::path>& missing_model = std::nullopt) {
    // Copied because the project is moved into the state further down, while these values are
    // still needed after that.
    const std::optional<std::filesystem::path> model_path = project.model_path;
    const std::optional<std::uint64_t> stored_digest = project.model_digest;
    const std::size_t point_count = project.points.size();
    clear_project_state(state);

    bool model_loaded = false;
    // Three cases meet here. A result means that a load was tried, and may hold an error;
    // `missing_model` means that no file was at the path; neither means that the project was
    // opened without a model.
    if (loaded) {
        if (*loaded) {
            put_model_in_place(state, std::move((*loaded)->mesh));
            model_loaded = true;
            if ((*loaded)->warning) log_message(state, *(*loaded)->warning, LogLevel::Warning);
        } else {
            log_message(state, fmt::format("⚠ Model yüklenemedi ({}) — noktalar yine de yüklendi.", loaded->error()),
                        LogLevel::Warning);
            // The old mesh must not stay on screen under the project's model name.
            state.mesh.reset();
            // Raised for the removal too, so the count never stays the same across a change of
            // mesh.
            state.model_load_count += 1;
        }
    } else if (missing_model) {
        log_message(state, fmt::format("⚠ Model bulunamadı: {} konumunda dosya yok — noktalar yine de yüklendi.",
                                       missing_model->string()),
                    LogLevel::Warning);
        state.mesh.reset();
        state.model_load_count += 1;
    }
    // Done on the project before it is restored, so limits outside the range do not reach the
    // state. The message waits until after the restore, because it reads the names from there.
    const std::vector<std::size_t> held = hold_branch_tolerance_limits(project.groups);
    restore_snapshot(std::move(project), state);
    // The project opens where it was left: its last run shown, the history behind it.
    if (!state.run_history.empty()) {
        state.current_results = state.run_history.back();
        state.show_result_colors = true;
        point_status_map(state);
    }
    if (!held.empty()) log_held_tolerance_limits(state, held);
    if (model_loaded) {
        // A loaded model implies a path: open_project_command writes the location it found into
        // the project before it starts the load.
        const std::optional<std::uint64_t> digest = compute_model_digest(*model_path);
        // Compared only when both digests exist; a project saved without one, or a file that
        // cannot be digested, gives no warning.
        if (stored_digest && digest && *stored_digest != *digest) {
            log_message(state,
                        "⚠ Model dosyası proje kaydedildikten sonra DEĞİŞMİŞ — kayıtlı noktalar yeni geometriyle "
                        "uyuşmayabilir, yeniden doğrulayın.",
                        LogLevel::Warning);
        }
        state.model_digest = digest;
    }
    // Needs the mesh and the points together, so it comes after both are in place.
    if (const std::size_t renewed = refresh_exit_axes(state); renewed > 0) {
        log_message(state, fmt::format("{} noktanın 5 eksen çıkış ekseni yüzeye göre yenilendi (parça dışına).", renewed),
                    LogLevel::Info);
    }
    handles.invalidate_model_and_points();
    // From here on save_command writes to this path without a dialog. Marking the plan as saved
    // comes after the held limits and the renewed axes, so opening a project does not by itself
    // count as an unsaved change.
    state.project_path = path;
    (void)refresh_and_mark_saved(state);
    log_message(state, fmt::format("Proje açıldı — {} nokta{}", point_count, model_loaded ? "" : " (model yok)"),
                LogLevel::Success);
}

} // namespace

namespace {

// The project opened without its model: say where it was looked for and offer to find it.
void offer_to_locate_model(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs,
                           const std::filesystem::path& model) {
    const std::string question = fmt::format(
        "Projenin modeli bulunamadı:\n{}\n\nModel dosyasını şimdi bulmak ister misiniz? Plan korunur.", model.string());
    // The project is already open at this point, so the located model goes under the plan now in
    // the state.
    if (dialogs.ask_yes_no(tr("Model bulunamadı"), tr(question))) locate_model_command(state, handles, dialogs);
}

} // namespace

void open_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    if (state.model_opening) return;  // one open at a time
    // Asked before the dialog, so the user does not pick a file only to be stopped. The tool name
    // lets the prompt repeat this command, which then gets past on the confirmation.
    if (ask_before_replacing_plan(state, "open")) return;
    const auto path = dialogs.pick_file(cad_filters(), tr("CAD modeli aç"));
    // Backing out of the dialog changes nothing, but a confirmation given for it is used up and
    // the next try asks again.
    if (!path) return;
    start_model_opening(state, handles, *path, std::nullopt, {});
}

void open_project_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    if (state.model_opening) return;
    if (ask_before_replacing_plan(state, "project_open")) return;
    const auto path = dialogs.pick_file({{tr("Velmor Andix Projesi"), {"vxproj", "dorvak"}}}, tr("Proje aç"));
    if (!path) return;
    // Read into a separate object, so a broken file is reported while the open project stays.
    Result<SavedProject> project = read_project_json(*path);
    if (!project) {
        log_message(state, fmt::format("✗ Proje açılamadı: {}", project.error()), LogLevel::Error);
        return;
    }
    // A project moved with its model finds it beside itself; the absolute path is the fallback.
    if (const std::optional<std::filesystem::path> model = project_model_location(*project, *path)) {
        // The location found replaces the stored one, so the digest check after loading reads the
        // file that was really loaded.
        project->model_path = *model;
        // A path the model could never be read from is refused before anything looks it up.
        if (Result<void> usable = check_model_path(*model); !usable) {
            // The refusal is passed on as a failed load: the points still open, and the reason
            // appears in the log.
            finish_project_open(state, handles, std::move(*project), *path,
                                std::optional<Result<ModelLoaded>>(fail(usable.error())));
            return;
        }
        std::error_code ec;
        // With an error code the test does not throw; a path that cannot be checked counts as
        // missing.
        if (!std::filesystem::exists(*model, ec)) {
            // `model` is a copy of its own, so it is still valid after the project has been moved
            // away.
            finish_project_open(state, handles, std::move(*project), *path, std::nullopt, *model);
            offer_to_locate_model(state, handles, dialogs, *model);
            return;
        }
        // Nothing changes until the project's model has loaded (or failed): a cancel leaves all as it was.
        start_model_opening(state, handles, *model, std::move(*project), *path);
        return;
    }
    // Reached when no model location was found for the project: it opens at once, without a load
    // job.
    finish_project_open(state, handles, std::move(*project), *path, std::nullopt);
}

void locate_model_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs) {
    if (state.model_opening) return;
    const auto path = dialogs.pick_file(cad_filters(), tr("Projenin model dosyasını bul"));
    if (!path) return;
    const std::optional<std::uint64_t> digest = compute_model_digest(*path);
    // Both digests must exist and agree. If either is missing the file counts as different, and
    // the user is asked.
    const bool same_model = state.model_digest && digest && *state.model_digest == *digest;
    if (!same_model &&
        !dialogs.ask_yes_no(tr("Farklı model dosyası"),
                            tr(fmt::format("'{}' projenin kaydettiği modelle aynı dosya değil (içerik özeti farklı); "
                                           "noktalar bu modelle uyuşmayabilir.\n\nYine de bu model plana bağlansın mı?",
                                           display_file_name(*path))))) {
        log_message(state, "Model bağlanmadı; plan olduğu gibi kaldı.", LogLevel::Info);
        return;
    }
    if (!same_model) {
        log_message(state, "⚠ Plana farklı bir model dosyası bağlandı — noktaları yeni geometriyle doğrulayın.",
                    LogLevel::Warning);
    }
    // The last argument keeps the plan: the finished load goes to finish_model_locate, which
    // replaces the model and leaves the points alone. That is why this command does not ask about
    // unsaved changes.
    start_model_opening(state, handles, *path, std::nullopt, {}, true);
}

void poll_model_opening(AppStateRes& state, MeshHandles& handles) {
    // Does nothing until the job has ended, so it can be called again and again while a model
    // loads.
    if (!state.model_opening || !state.model_opening->job->poll()) return;
    // Taken out of the state before the finishers run, which frees the place for another opening.
    // The local pointer keeps the job alive to the end of the function.
    const std::shared_ptr<ModelOpening> opening = std::exchange(state.model_opening, nullptr);
    Result<ModelLoaded> loaded = opening->job->take();
    // Logged for a failed load as well as for a successful one, ahead of the finisher's own
    // messages.
    if (!opening->job->library_detail().empty()) {
        log_message(state, library_detail_log_text(opening->job->library_detail()), LogLevel::Info);
    }
    // Must be tested first: a located model has no project either, and would otherwise reach
    // finish_model_open, which clears the plan.
    if (opening->keeps_plan) {
        finish_model_locate(state, handles, opening->job->model_path(), std::move(loaded));
    } else if (!opening->project) {
        // A cancelled model opening comes through here too; if its result is an error, that is
        // logged and the plan stays.
        finish_model_open(state, handles, opening->job->model_path(), std::move(loaded));
    } else if (opening->cancelled) {
        // The result is dropped on purpose here. finish_project_open treats a failed load as a
        // project without its model and would replace the open plan.
        log_message(state, "Proje açma iptal edildi; açık proje ve model olduğu gibi kaldı.", LogLevel::Warning);
    } else {
        finish_project_open(state, handles, std::move(*opening->project), opening->project_path, std::move(loaded));
    }
}

void cancel_model_opening(AppStateRes& state, MeshHandles& handles) {
    if (!state.model_opening) return;
    // Set before the poll below, which chooses its branch by this flag.
    state.model_opening->cancelled = true;
    state.model_opening->job->cancel();
    // Polled at once, so a job that has already stopped is cleared away in this frame; otherwise a
    // later poll does it.
    poll_model_opening(state, handles);
}

void keep_waiting_for_model_opening(AppStateRes& state) {
    if (state.model_opening) state.model_opening->job->keep_waiting();
}

void save_command(AppStateRes& state, os::Dialogs& dialogs) {
    // A project that was never saved or opened has no path yet, so its first save goes the same
    // way as "save as".
    if (state.project_path) {
        save_project_to_known_path(state);
    } else {
        save_project(state, dialogs);
    }
}

// Goes through the dialogs even when a path is known, so the plan can be stored under another
// name.
void save_as_command(AppStateRes& state, os::Dialogs& dialogs) { save_project(state, dialogs); }
