/*
 * Carries out what the generate button, the collision confirmation and the code window ask for,
 * working on three optional texts in the state: the generated program, the saved manual edit and
 * the text on screen. The saved edit and the generated program each have a plan digest, and
 * comparing it with a given digest tells whether the program on screen is still current.
 * Generation starts in press_generate, which either generates or raises the confirmation;
 * generate_despite_collisions or cancel_collision_confirm then answers it. Functions that replace
 * or drop a saved edit take the undo snapshot while the old edit is still in the state.
 */
#include "ui/code/code_window_actions.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "app/project_files.h"
#include "app/snapshots.h"
#include "basics/os_error_text.h"
#include "codegen/capability_checks.h"
#include "codegen/generation_checks.h"
#include "codegen/plan_digest.h"
#include "codegen/probe_tool.h"
#include "codegen/report_masks.h"
#include "plan/wcs_branch_rules.h"
#include "i18n/translate.h"
#include "nc_lang/nc_words.h"
#include "platform/os/dialogs.h"
#include "results/setup_sheet.h"
#include "sim/cycle_estimate.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// False without a machine, so a true result also guarantees that the pointer may be dereferenced,
// as save_program_file does.
bool is_heidenhain(const Machine* machine) { return machine && machine->control_unit == "heidenhain"; }

void write_masks_beside(AppStateRes& state, os::Dialogs& dialogs, const std::filesystem::path& folder,
                        const Machine& machine) {
    const std::vector<PlannedMask> masks = plan_report_masks(folder, machine);
    // The question comes up only when a differing file would be replaced, because the && stops
    // before the dialog otherwise. With no such file, replace stays false and the user is not
    // interrupted.
    const bool replace = replaces_other_files(masks) &&
                         dialogs.ask_yes_no("Rapor mask dosyaları",
                                            "Klasörde aynı adda, içeriği farklı mask dosyası var. Üzerine yazılsın mı?");
    for (MaskMessage& message : write_report_masks(masks, replace)) {
        log_message(state, std::move(message.text), message.level);
    }
}

} // namespace

std::vector<std::uint64_t> colliding_points_to_confirm(const AppStateRes& state) {
    std::vector<std::uint64_t> ids = state.collision_point_ids;
    for (const std::uint64_t id : state.sim_collision_point_ids) {
        // The search runs over the path check's list, not the growing result. With check points
        // {4, 7} and simulation points {7, 2} the result is {4, 7, 2}.
        if (std::find(state.collision_point_ids.begin(), state.collision_point_ids.end(), id) ==
            state.collision_point_ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

GeneratePress press_generate(AppStateRes& state, const GenerationClock& clock) {
    if (state.points.empty()) return GeneratePress::NoPoints;
    // The program's own moves are checked afresh by this generation: a list left by an earlier
    // refusal (made with another machine, header or plan) never reopens the confirmation.
    state.program_collision_lines.clear();
    if (!colliding_points_to_confirm(state).empty()) {
        state.collision_confirm_open = true;
        return GeneratePress::Confirm;
    }
    // No acceptance is passed here, so generate_code can still turn the program down; the flag
    // read below then separates a collision from other refusals.
    if (generate_code(state, clock)) return GeneratePress::Generated;
    // A program whose own moves still run through the part raises the confirmation again.
    return state.collision_confirm_open ? GeneratePress::Confirm : GeneratePress::Refused;
}

bool generate_despite_collisions(AppStateRes& state, const GenerationClock& clock) {
    // Cleared before generating, since clearing it afterwards would also wipe a confirmation
    // raised during the generation.
    state.collision_confirm_open = false;
    if (!generate_code(state, clock, true)) return false;
    // Only a program stored with a collision (found by its own check, or by the simulation) was
    // generated "despite" anything.
    if (!state.program_collision_lines.empty() || !colliding_points_to_confirm(state).empty()) {
        log_message(state, "Çarpışma uyarısına rağmen kod üretildi.", LogLevel::Warning);
    }
    return true;
}

void cancel_collision_confirm(AppStateRes& state) { state.collision_confirm_open = false; }

bool regenerate_program(AppStateRes& state, const GenerationClock& clock) {
    const bool had_edit = state.saved_code.has_value();
    // Captured while the edit is still in the state, so that undoing brings it back. Without an
    // edit no undo step follows, and the capture is skipped.
    SavedProject before = had_edit ? capture_snapshot(state) : SavedProject{};
    // Text and digest are moved out together and put back together on refusal; a text paired with
    // another plan's digest would make shown_program_currency judge it wrongly.
    std::optional<std::string> edit = std::exchange(state.saved_code, std::nullopt);
    std::optional<std::uint64_t> edit_digest = std::exchange(state.saved_code_digest, std::nullopt);
    if (!generate_code(state, clock)) {
        state.saved_code = std::move(edit);
        state.saved_code_digest = edit_digest;
        return false;
    }
    // Pushed only after success, so a refused generation leaves no undo step that changes nothing.
    if (had_edit) push_undo_snapshot(state, std::move(before));
    log_message(state,
                fmt::format("Parametreler uygulandı — {} yeniden üretildi.",
                            program_file_type(state.active_machine_record()).kind),
                LogLevel::Success);
    return true;
}

bool has_unsaved_edit(const AppStateRes& state) {
    return state.shown_code && state.shown_code != state.generated_code && state.shown_code != state.saved_code;
}

void save_manual_edit(AppStateRes& state) {
    // Must precede the assignments, otherwise the undo step would already hold the new edit.
    push_undo(state);
    state.saved_code = state.shown_code.value_or("");
    state.saved_code_digest = plan_digest(state);
    log_message(state, "Düzenleme kaydedildi — simülasyon bu metne göre çalışacak.", LogLevel::Success);
}

void restore_original(AppStateRes& state) {
    // The undo step belongs to the saved edit; with none saved, only the shown text is reset and
    // no step is taken.
    if (state.saved_code) push_undo(state);
    state.shown_code = state.generated_code;
    state.saved_code.reset();
    state.saved_code_digest.reset();
}

ShownProgramCurrency shown_program_currency(const AppStateRes& state, std::uint64_t plan_digest) {
    if (!state.generated_code || has_unsaved_edit(state)) return ShownProgramCurrency::Unknown;
    // An absent shown text counts as showing the saved edit. If the screen shows the generated
    // program while a different edit is saved, the generated program's digest decides instead.
    const bool shows_saved_edit = state.saved_code && (!state.shown_code || state.shown_code == state.saved_code);
    const std::optional<std::uint64_t>& made_from = shows_saved_edit ? state.saved_code_digest : state.generated_plan_digest;
    // A saved edit without a digest cannot be tied to the given plan and counts as stale, while a
    // generated program without one stays unknown. For example, a saved digest of 5 against a plan
    // digest of 6 is also stale.
    if (!made_from) return shows_saved_edit ? ShownProgramCurrency::Stale : ShownProgramCurrency::Unknown;
    return *made_from == plan_digest ? ShownProgramCurrency::Current : ShownProgramCurrency::Stale;
}

std::string copy_shown_code(AppStateRes& state) {
    log_message(state, "Panoya kopyalandı.", LogLevel::Success);
    return state.shown_code.value_or("");
}

void save_program_file(AppStateRes& state, os::Dialogs& dialogs) {
    const Machine* machine = state.active_machine_record();
    const ProgramFileType& type = program_file_type(machine);
    const std::string text = state.shown_code.value_or("");
    // Read together with the text before the dialog opens, so the later warning describes exactly
    // what was written.
    const bool never_simulated = has_unsaved_edit(state);
    const std::string extension(type.extension);
    // The extension is held without its dot, as both the suggested name and the filter need it:
    // base name "part" with extension "nc" suggests "part.nc".
    const auto path = dialogs.save_file(
        os::SaveRequest{project_base_name(state) + "." + extension, {{std::string(type.filter_label), {extension}}},
                        std::nullopt, tr("NC programını kaydet")});
    if (!path) return;
    // A failed write ends here, so neither the warning about an untried text nor the mask files
    // follow a program that was not saved.
    if (const std::error_code error = write_file_atomic(*path, text)) {
        log_message(state, fmt::format("Hata: {}", os_error_text(error)), LogLevel::Error);
        return;
    }
    log_message(state, fmt::format("Kaydedildi: {}", path->string()), LogLevel::Success);
    if (never_simulated) {
        log_message(state,
                    "⚠ Kaydedilen metin ne üretilen program ne de kayıtlı düzenleme — simülasyonda hiç denenmedi. "
                    "Önce 'Düzenlemeyi Kaydet' ile kaydedip simülasyonda oynatın.",
                    LogLevel::Warning);
    }
    // The masks go into the program's own folder; a bare file name has no parent path, and then
    // none are written.
    if (is_heidenhain(machine) && path->has_parent_path()) write_masks_beside(state, dialogs, path->parent_path(), *machine);
}

SetupSheetExtras setup_sheet_extras(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    SetupSheetExtras extras;
    extras.sensor_name = state.selected_sensor_name;
    extras.stylus_length = state.stylus_length;
    extras.ball_radius = state.ball_radius;
    extras.probe_tool_number = probe_tool_number(state.params.tool_value, machine);
    // Without an estimate the cycle entry is left unset, instead of being filled with zeros that
    // would read as a real time.
    if (const std::optional<CycleEstimate> estimate = estimate_cycle_time(state)) {
        extras.cycle = SetupSheetCycle{estimate->total_s, estimate->touch_count, estimate->rapid_mm};
    }
    if (machine) extras.machine_limit_texts = check_machine_limits(state, *machine);
    extras.program_check_texts = check_generated_program(state, "");
    // Neither label callback captures anything, so the returned extras do not depend on the
    // lifetime of the state.
    extras.wcs_register_label = [](const std::string& control, const std::string& reg) {
        return wcs_register_label(control, reg);
    };
    extras.wcs_method_label = [](const std::string& method) { return std::string(wcs_method_label(method)); };
    return extras;
}
