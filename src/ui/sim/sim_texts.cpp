/*
 * Turns the state of a run into the Turkish texts of the window. finished_summary first decides
 * whether the path moved and whether the run is clean, then hands both to headline_parts, so the
 * words and the clean flag come from one judgement. The parts are kept apart so that
 * translated_headline can translate each before joining. Step and line indexes count from 0 in the
 * data and are raised by one in the texts.
 */
#include "ui/sim/sim_texts.h"

#include "i18n/translate.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr std::size_t summary_event_lines = 6;
constexpr std::string_view part_separator = " · ";

// "{} satır okunamadı" or "{} nokta yola alınamadı", by where the path came from.
std::string left_out_part(const Simulation& sim) {
    if (sim.source == SimSource::Plan) return fmt::format("{} nokta yola alınamadı", sim.left_out);
    return fmt::format("{} satır okunamadı", sim.left_out);
}

// Just one verdict is used, and a collision comes before the others. Example: 12 steps read from a
// program, no collision and 2 lines left out give TAMAMLANDI · 12 adım · çarpışma bulunmadı · 2
// satır okunamadı · yol eksik.
std::vector<std::string> headline_parts(const Simulation& sim, bool any_move, bool clean) {
    std::vector<std::string> parts{"TAMAMLANDI", fmt::format("{} adım", sim.steps.size())};
    if (sim.collision_count != 0) {
        parts.push_back(fmt::format("{} ÇARPIŞMA", sim.collision_count));
    } else if (clean) {
        parts.emplace_back("çarpışma yok");
    } else if (!any_move) {
        parts.emplace_back("okunabilir hareket yok");
    } else {
        parts.emplace_back("çarpışma bulunmadı");
    }
    if (sim.left_out != 0) parts.push_back(left_out_part(sim));
    // With no move and no collision the headline already says that nothing was readable, so the
    // count of unfinished checks is left out.
    const bool nothing_played = sim.collision_count == 0 && !any_move;
    if (!nothing_played && sim.unchecked_moves != 0) {
        parts.push_back(fmt::format("{} hareketin çarpışma testi süre sınırında yarım kaldı", sim.unchecked_moves));
    }
    if (sim.collision_count == 0 && any_move && !clean) parts.emplace_back("yol eksik");
    return parts;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += part_separator;
        text += part;
    }
    return text;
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
    // Reached only by a value outside the enumerators.
    return "—";
}

std::string exit_name(SimFlow flow) {
    switch (flow) {
    case SimFlow::Normal: return {};
    case SimFlow::NoTriggerExit: return "temas yok çıkışı";
    case SimFlow::ToleranceExit: return "tolerans dışı çıkışı";
    }
    return {};
}

std::string collision_row_text(const CollisionEvent& event) {
    std::vector<std::string> parts{tr(step_kind_name(event.kind))};
    if (event.flow != SimFlow::Normal) parts.push_back(tr(exit_name(event.flow)));
    parts.push_back(tr(event_reference(event)));
    parts.push_back(fmt::format("X{:.2f} Y{:.2f} Z{:.2f}", event.contact.x, event.contact.y, event.contact.z));
    return joined(parts);
}

std::string event_reference(const CollisionEvent& event) {
    if (event.point_number) return fmt::format("nokta #{}", *event.point_number);
    // source_line counts from 0: 41 gives satır 42. The plan's point number wins when both are
    // set.
    if (event.source_line) return fmt::format("satır {}", *event.source_line + 1);
    return "—";
}

std::string step_position_text(const Simulation& sim) {
    const std::size_t count = sim.steps.size();
    // step_index may equal the count once the last step is done: with 12 steps, index 12 reads
    // adım 12/12 · bitti, and an empty path reads adım 0/0 · bitti.
    const std::string label = sim.step_index < count ? sim.steps[sim.step_index].label : std::string("bitti");
    // Steps count from 1, the step being played included, as in the summary and the log.
    return fmt::format("adım {}/{} · {}", std::min<std::uint64_t>(sim.step_index + 1, count), count, label);
}

FinishedSummary finished_summary(const Simulation& sim) {
    FinishedSummary summary;
    const std::size_t steps = sim.steps.size();
    // A program with no readable move proves nothing: the start position alone is no path.
    const bool any_move =
        steps > 1 || (steps == 1 && sim.source == SimSource::Plan && sim.steps.front().kind != SimStepKind::Position);
    // One unfinished check is enough to deny clean: no collision was found then, but none was
    // ruled out either.
    summary.clean = sim.collision_count == 0 && sim.left_out == 0 && any_move && sim.unchecked_moves == 0;
    summary.headline_parts = headline_parts(sim, any_move, summary.clean);
    summary.headline = joined(summary.headline_parts);
    // The headline prints collision_count, so the limit of six lines here does not lower the
    // number shown.
    for (std::size_t i = 0; i < sim.collisions.size() && i < summary_event_lines; ++i) {
        const CollisionEvent& e = sim.collisions[i];
        summary.event_lines.push_back(fmt::format("adım {} · {} · X{:.1f} Y{:.1f} Z{:.1f}", e.step_index + 1,
                                                  event_reference(e), e.contact.x, e.contact.y, e.contact.z));
    }
    return summary;
}

std::string translated_headline(const FinishedSummary& summary) {
    std::vector<std::string> parts;
    for (const std::string& part : summary.headline_parts) parts.push_back(tr(part));
    return joined(parts);
}
