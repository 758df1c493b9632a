#include "sim/prepare.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "codegen/plan_digest.h"
#include "codegen/program_path.h"
#include "codegen/sim_path.h"
#include "codegen/touch_reach_checks.h"
#include "plan/operation_sync.h"
#include "plan/path_geometry.h"
#include "plan/plan_order.h"
#include "sim/nc_interpreter.h"

#include <fmt/format.h>

namespace {

constexpr Vec3 start_without_plan{0.0f, 0.0f, 200.0f};

// The machine's safe position in model coordinates: above the first plan point whose way out can
// be made, at the height a retract in machine coordinates reaches.
Vec3 machine_start_position(const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    const float safe_z = plan_safe_height(state);
    const float retract_z = machine_retract_height(state);
    for (const ProbePoint& p : plan.points) {
        Result<std::vector<Vec3>> exit = exit_path_points(p, state.params.approach, safe_z);
        if (exit && !exit->empty()) return {exit->back().x, exit->back().y, std::max(retract_z, exit->back().z)};
    }
    return {start_without_plan.x, start_without_plan.y, std::max(retract_z, start_without_plan.z)};
}

// A measuring move stops where the probe triggers, at the ball's first contact with the model; the
// program writes its end beyond the surface (the overtravel), which the probe never reaches. A
// stroke that meets nothing runs to its end (the control then raises its no-trigger alarm). The
// moves after a touch, its exits included, start at the contact.
NcTouchEnd touch_end_on_model(const AppStateRes& state) {
    if (!state.mesh) return {};
    const float ball_radius = effective_ball_radius(state);
    return [&state, ball_radius](Vec3 from, Vec3 to) {
        const std::optional<float> contact = stroke_contact_distance(*state.mesh, from, to, ball_radius);
        return contact ? from + normalized_or_zero(to - from) * *contact : to;
    };
}

// Reads the saved edit into the simulation, the whole program from the machine's safe position;
// false (with the error logged) when it is refused.
bool install_nc_edit(AppStateRes& state, Simulation& sim, const std::string& code) {
    const Vec3 start = machine_start_position(state);
    Result<NcPath> path =
        steps_from_nc_text(code, simulation_control_key(state),
                           NcStart{start, machine_retract_height(state), touch_end_on_model(state)});
    if (!path) {
        log_message(state, path.error(), LogLevel::Error);
        return false;
    }
    const bool raw_frames = state.params.frame_mode != "none";
    const bool any_move = !path->steps.empty();
    sim.steps = {{std::nullopt, std::nullopt, "Makine güvenli konumu", start, SimStepKind::Position}};
    sim.steps.insert(sim.steps.end(), path->steps.begin(), path->steps.end());
    sim.source = raw_frames ? SimSource::NcEditRawFrames : SimSource::NcEdit;
    sim.left_out = path->unread_lines.size();
    log_message(state,
                raw_frames ? fmt::format("Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor ({} adım). Çerçeve/döndürme "
                                         "satırları (TRANS/ROT, CYCLE800, PLANE, G68.2) bilinmez — o bölgelerde "
                                         "koordinatlar ham okunur.",
                                         path->steps.size())
                           : fmt::format("Simülasyon KAYDEDİLEN düzenlenmiş koda göre çalışıyor ({} adım).", path->steps.size()),
                LogLevel::Info);
    if (!any_move) {
        log_message(state, "Düzenlenen kodda tanınan hareket/dokunma satırı yok — simülasyon boş.", LogLevel::Warning);
    }
    if (!path->unread_lines.empty()) {
        log_message(state,
                    fmt::format("⚠ Düzenlenen kodda {} satır izlenemedi (ilki satır {}): artımlı hareket, çerçeve/"
                                "döndürme, yay, çağrı, döngü, koşullu blok ya da okunamayan koordinat — bu hareketler "
                                "simülasyonda yok, çarpışma denetimi eksik.",
                                path->unread_lines.size(), path->unread_lines.front() + 1),
                    LogLevel::Warning);
    }
    return true;
}

void install_plan_path(AppStateRes& state, Simulation& sim) {
    if (state.shown_code && (!state.generated_code || *state.shown_code != *state.generated_code)) {
        log_message(state,
                    "Kodda kaydedilmemiş düzenleme var — simülasyon ÜRETİLEN koda göre; düzenlemeyi kullanmak için "
                    "kod penceresinde 'Düzenlemeyi Kaydet'.",
                    LogLevel::Warning);
    }
    // The same list the generator's path check replays, prepared the same way: the generated
    // program's own moves around the plan's measuring path.
    if (state.generated_program) {
        Result<ProgramPath> program = program_sim_path(state, *state.generated_program);
        if (program) {
            for (const std::string& refusal : program->refusals) log_message(state, refusal, LogLevel::Warning);
            sim.steps = std::move(program->steps);
            sim.source = SimSource::Plan;
            sim.left_out = program->refusals.size() + program->unread_lines.size();
            return;
        }
        log_message(state, program.error(), LogLevel::Warning);
    }
    SimPath path = prepare_plan_path(state);
    for (const std::string& refusal : path.refusals) log_message(state, refusal, LogLevel::Warning);
    sim.steps = std::move(path.steps);
    sim.source = SimSource::Plan;
    sim.left_out = path.refusals.size();
}

// Above the first plan point whose way out can be made, at the end of that way. The machine's
// safe_pos is not used: it is a machine-coordinate position (written after G53, SUPA or M91), and
// easing from it in model coordinates would run the first move through the part.
Vec3 start_position(const AppStateRes& state) {
    const MeasuringPlan plan = build_plan_points(state);
    const float safe_z = plan_safe_height(state);
    for (const ProbePoint& p : plan.points) {
        Result<std::vector<Vec3>> exit = exit_path_points(p, state.params.approach, safe_z);
        if (exit && !exit->empty()) return exit->back();
    }
    return start_without_plan;
}

} // namespace

std::string simulation_control_key(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    return machine ? machine->control_unit : std::string("siemens");
}

std::optional<std::string> preparation_blocker(const AppStateRes& state, const Result<void>& validation) {
    if (state.points.empty()) return std::nullopt;
    if (!validation) return validation.error();
    if (!state.generated_code) return std::string("Önce kod üretin (KOD ÜRET).");
    return std::nullopt;
}

bool can_prepare(const AppStateRes& state, const Result<void>& validation) {
    return !state.points.empty() && !preparation_blocker(state, validation);
}

void prepare_simulation(AppStateRes& state, Simulation& sim) {
    if (state.show_operations_panel) sync_operations(state);
    if (state.saved_code) {
        if (!install_nc_edit(state, sim, *state.saved_code)) return;
    } else {
        install_plan_path(state, sim);
    }

    sim.step_index = 0;
    sim.progress = 0.0f;
    sim.state = SimState::Paused;
    sim.phase = SimPhase::None;
    sim.dwell = 0.0f;
    sim.prepared_digest = plan_digest(state);
    sim.collision_count = 0;
    sim.collisions.clear();
    sim.collision_in_step = false;
    sim.unchecked_moves = 0;
    sim.flash_timer = 0.0f;
    state.sim_collision_point_ids.clear();
    sim.position = sim.steps.empty() ? start_position(state) : sim.steps.front().target;
    log_message(state, fmt::format("Simülasyon — {} adım", sim.steps.size()), LogLevel::Success);
}
