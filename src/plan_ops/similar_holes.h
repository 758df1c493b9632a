// Copying a ring's measurement to the model's other holes or pins of the same diameter and kind on
// a parallel axis: the search over the CAD faces (asked every frame while a circle is selected, so
// it reads the faces' precomputed first triangles rather than scanning the triangles), and the
// apply, which makes one ring per match through the ring dialog's generator, as one undo step.
#pragma once
#include "basics/vec3.h"
#include "plan_ops/ring_points.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct AppStateRes;

// The axis of a matching CAD cylinder, its point level with the selected circle's centre.
struct SimilarAxis {
    Vec3 point;
    Vec3 direction;  // unit
    bool operator==(const SimilarAxis&) const = default;
};
// The search for the circle's like: the matches, and the candidates of the same kind and radius on
// a parallel axis that were passed over, by reason.
struct SimilarHoleSearch {
    std::vector<SimilarAxis> matches;
    std::size_t partial = 0;       // the wall does not go all round (a slot end, a corner fillet)
    std::size_t other_depth = 0;   // the wall is longer or shorter than the circle's own
    std::size_t equal_ring = 0;    // an equal ring (kind, size, count, height) is there already
    bool operator==(const SimilarHoleSearch&) const = default;
};
// Matches are whole CAD cylinders (their faces together go all round) of the circle's kind and
// nominal radius on a parallel axis, as long along the axis as the circle's own wall within
// max(0.05 mm, 1 %) when the circle lies on one, and carrying no equal ring yet; in the order of
// the model's faces. Empty for an unknown circle or a model without CAD faces. The circle's own
// hole and a wall split into several faces count once.
[[nodiscard]] SimilarHoleSearch search_similar_cad_holes(const AppStateRes& state, std::uint64_t circle_id);
// The matches of that search.
[[nodiscard]] std::vector<SimilarAxis> find_similar_cad_holes(const AppStateRes& state, std::uint64_t circle_id);

// The ring dialog's point generation: a new circle at `centre` around `normal` with its points in
// the active branch; `radius` is the nominal radius of the hole or pin (the generator applies the
// allowance); with `with_undo` false it takes no undo step of its own. Logs its own outcome.
using RingGenerator = std::function<RingOutcome(AppStateRes& state, Vec3 centre, float radius, Vec3 normal, bool is_inner,
                                                std::uint64_t count, float start_angle_deg, const RingSettings& settings,
                                                bool with_undo)>;

// "Benzerlere uygula": one ring per match in the circle's own branch, the active branch restored
// afterwards; one undo step, none when no ring was made. The log says how many rings were made and
// which candidates were skipped and why. Returns how many rings were made.
std::size_t apply_to_similar_holes(AppStateRes& state, std::uint64_t circle_id, const RingGenerator& generate_ring);
