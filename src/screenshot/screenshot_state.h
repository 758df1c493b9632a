// When and where the window's screenshots are saved: manual shots (F12 or the toolbar), one
// automatic shot into VX_SCREENSHOT, or a numbered burst into VX_SCREENSHOT_BURST. After an
// automatic run the program ends by itself, 30 frames after the last shot so the file is written;
// a VX_SCREENSHOT run ends only once the renderer has reported its file written (success) or not
// (failure status), however long that takes. A manual shot is logged as saved or failed when the
// renderer reports its outcome.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What became of a save the renderer accepted.
enum class SaveOutcome { writing, saved, failed };

struct ScreenshotState {
    std::optional<std::filesystem::path> single_path;
    std::optional<std::filesystem::path> burst_dir;
    bool single_taken = false;
    bool single_accepted = false;  // the renderer took the VX_SCREENSHOT request
    std::uint32_t single_frame = 0;
    std::uint32_t frames_seen = 0;
    std::uint32_t manual_count = 0;
    std::uint32_t burst_count = 10;
    std::uint32_t burst_interval = 2;
    std::uint32_t burst_taken = 0;
    std::uint32_t burst_next = 30;
    std::vector<std::filesystem::path> pending_manual;  // manual shots whose outcome has not come yet
    bool operator==(const ScreenshotState&) const = default;
};

// Reads the five variables once, in the order VX_SCREENSHOT, VX_SCREENSHOT_BURST, …_COUNT,
// …_INTERVAL, …_START. `env` returns a variable's text, or nothing when unset or not valid UTF-8;
// an empty path counts as unset and a bad number as its default.
[[nodiscard]] ScreenshotState screenshot_state_from_env(const std::function<std::optional<std::string>(const char*)>& env);

// What one frame of the screenshot system may do to the world around it.
struct ScreenshotEffects {
    virtual ~ScreenshotEffects() = default;
    // Creates the folder with its parents; false on failure.
    virtual bool create_folder(const std::filesystem::path& folder) = 0;
    // Asks the renderer to save the window's frame; the refusal text, or nothing when accepted.
    virtual std::optional<std::string> request_save(const std::filesystem::path& path) = 0;
    // What became of the last accepted save of `path`; `failed` when none was accepted.
    virtual SaveOutcome save_outcome(const std::filesystem::path& path) = 0;
    // Appends to the message log (level 1 success, 3 error).
    virtual void log(const std::string& text, int level) = 0;
    virtual void exit_success() = 0;
    // Ends the program with a failure status: an automatic run that wrote no file.
    virtual void exit_failure() = 0;
};

struct ScreenshotFrame {
    bool has_one_primary_window = true;
    bool f12_just_pressed = false;
    std::uint64_t utc_ms = 0;  // the clock, for manual file names
};

// One frame of the screenshot system. `screenshot_requested` is the toolbar's request flag; it is
// cleared in every frame.
void screenshot_step(ScreenshotState& state, const ScreenshotFrame& frame, bool& screenshot_requested,
                     ScreenshotEffects& effects);

// --- File names
[[nodiscard]] std::string manual_screenshot_name(std::uint32_t count, std::uint64_t utc_ms);
[[nodiscard]] std::string burst_screenshot_name(std::uint32_t number);
