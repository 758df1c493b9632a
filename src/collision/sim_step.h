// One straight move of the measuring path: built from the plan or read from NC text, played by the
// simulation and replayed by the path collision check.
#pragma once
#include "basics/vec3.h"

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

// Where a move stands in the program's flow: on the path the program runs when every touch
// triggers and every result is in tolerance, or on a touch's failure exit (the branch the program
// jumps to, from the touch to the stop it ends in).
enum class SimFlow : std::uint8_t {
    Normal = 0,
    NoTriggerExit = 1,  // the probe did not trigger
    ToleranceExit = 2,  // a result lies outside its tolerance
};

struct SimStep {
    std::optional<std::uint64_t> point_id;     // the plan point the move belongs to
    std::optional<std::uint64_t> source_line;  // 0-based NC line it was read from
    std::string label;
    Vec3 target{};  // ball-centre position at the end of the move, mm
    SimStepKind kind = SimStepKind::Position;
    SimFlow flow = SimFlow::Normal;
    // The probe is put here without a move: the first step of an exit, where the program stands
    // when it jumps. The move into it is neither played nor tested.
    bool jump = false;
    bool operator==(const SimStep&) const = default;
};
