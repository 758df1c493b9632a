// The plan digest: one 64-bit number over everything that shapes the generated NC program (points,
// branches, probing parameters, the plan order while the operations panel is on, the active machine
// with all its settings, the stylus ball radius and length). Code, saved edits, simulations and
// result links keep the digest they were made for and compare it with the current one. The number
// is stored in project files (`saved_code_digest`), so its byte stream is fixed.
#pragma once
#include <cstdint>
#include <string>

struct AppStateRes;

// --- Digest
// SipHash-1-3 with zero keys of `plan_digest_input`. Changes nothing and never fails.
[[nodiscard]] std::uint64_t plan_digest(const AppStateRes& state);

// The hashed bytes: the compact plan text "[points,branches,parameters,order]", a 0xFF byte, the
// compact JSON of the active machine (nothing without one), a 0xFF byte, then the ball radius and
// the stylus length as little-endian f32. The order is the plan's point ids with the operations
// panel on, else [].
[[nodiscard]] std::string plan_digest_input(const AppStateRes& state);

// --- Is the program still current?
enum class CodeFreshness : std::uint8_t {
    Unknown,  // nothing generated and no saved edit: nothing to show
    Current,
    Stale,
};
// The program the user works with against the current digest. While a saved manual edit is kept,
// that edit is the program (it is shown, saved and simulated), so it counts as current only when
// its own digest equals `current_digest`; an edit kept from an older plan is stale even right after
// a new generation. Without a saved edit the generated code's digest decides.
[[nodiscard]] CodeFreshness code_freshness(const AppStateRes& state, std::uint64_t current_digest);
