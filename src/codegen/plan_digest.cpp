/*
 * Turns the project state into a fixed byte stream and reduces it to one 64-bit number, so a
 * program can later be matched against the plan it was made for. Both digest functions run the
 * same piece generator with a different sink, one joining and one hashing, which keeps the
 * readable input and the hash in step. A changed piece order, separator or JSON layout alters the
 * number and makes digests already stored count as stale.
 */
#include "codegen/plan_digest.h"

#include "app/app_state.h"
#include "machine/machine_json.h"
#include "plan/plan_order.h"
#include "project/branches_json.h"
#include "project/json_writer.h"
#include "project/probe_point_json.h"
#include "project/siphash.h"

#include <bit>
#include <string_view>

namespace {

std::string plan_order_text(const AppStateRes& state) {
    std::vector<std::uint64_t> ids;
    if (state.show_operations_panel) {
        for (const ProbePoint& p : build_plan_points(state).points) ids.push_back(p.id);
    }
    JsonWriter writer(JsonLayout::Compact);
    write_u64_list(writer, ids);
    return writer.take_text();
}

std::string machine_text(const AppStateRes& state) {
    const Machine* machine = state.active_machine_record();
    if (!machine) return {};
    JsonWriter writer(JsonLayout::Compact);
    serialize_machine(*machine, writer);
    return writer.take_text();
}

// Shifting from the low byte up fixes the byte order whatever the host uses: 1.0f has the bits
// 0x3F800000 and appends 00 00 80 3F.
void append_f32_le(std::string& out, float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFFu);
}

// The pieces of the hashed bytes in their order, each handed to `take` as it is made: the digest
// hashes them one after the other instead of joining a copy of the whole plan text first.
template <typename Take>
void digest_pieces(const AppStateRes& state, Take&& take) {
    take("[");
    take(serialize_probe_points(state.points));
    take(",");
    take(serialize_point_groups(state.groups));
    take(",");
    take(serialize_app_params(state.params));
    take(",");
    take(plan_order_text(state));
    // The byte 0xFF cannot occur in valid UTF-8, so text moving from the plan into the machine
    // part cannot yield the same stream.
    take("]\xFF");
    take(machine_text(state));
    std::string tail = "\xFF";
    append_f32_le(tail, state.ball_radius);
    append_f32_le(tail, state.stylus_length);
    take(tail);
}

} // namespace

std::string plan_digest_input(const AppStateRes& state) {
    std::string bytes;
    digest_pieces(state, [&](std::string_view piece) { bytes += piece; });
    return bytes;
}

std::uint64_t plan_digest(const AppStateRes& state) {
    SipHasher13 hasher;
    digest_pieces(state, [&](std::string_view piece) { hasher.write(piece); });
    return hasher.finish();
}

// With a saved edit made at digest 5, generated code at 7 and a current digest of 7, the result is
// Stale.
CodeFreshness code_freshness(const AppStateRes& state, std::uint64_t current_digest) {
    if (state.saved_code) {
        return state.saved_code_digest == current_digest ? CodeFreshness::Current : CodeFreshness::Stale;
    }
    if (!state.generated_plan_digest) return CodeFreshness::Unknown;
    return *state.generated_plan_digest == current_digest ? CodeFreshness::Current : CodeFreshness::Stale;
}
