// Preparing the path the simulation plays: from the saved NC edit when the project holds one (read by
// the NC text interpreter), otherwise from the measuring plan's step list. Both end in the same reset
// of the playback, Paused at step 0.
#pragma once
#include "basics/result.h"
#include "sim/simulation.h"

#include <optional>
#include <string>

struct AppStateRes;

// Why the preparation button is dark: the failure text of the generation inputs' validation (handed
// in as `validation`), else "Önce kod üretin (KOD ÜRET)." while nothing was generated. Nothing when
// preparation may run or when the project has no points (then the button is dark without a reason).
[[nodiscard]] std::optional<std::string> preparation_blocker(const AppStateRes& state, const Result<void>& validation);
// Whether a click on the button prepares: points, and no blocker.
[[nodiscard]] bool can_prepare(const AppStateRes& state, const Result<void>& validation);

// Builds and installs a new path and resets the playback (steps, source, digest, start position;
// Paused at step 0, the run's events and the simulation's colliding points cleared). Every outcome is
// logged. A saved edit the interpreter refuses (a number beyond f32) is logged as an error and leaves
// the simulation as it was. The generator's collision_point_ids are never touched.
void prepare_simulation(AppStateRes& state, Simulation& sim);

// The control key the preparation reads NC text with: the active machine's control_unit, "siemens"
// without one.
[[nodiscard]] std::string simulation_control_key(const AppStateRes& state);
