// The Turkish texts the simulation window shows about the run, composed from the Simulation
// resource; the window translates them whole when it draws them.
#pragma once
#include "sim/simulation.h"

#include <string>
#include <vector>

// "güvenli geçiş", "yaklaşma", "dokunma", "geri çekilme", "hızlı geçiş", "Z ref/döndürme".
[[nodiscard]] std::string step_kind_name(SimStepKind kind);
// Where an event happened: "nokta #{id}", else "satır {line + 1}", else "—".
[[nodiscard]] std::string event_reference(const CollisionEvent& event);
// "adım {}/{} · {label}" with the smaller of step_index and the step count, or "bitti" past the end.
[[nodiscard]] std::string step_position_text(const Simulation& sim);

// The summary of a finished run. `clean` only when no collision was found and the path left
// nothing out; a path read or built only in part says how much is missing instead of "çarpışma yok".
struct FinishedSummary {
    std::string headline;
    bool clean = false;
    std::vector<std::string> event_lines;  // the first six events
};
[[nodiscard]] FinishedSummary finished_summary(const Simulation& sim);
