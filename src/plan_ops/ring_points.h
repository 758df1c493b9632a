// A hole or pin measured as a ring: n touch points around the circle at one height, probed from
// inside a hole or from outside a pin. Generation places the points around the probe's axis, seats
// them on the model's real wall, checks them against the part and the active branch, and only then
// writes the circle feature and its points (one undo step at most). Every refusal leaves the plan
// and the undo stack as they were and is logged with its reason.
#pragma once
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;
struct LoadedMesh;

// The options of one ring, also kept in its feature.
struct RingSettings {
    std::optional<std::vector<float>> custom_angles;  // when not empty: the angles, in this order
    std::optional<float> angle_step;                  // degrees; absent = 360 / count
    std::optional<float> depth_from_edge;             // mm below the mouth; absent = the centre's Z
    float allowance = 0.0f;                           // mm of stock on the surface
    bool cad_exact = false;                           // the circle is a CAD cylinder, not three clicks
    bool operator==(const RingSettings&) const = default;
};
struct RingOutcome {
    bool created = false;
    std::uint64_t feature_id = 0;  // meaningful only when created
};

// One ring as asked for: the circle (nominal radius), the kind and the placement options.
struct RingDefinition {
    Vec3 centre;
    float radius = 0.0f;  // nominal, without the allowance
    Vec3 normal;          // of the hole or pin; need not be of unit length
    bool is_inner = false;
    std::uint64_t point_count = 0;
    float start_angle_deg = 0.0f;
    RingSettings settings;
    bool operator==(const RingDefinition&) const = default;
};

// --- Pieces the ring window shows as well
// The radius the points are placed on: the nominal radius less the allowance in a hole, plus it on
// a pin (stock still on the surface).
[[nodiscard]] float ring_placement_radius(float nominal_radius, float allowance, bool is_inner);
// The Z of a hole's mouth or a pin's top: the highest model vertex within |radius| × 1.25 + 0.5 mm
// of the centre in X and Y (always searched along Z). Nothing without a model or such a vertex.
[[nodiscard]] std::optional<float> ring_mouth_height(const LoadedMesh* mesh, Vec3 centre, float radius);
// The contact angles in degrees: the custom angles when present and not empty, else `count` angles
// from the start angle by the step (360 / count when absent), at most 360 of them.
[[nodiscard]] std::vector<float> ring_contact_angles(const RingSettings& settings, std::uint64_t count,
                                                     float start_angle_deg);

// --- Generation
// A new ring feature "Circle {id + 1}" at `centre` (its Z taken from the mouth when a depth is set)
// around `normal`, with `radius` the nominal radius; its points go into the active branch. With
// `with_undo` false the caller has taken the undo step. Refused (nothing changed): a non-finite
// input, a placement radius not above 0, fewer than 3 or more than 360 angles, a 5-axis frame more
// than 60° off the hole, a ring that leaves the part, a direction the branch refuses, ids run out.
RingOutcome generate_ring_points(AppStateRes& state, Vec3 centre, float radius, Vec3 normal, bool is_inner,
                                 std::uint64_t point_count, float start_angle_deg, const RingSettings& settings,
                                 bool with_undo);

// What a regenerated ring keeps of the ring it replaces: its id and name, and its point ids when
// the new ring has as many points (so operations and results keep pointing at them).
struct RingIdentity {
    std::uint64_t feature_id = 0;
    std::string name;
    std::vector<std::uint64_t> point_ids;  // in placement order
};
// generate_ring_points for a ring whose old feature and points the caller has already removed;
// never takes an undo step and advances the id counters only for points it could not keep.
RingOutcome regenerate_ring_points(AppStateRes& state, const RingDefinition& ring, const RingIdentity& identity);
