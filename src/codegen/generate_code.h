// The code generation command: from the measuring plan and the active machine to the NC program of
// the machine's control, kept in the state, checked, and its measuring path replayed against the
// model. Every outcome is left in the state: the message log, the pre-generation message list and
// the open flags of the message and code windows.
#pragma once
#include <chrono>
#include <functional>

struct AppStateRes;
struct GeneratedProgram;

// A monotonic clock; tests hand in a scripted one.
using GenerationClock = std::function<std::chrono::steady_clock::time_point()>;
// Changes the written program before it is checked and stored: tests hand in a writer fault.
using WrittenProgramEdit = std::function<void(GeneratedProgram&)>;

// The path check stops before the move that starts after this much time: the frame waits for it.
inline constexpr std::chrono::milliseconds path_check_budget{1500};

// Runs the whole generation. True when a new program was stored; false when a precondition or the
// writer refused, or when the program's own moves (header, footer, between the point blocks) run
// into the part: then the one blocking message is logged and listed and nothing else of the state
// changed, except that a program-move collision also lists its lines in `program_collision_lines`
// and raises the collision confirmation. `accept_program_collisions` (the confirmation's "Yine de
// üret") stores such a program with the collision as a warning. The clock is the steady clock
// unless one is given.
[[nodiscard]] bool generate_code(AppStateRes& state, const GenerationClock& clock = {},
                                 bool accept_program_collisions = false, const WrittenProgramEdit& edit = {});
