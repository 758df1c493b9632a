// One straight move of the measuring path: built from the plan or read from NC text, played by the
// simulation and replayed by the path collision check.
#pragma once
#include "app/vec3.h"

#include <cstdint>
#include <optional>
#include <string>

// The role of a move. The collision test never examines ZReference moves and treats the ball
// specially on Approach, Measure and Retract moves.
enum class SimStepKind : std::uint8_t {
    Position = 0,    // safe positioning
    Approach = 1,
    Measure = 2,     // the touch move
    Retract = 3,
    Transit = 4,     // rapid or safe-height move
    ZReference = 5,  // Z reference or rotation move
};

struct SimStep {
    std::optional<std::uint64_t> point_id;     // the plan point the move belongs to
    std::optional<std::uint64_t> source_line;  // 0-based NC line it was read from
    std::string label;
    Vec3 target{};  // ball-centre position at the end of the move, mm
    SimStepKind kind = SimStepKind::Position;
    bool operator==(const SimStep&) const = default;
};
