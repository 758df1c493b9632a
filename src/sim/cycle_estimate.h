// How long the measuring program will run on the machine, estimated from the plan (not from the NC
// text) with the same approach, retreat and exit geometry the writers and the simulation use: the
// lengths moved at rapid and at probing feed, plus one second per touch, five per plane rotation and
// the tool change. Acceleration, the move to above the first point and park moves are not counted.
#pragma once
#include <cstdint>
#include <optional>

struct AppStateRes;

struct CycleEstimate {
    std::uint64_t touch_count = 0;     // timed plan points, one touch each
    std::uint64_t rotation_count = 0;  // how often a tilted frame is entered
    float rapid_mm = 0.0f;             // length moved at rapid feed
    float probe_mm = 0.0f;             // length moved at probing feed
    float total_s = 0.0f;              // estimated run time
    // Plan points the program leaves out because their way in or out cannot be made safely; not
    // timed, so the estimate is short by their share.
    std::uint64_t left_out_points = 0;
    bool operator==(const CycleEstimate&) const = default;
};

// The estimate for the state's plan, or nothing when the plan has no points. Changes nothing.
// Rapid feed: the active machine's rapid_mm_min when above 0 and its rapid_line has no "{F}",
// otherwise the parameters' rapid_f; feeds below 1 mm/min count as 1.
[[nodiscard]] std::optional<CycleEstimate> estimate_cycle_time(const AppStateRes& state);
