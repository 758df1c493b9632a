#include "ui/sim/sim_texts.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr std::size_t summary_event_lines = 6;

// " · {} satır okunamadı" or " · {} nokta yola alınamadı", by where the path came from.
std::string left_out_segment(const Simulation& sim) {
    if (sim.left_out == 0) return {};
    if (sim.source == SimSource::Plan) return fmt::format(" · {} nokta yola alınamadı", sim.left_out);
    return fmt::format(" · {} satır okunamadı", sim.left_out);
}

// " · {} hareketin çarpışma testi süre sınırında yarım kaldı".
std::string unchecked_segment(const Simulation& sim) {
    if (sim.unchecked_moves == 0) return {};
    return fmt::format(" · {} hareketin çarpışma testi süre sınırında yarım kaldı", sim.unchecked_moves);
}

} // namespace

std::string step_kind_name(SimStepKind kind) {
    switch (kind) {
    case SimStepKind::Position: return "güvenli geçiş";
    case SimStepKind::Approach: return "yaklaşma";
    case SimStepKind::Measure: return "dokunma";
    case SimStepKind::Retract: return "geri çekilme";
    case SimStepKind::Transit: return "hızlı geçiş";
    case SimStepKind::ZReference: return "Z ref/döndürme";
    }
    return "—";
}

std::string event_reference(const CollisionEvent& event) {
    if (event.point_id) return fmt::format("nokta #{}", *event.point_id);
    if (event.source_line) return fmt::format("satır {}", *event.source_line + 1);
    return "—";
}

std::string step_position_text(const Simulation& sim) {
    const std::size_t count = sim.steps.size();
    const std::string label = sim.step_index < count ? sim.steps[sim.step_index].label : std::string("bitti");
    // Steps count from 1, the step being played included, as in the summary and the log.
    return fmt::format("adım {}/{} · {}", std::min<std::uint64_t>(sim.step_index + 1, count), count, label);
}

FinishedSummary finished_summary(const Simulation& sim) {
    FinishedSummary summary;
    const std::size_t steps = sim.steps.size();
    if (sim.collision_count == 0) {
        // A program with no readable move proves nothing: the start position alone is no path.
        const bool any_move = steps > 1 || (steps == 1 && sim.source == SimSource::Plan &&
                                            sim.steps.front().kind != SimStepKind::Position);
        summary.clean = sim.left_out == 0 && any_move && sim.unchecked_moves == 0;
        if (summary.clean) {
            summary.headline = fmt::format("TAMAMLANDI · {} adım · çarpışma yok", steps);
        } else if (!any_move) {
            summary.headline = fmt::format("TAMAMLANDI · {} adım · okunabilir hareket yok{}", steps, left_out_segment(sim));
        } else {
            summary.headline = fmt::format("TAMAMLANDI · {} adım · çarpışma bulunmadı{}{} · yol eksik", steps,
                                           left_out_segment(sim), unchecked_segment(sim));
        }
        return summary;
    }
    summary.headline =
        fmt::format("TAMAMLANDI · {} adım · {} ÇARPIŞMA{}{}", steps, sim.collision_count, left_out_segment(sim),
                    unchecked_segment(sim));
    for (std::size_t i = 0; i < sim.collisions.size() && i < summary_event_lines; ++i) {
        const CollisionEvent& e = sim.collisions[i];
        summary.event_lines.push_back(fmt::format("adım {} · {} · X{:.1f} Y{:.1f} Z{:.1f}", e.step_index + 1,
                                                  event_reference(e), e.contact.x, e.contact.y, e.contact.z));
    }
    return summary;
}
