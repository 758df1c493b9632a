// The Turkish texts the simulation window shows about the run, composed from the Simulation
// resource; the window translates them whole when it draws them.
#pragma once
#include "sim/simulation.h"

#include <string>
#include <vector>

// "güvenli geçiş", "yaklaşma", "dokunma", "geri çekilme", "hızlı geçiş", "Z ref/döndürme".
[[nodiscard]] std::string step_kind_name(SimStepKind kind);
// "temas yok çıkışı", "tolerans dışı çıkışı"; empty on the normal flow.
[[nodiscard]] std::string exit_name(SimFlow flow);
// Where an event happened: "nokta #{}" with the point's number in the plan, else "satır {line + 1}",
// else "—".
[[nodiscard]] std::string event_reference(const CollisionEvent& event);
// A collision-list row in the current language: the step kind, the exit it lies on (if any), the
// reference and the contact, "dokunma · nokta #2 · X… Y… Z…". Each part is translated on its own,
// so no pattern of one part can swallow the others.
[[nodiscard]] std::string collision_row_text(const CollisionEvent& event);
// "adım {}/{} · {label}" with the smaller of step_index and the step count, or "bitti" past the end.
[[nodiscard]] std::string step_position_text(const Simulation& sim);

// The summary of a finished run. `clean` only when no collision was found and the path left
// nothing out; a path read or built only in part says how much is missing instead of "çarpışma yok".
// The headline is made of parts that are each translated on their own (a count of 1 reads as its
// own text, "1 adım", so English and German can say it in the singular) and joined with " · ":
// a pattern for one part can then never swallow the others.
struct FinishedSummary {
    std::vector<std::string> headline_parts;
    std::string headline;  // the parts joined, in Turkish
    bool clean = false;
    std::vector<std::string> event_lines;  // the first six events
};
[[nodiscard]] FinishedSummary finished_summary(const Simulation& sim);
// The headline parts, each in the current language, joined with " · ".
[[nodiscard]] std::string translated_headline(const FinishedSummary& summary);
