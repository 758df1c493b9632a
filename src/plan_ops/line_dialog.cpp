/*
 * Spreads points along the straight line between two picks, seats each on the model and adds them
 * to the plan. apply_line gets the positions from line_points, which interpolates position and
 * normal and hands each pair to project_line_point. It asks for all refusals before it changes
 * anything, then clears the picks, takes one undo step and adds the points one by one. The other
 * functions serve the window and keep the picks, their normals and the point count in the shared
 * state consistent.
 */
#include "plan_ops/line_dialog.h"

#include "app/app_state.h"
#include "app/message_log.h"
#include "app/snapshots.h"
#include "plan/new_points.h"
#include "plan_ops/surface_seat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr std::uint64_t kMinLinePoints = 2;
constexpr std::uint64_t kMaxLinePoints = 100;

// The count as used: the field's range, so a stored count can never ask for millions of points.
std::uint64_t line_count(const AppStateRes& state) {
    return std::clamp(state.line_point_count, kMinLinePoints, kMaxLinePoints);
}

// Looks at every triangle and compares centroids, not nearest surface points, so a small triangle
// further off can win over a large one whose centre is far away. Nothing is returned for a mesh
// without triangles.
std::optional<SeatedPoint> nearest_centroid(const LoadedMesh& mesh, Vec3 s) {
    std::optional<SeatedPoint> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        const Triangle& t = mesh.triangles[i];
        const Vec3 centroid = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
        const float distance = length(centroid - s);
        if (!(distance < best_distance)) continue;  // the first triangle wins a tie
        best_distance = distance;
        // A triangle without a stored face normal gets +Z, so the result always has a direction.
        best = SeatedPoint{centroid, i < mesh.face_normals.size() ? mesh.face_normals[i] : Vec3{0, 0, 1}};
    }
    return best;
}

std::string point_line(char letter, Vec3 p) { return fmt::format("{}:  X{:.3f}  Y{:.3f}  Z{:.3f}", letter, p.x, p.y, p.z); }

}  // namespace

std::optional<LinePair> line_pick_pair(const AppStateRes& state) {
    // Picks and normals are separate lists, so both must hold two entries. Entries after the
    // second are ignored.
    if (state.line_picks.size() < 2 || state.line_normals.size() < 2) return std::nullopt;
    return LinePair{state.line_picks[0], state.line_normals[0], state.line_picks[1], state.line_normals[1]};
}

bool line_window_shown(const AppStateRes& state) { return state.show_line_window; }

void repair_line_settings(AppStateRes& state) {
    if (state.line_point_count == 0) state.line_point_count = 6;
}

std::vector<std::string> line_summary_lines(const LinePair& pair) {
    return {fmt::format("Uzunluk:  {:.4f} mm", length(pair.b - pair.a)), point_line('A', pair.a),
            point_line('B', pair.b)};
}

std::string line_count_text(const AppStateRes& state) {
    return fmt::format("» {} eşit aralıklı nokta, A'dan B'ye", line_count(state));
}

void set_line_point_count(AppStateRes& state, std::uint64_t count) {
    state.line_point_count = std::clamp(count, kMinLinePoints, kMaxLinePoints);
}

void cancel_line(AppStateRes& state) {
    state.line_picks.clear();
    state.line_normals.clear();
    state.show_line_window = false;
}

SeatedPoint project_line_point(const AppStateRes& state, Vec3 s, Vec3 m) {
    const bool has_direction = m != Vec3{};
    if (state.mesh) {
        const LoadedMesh& mesh = *state.mesh;
        if (has_direction) {
            // The reach grows with the model: 60 mm for a largest side of 300 mm, and never below
            // 0.2 mm for a tiny one.
            const float reach = 0.2f * std::max(1.0f, model_largest_extent(mesh));
            if (const std::optional<SurfaceSeat> seat = seat_on_surface(mesh, s, m, reach)) {
                return {seat->position, seat->normal};
            }
        }
        if (std::optional<SeatedPoint> nearest = nearest_centroid(mesh, s)) return *nearest;
    }
    return {s, has_direction ? m : Vec3{0, 0, 1}};
}

std::vector<SeatedPoint> line_points(const AppStateRes& state, const LinePair& pair) {
    const std::uint64_t n = line_count(state);
    std::vector<SeatedPoint> points;
    for (std::uint64_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts points on both ends: 6 points give t = 0, 0.2, 0.4, 0.6, 0.8 and
        // 1. line_count never returns less than 2, so the divisor can't be zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const Vec3 s = pair.a + (pair.b - pair.a) * t;
        // Blended normals are shorter than 1 and need normalizing. Opposite normals, such as +Z
        // and -Z, cancel at t = 0.5; the zero vector then makes project_line_point skip the ray
        // and use the nearest centroid.
        const Vec3 m = normalized_or_zero(pair.normal_a + (pair.normal_b - pair.normal_a) * t);
        points.push_back(project_line_point(state, s, m));
    }
    return points;
}

Result<std::size_t> apply_line(AppStateRes& state, const LinePair& pair) {
    const std::vector<SeatedPoint> points = line_points(state, pair);
    std::vector<std::pair<Vec3, Vec3>> picks;
    for (const SeatedPoint& p : points) picks.emplace_back(p.position, p.normal);
    const std::vector<std::optional<PickRefusal>> refusals = pick_refusals(state, picks);
    if (std::all_of(refusals.begin(), refusals.end(), [](const auto& r) { return r.has_value(); })) {
        // The first refusal speaks for all of them, which avoids up to 100 messages. front() is
        // valid because a line has at least two points.
        log_message(state, refusals.front()->text, refusals.front()->level);
        std::string text = "Çizgi oluşturulmadı — noktaların hiçbiri eklenemedi; seçim korunuyor.";
        log_message(state, text, LogLevel::Warning);
        return fail(std::move(text));
    }
    // The positions were computed above, so the picks can be cleared before the points are added.
    cancel_line(state);
    push_undo(state);
    std::size_t added = 0;
    // Points can still be refused one by one, so the count comes from the successful calls: 6
    // points with 2 refused reports 4.
    for (const SeatedPoint& p : points) added += add_point_from_pick(state, p.position, p.normal) ? 1 : 0;
    log_message(state, fmt::format("Çizgi — {} nokta eklendi", added), LogLevel::Success);
    return added;
}
