// The line tool (ÇİZGİ): two picks A and B, and n measuring points spread evenly from A to B, each
// seated back onto the model surface and added as an ordinary point of the active branch. No
// feature record. After every call that changes picks or points the caller invalidates the
// viewport's point display.
#pragma once
#include "basics/result.h"
#include "basics/vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct AppStateRes;

// --- Picks and what the window shows
struct LinePair {
    Vec3 a;
    Vec3 normal_a;
    Vec3 b;
    Vec3 normal_b;
    bool operator==(const LinePair&) const = default;
};
// A and B with their normals from the first two picks; nothing while fewer than two are stored
// (the window then shows "⚠ 2 nokta seçilmedi." and only "İptal").
[[nodiscard]] std::optional<LinePair> line_pick_pair(const AppStateRes& state);
[[nodiscard]] bool line_window_shown(const AppStateRes& state);
// The shell's per-frame fix-up: a count of 0 becomes 6.
void repair_line_settings(AppStateRes& state);
// The summary box: "Uzunluk:  {:.4} mm", then the A and B lines ("A:  X0.000  Y0.000  Z10.000").
[[nodiscard]] std::vector<std::string> line_summary_lines(const LinePair& pair);
// "» {} eşit aralıklı nokta, A'dan B'ye"
[[nodiscard]] std::string line_count_text(const AppStateRes& state);

// --- Buttons and fields
// The count drag field, held to 2…100 points (both ends included).
void set_line_point_count(AppStateRes& state, std::uint64_t count);
// "İptal", "× Kapat" and the window's close control: picks gone, window closed; the pick mode stays.
void cancel_line(AppStateRes& state);

// --- Placing the points
// The point on the model for a point S of the line: the hit of a ray cast back along the
// interpolated normal m from 0.2 × max(1, largest model side) off the line; failing that (a miss, or
// m zero) the centroid of the triangle nearest to S with its face normal; without a model, S with
// m, or (0, 0, 1) when m is zero.
struct SeatedPoint {
    Vec3 position;
    Vec3 normal;
    bool operator==(const SeatedPoint&) const = default;
};
[[nodiscard]] SeatedPoint project_line_point(const AppStateRes& state, Vec3 on_line, Vec3 unit_normal);
// The n points from A to B (n = the count, 2…100), each seated with project_line_point.
[[nodiscard]] std::vector<SeatedPoint> line_points(const AppStateRes& state, const LinePair& pair);

// "Onayla": one undo step adds the seated points through add_point_from_pick (which skips, with its
// own warning, those the active branch refuses), logs "Çizgi — {} nokta eklendi" and ends the tool.
// When not one point would be added nothing changes: no undo step, no success, the picks stay.
// Returns the number of points added.
[[nodiscard]] Result<std::size_t> apply_line(AppStateRes& state, const LinePair& pair);
