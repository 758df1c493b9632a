/*
 * Decides frame by frame which screenshots to request and when an automatic run ends.
 * screenshot_state_from_env fills the settings once; screenshot_step then counts the frame and
 * runs the manual, single and burst parts over the same ScreenshotState. Acts on the outside world
 * go through ScreenshotEffects, so the decisions depend only on the state, the frame's input and
 * the effects' answers. Manual and single shots follow the renderer's reported outcome, while a
 * burst ends by frame count alone.
 */
#include "screenshot/screenshot_state.h"

#include "basics/env_u32.h"

#include <fmt/format.h>

namespace {

std::optional<std::filesystem::path> path_from(std::optional<std::string> text) {
    if (!text || text->empty()) return std::nullopt;
    return std::filesystem::path(*text);
}

constexpr std::uint32_t exit_delay_frames = 30;
constexpr std::uint32_t single_shot_frame = 30;

void take_manual_shot(ScreenshotState& state, const ScreenshotFrame& frame, ScreenshotEffects& effects) {
    // Counted before the attempt, so a refused shot uses up its number too.
    state.manual_count += 1;
    const std::filesystem::path folder = "screenshots";
    if (!effects.create_folder(folder)) return;
    const auto path = folder / manual_screenshot_name(state.manual_count, frame.utc_ms);
    if (auto refusal = effects.request_save(path)) {
        effects.log("✗ Ekran görüntüsü alınamadı: " + *refusal, 3);
    } else {
        state.pending_manual.push_back(path);
    }
}

// The renderer writes a shot some frames after the request: the log says "saved" only then.
void check_pending_manual(ScreenshotState& state, ScreenshotEffects& effects) {
    // Returning true removes the path, so each outcome is logged once; a shot still being written
    // stays for the next frame.
    std::erase_if(state.pending_manual, [&](const std::filesystem::path& path) {
        switch (effects.save_outcome(path)) {
        case SaveOutcome::writing: return false;
        case SaveOutcome::saved: effects.log("📸 Ekran görüntüsü kaydedildi: " + path.string(), 1); return true;
        case SaveOutcome::failed: effects.log("✗ Ekran görüntüsü yazılamadı: " + path.string(), 3); return true;
        }
        return true;
    });
}

// Passes through three stages over many calls: wait for frame 30, request the shot, then from
// frame 60 at the earliest ask for the outcome until it is final.
void step_single(ScreenshotState& state, ScreenshotEffects& effects) {
    if (!state.single_path) return;
    if (!state.single_taken) {
        if (state.frames_seen < single_shot_frame) return;
        const auto parent = state.single_path->parent_path();
        // A bare file name has an empty parent and needs no folder. The result is ignored because
        // the outcome of the save decides how the run ends.
        if (!parent.empty()) (void)effects.create_folder(parent);
        if (auto refusal = effects.request_save(*state.single_path)) {
            effects.log("✗ Ekran görüntüsü alınamadı: " + *refusal, 3);
        } else {
            state.single_accepted = true;
        }
        // Set after a refusal as well, so the request is made once. single_accepted then stays
        // false, and the run ends with failure after the same delay.
        state.single_taken = true;
        state.single_frame = state.frames_seen;
        return;
    }
    if (state.frames_seen < state.single_frame + exit_delay_frames) return;
    // A large frame may still be being written: the run waits for the writer's word.
    const SaveOutcome outcome = state.single_accepted ? effects.save_outcome(*state.single_path) : SaveOutcome::failed;
    if (outcome == SaveOutcome::writing) return;
    if (outcome == SaveOutcome::saved) {
        effects.exit_success();
    } else {
        effects.log("✗ Ekran görüntüsü yazılamadı: " + state.single_path->string(), 3);
        effects.exit_failure();
    }
}

void step_burst(ScreenshotState& state, ScreenshotEffects& effects) {
    if (!state.burst_dir) return;
    // The next shot is timed from the frame in which this one was taken. With the defaults the
    // shots fall on frames 30, 32 and so on to 48, burst_next ends at 50 and the exit comes at
    // frame 80.
    if (state.burst_taken < state.burst_count && state.frames_seen >= state.burst_next) {
        if (effects.create_folder(*state.burst_dir)) {
            (void)effects.request_save(*state.burst_dir / burst_screenshot_name(state.burst_taken + 1));
        }
        // Counts attempts, not written files, so a burst also ends when its folder cannot be
        // created. With a count of 0 no shot is taken and the exit comes 30 frames after the start
        // frame.
        state.burst_taken += 1;
        state.burst_next = state.frames_seen + state.burst_interval;
    }
    // Widened so a huge interval near the top of u32 cannot wrap the exit frame.
    if (state.burst_taken >= state.burst_count &&
        std::uint64_t{state.frames_seen} >= std::uint64_t{state.burst_next} + exit_delay_frames) {
        effects.exit_success();
    }
}

} // namespace

ScreenshotState screenshot_state_from_env(const std::function<std::optional<std::string>(const char*)>& env) {
    ScreenshotState state;
    state.single_path = path_from(env("VX_SCREENSHOT"));
    state.burst_dir = path_from(env("VX_SCREENSHOT_BURST"));
    state.burst_count = env_u32_or(env("VX_SCREENSHOT_BURST_COUNT"), 10);
    state.burst_interval = env_u32_or(env("VX_SCREENSHOT_BURST_INTERVAL"), 2);
    // The start frame is simply the first value of burst_next, which step_burst later moves on.
    state.burst_next = env_u32_or(env("VX_SCREENSHOT_BURST_START"), 30);
    return state;
}

void screenshot_step(ScreenshotState& state, const ScreenshotFrame& frame, bool& screenshot_requested,
                     ScreenshotEffects& effects) {
    // Frames without exactly one primary window count too, so the delays measured in frames_seen
    // go on during them.
    state.frames_seen += 1;
    if (!frame.has_one_primary_window) return;
    // F12 and the toolbar in the same frame give one shot. The flag must be read here, before the
    // next statement clears it.
    const bool manual_due = frame.f12_just_pressed || screenshot_requested;
    screenshot_requested = false;
    // Runs before a new manual shot is taken, so a path is first asked about in a later frame than
    // its request.
    check_pending_manual(state, effects);
    if (manual_due) take_manual_shot(state, frame, effects);
    step_single(state, effects);
    step_burst(state, effects);
}

// The width of three is a minimum: 7 gives 007 and 1000 stays 1000. The count starts again with
// each new state, so the clock value keeps names from different runs apart.
std::string manual_screenshot_name(std::uint32_t count, std::uint64_t utc_ms) {
    return fmt::format("manual_{:03}_{}.png", count, utc_ms);
}

std::string burst_screenshot_name(std::uint32_t number) { return fmt::format("burst_{:04}.png", number); }
