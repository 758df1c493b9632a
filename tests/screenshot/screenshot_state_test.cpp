/*
 * Drives the screenshot state machine frame by frame against a fake renderer, with no window or
 * disk involved. The state is built from a map standing in for environment variables, then
 * stepped, while the fake records accepted paths, log lines and the frames at which exits were
 * sent. State and fake share one frame clock: the fake's frame must be set before a step, because
 * write outcomes are timed from it. The tests cover the single shot, the burst and the manual
 * shots, including refused requests, failed folders, failed writes and slow writes.
 */
#include "screenshot/screenshot_state.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The renderer: an accepted request reports its outcome `write_delay` frames later, saved unless
// `writes` was off at the request.
struct FakeEffects : ScreenshotEffects {
    struct Request {
        std::uint32_t frame = 0;
        bool writes = true;
    };
    // Holds accepted requests, not finished files: a path stays here even when its write later
    // fails.
    std::vector<std::string> saved;
    std::vector<std::pair<std::string, int>> logs;
    std::vector<std::uint32_t> exits;     // frames at which exit was sent
    std::vector<std::uint32_t> failures;  // frames at which a failed exit was sent
    std::map<std::string, Request> requested;  // path → the last accepted request
    std::uint32_t frame = 0;
    std::uint32_t write_delay = 2;
    bool folders_ok = true;
    bool refuse = false;
    bool writes = true;
    bool create_folder(const std::filesystem::path&) override { return folders_ok; }
    std::optional<std::string> request_save(const std::filesystem::path& path) override {
        // A refusal returns before anything is recorded, so a refused path appears neither in
        // saved nor in requested.
        if (refuse) return std::string("busy");
        saved.push_back(path.string());
        requested[path.string()] = {frame, writes};
        return std::nullopt;
    }
    SaveOutcome save_outcome(const std::filesystem::path& path) override {
        const auto asked = requested.find(path.string());
        // A path that was never accepted has no outcome to wait for and counts as failed.
        if (asked == requested.end()) return SaveOutcome::failed;
        // With the default delay of 2, a request made at frame 30 is still writing at 30 and 31
        // and has its outcome from 32 on.
        if (frame < asked->second.frame + write_delay) return SaveOutcome::writing;
        return asked->second.writes ? SaveOutcome::saved : SaveOutcome::failed;
    }
    void log(const std::string& text, int level) override { logs.emplace_back(text, level); }
    void exit_success() override { exits.push_back(frame); }
    void exit_failure() override { failures.push_back(frame); }
};

// A missing name gives nullopt while an empty value gives an empty string, so tests can tell the
// two apart. The lookup refers to the local map and is valid only during this call.
ScreenshotState from(std::map<std::string, std::string> vars) {
    return screenshot_state_from_env([&](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    });
}

// Continues from the state's own frame count, so consecutive calls form one run: 129 frames and
// then 1 more ends on frame 130. The request flag starts false on each frame.
void run_frames(ScreenshotState& state, FakeEffects& fx, std::uint32_t frames) {
    for (std::uint32_t i = 0; i < frames; ++i) {
        bool requested = false;
        fx.frame = state.frames_seen + 1;
        screenshot_step(state, ScreenshotFrame{}, requested, fx);
    }
}

} // namespace

TEST(ScreenshotEnv, DefaultsAndEmptyPathsCountAsUnset) {
    const ScreenshotState none = from({});
    EXPECT_FALSE(none.single_path.has_value());
    EXPECT_FALSE(none.burst_dir.has_value());
    EXPECT_EQ(none.burst_count, 10u);
    EXPECT_EQ(none.burst_interval, 2u);
    EXPECT_EQ(none.burst_next, 30u);
    EXPECT_EQ(from({{"VX_SCREENSHOT", ""}, {"VX_SCREENSHOT_BURST", ""}}), none);
    // A leading plus sign is accepted in a number, while text that is no number falls back to the
    // default interval of 2.
    const ScreenshotState set = from({{"VX_SCREENSHOT", "out/a.png"}, {"VX_SCREENSHOT_BURST_COUNT", "+7"},
                                      {"VX_SCREENSHOT_BURST_INTERVAL", "x"}, {"VX_SCREENSHOT_BURST_START", "5"}});
    EXPECT_EQ(set.single_path, std::filesystem::path("out/a.png"));
    EXPECT_EQ(set.burst_count, 7u);
    EXPECT_EQ(set.burst_interval, 2u);
    EXPECT_EQ(set.burst_next, 5u);
}

TEST(ScreenshotStep, SingleShotAtFrame30ThenExitFrom60) {
    ScreenshotState state = from({{"VX_SCREENSHOT", "shot.png"}});
    FakeEffects fx;
    // One frame beyond 60 shows that exit is sent again on the following frame, not just once.
    run_frames(state, fx, 61);
    EXPECT_EQ(fx.saved, std::vector<std::string>{"shot.png"});
    EXPECT_EQ(state.single_frame, 30u);
    EXPECT_EQ(fx.exits, (std::vector<std::uint32_t>{60, 61}));
    EXPECT_TRUE(fx.logs.empty());
}

TEST(ScreenshotStep, BurstDefaultsShootEveryOtherFrameAndExitFrom80) {
    ScreenshotState state = from({{"VX_SCREENSHOT_BURST", "burst"}});
    FakeEffects fx;
    // Ten shots from frame 30 at interval 2 fall on 30, 32 and so on up to 48; exit is first sent
    // at 80.
    run_frames(state, fx, 80);
    ASSERT_EQ(fx.saved.size(), 10u);
    EXPECT_EQ(fx.saved.front(), "burst/burst_0001.png");
    EXPECT_EQ(fx.saved.back(), "burst/burst_0010.png");
    EXPECT_EQ(fx.exits, std::vector<std::uint32_t>{80});
}

TEST(ScreenshotStep, EmptyBurstEndsAt60AndFolderFailureStillCountsTheShot) {
    ScreenshotState empty = from({{"VX_SCREENSHOT_BURST", "b"}, {"VX_SCREENSHOT_BURST_COUNT", "0"}});
    FakeEffects fx;
    run_frames(empty, fx, 60);
    EXPECT_TRUE(fx.saved.empty());
    EXPECT_EQ(fx.exits, std::vector<std::uint32_t>{60});

    ScreenshotState failing = from({{"VX_SCREENSHOT_BURST", "b"}, {"VX_SCREENSHOT_BURST_COUNT", "2"}});
    FakeEffects no_folder;
    no_folder.folders_ok = false;
    run_frames(failing, no_folder, 70);
    EXPECT_TRUE(no_folder.saved.empty());
    // Shots lost to the missing folder still advance the count; otherwise the burst would never
    // reach 2 and the run would not end.
    EXPECT_EQ(failing.burst_taken, 2u);
    EXPECT_FALSE(no_folder.exits.empty());
}

// A VX_SCREENSHOT run ends with a failure when the writer reports one, and waits for a slow writer
// instead of giving up.
TEST(ScreenshotStep, SingleShotEndsOnTheWritersOutcome) {
    {
        ScreenshotState state = from({{"VX_SCREENSHOT", "shot.png"}});
        FakeEffects fx;
        fx.writes = false;
        // The fake reports the failure from frame 32, yet the failed exit is not sent before frame
        // 60.
        run_frames(state, fx, 61);
        EXPECT_TRUE(fx.exits.empty());
        EXPECT_EQ(fx.failures, (std::vector<std::uint32_t>{60, 61}));
        EXPECT_EQ(fx.logs.at(0), std::make_pair(std::string("✗ Ekran görüntüsü yazılamadı: shot.png"), 3));
    }
    {
        ScreenshotState state = from({{"VX_SCREENSHOT", "shot.png"}});
        FakeEffects slow;
        // Requested at frame 30, the file is finished at 30 + 100 = 130, which is also the first
        // frame with an exit.
        slow.write_delay = 100;  // a large frame still being written long after the exit delay
        run_frames(state, slow, 129);
        EXPECT_TRUE(slow.exits.empty());
        EXPECT_TRUE(slow.failures.empty());
        run_frames(state, slow, 1);
        EXPECT_EQ(slow.exits, std::vector<std::uint32_t>{130});
        EXPECT_TRUE(slow.logs.empty());
    }
    ScreenshotState refused = from({{"VX_SCREENSHOT", "shot.png"}});
    FakeEffects busy;
    busy.refuse = true;
    run_frames(refused, busy, 60);
    EXPECT_EQ(busy.failures, std::vector<std::uint32_t>{60});
    // A refusal has its own message carrying the renderer's reason, unlike the failed write above,
    // which names the path.
    EXPECT_EQ(busy.logs.at(0), std::make_pair(std::string("✗ Ekran görüntüsü alınamadı: busy"), 3));
}

TEST(ScreenshotStep, ManualShotsAreNumberedLoggedOnceWrittenAndRefusalsReported) {
    ScreenshotState state = from({});
    FakeEffects fx;
    bool requested = true;
    fx.frame = 1;
    screenshot_step(state, ScreenshotFrame{true, true, 1764253810123}, requested, fx);  // F12 and toolbar: one shot
    EXPECT_FALSE(requested);
    ASSERT_EQ(fx.saved.size(), 1u);
    EXPECT_EQ(fx.saved[0], "screenshots/manual_001_1764253810123.png");
    EXPECT_TRUE(fx.logs.empty());  // not on disk yet
    run_frames(state, fx, 2);
    ASSERT_EQ(fx.logs.size(), 1u);
    EXPECT_EQ(fx.logs.at(0), std::make_pair(std::string("📸 Ekran görüntüsü kaydedildi: screenshots/manual_001_1764253810123.png"), 1));

    fx.writes = false;  // accepted, but the writer fails
    requested = true;
    // The fake's clock still stands at 3 from the last run, so this write is due at frame 5, the
    // first frame of the next run.
    screenshot_step(state, ScreenshotFrame{true, false, 42}, requested, fx);
    run_frames(state, fx, 30);
    ASSERT_EQ(fx.logs.size(), 2u);
    EXPECT_EQ(fx.logs.at(1), std::make_pair(std::string("✗ Ekran görüntüsü yazılamadı: screenshots/manual_002_42.png"), 3));
    EXPECT_TRUE(state.pending_manual.empty());
    fx.logs.erase(fx.logs.begin());
    // Winding the count back to 1 makes the two attempts below end at 3; the erased log line
    // likewise leaves the write failure at index 0.
    state.manual_count = 1;

    fx.refuse = true;
    // The request flag was cleared by the previous shot, so the key alone triggers this one.
    screenshot_step(state, ScreenshotFrame{true, true, 5}, requested, fx);
    EXPECT_EQ(fx.logs.at(1), std::make_pair(std::string("✗ Ekran görüntüsü alınamadı: busy"), 3));

    fx.folders_ok = false;
    requested = true;
    // Refusal is still switched on, yet no busy line is added: the folder is checked before the
    // save is requested.
    screenshot_step(state, ScreenshotFrame{true, false, 5}, requested, fx);
    EXPECT_EQ(state.manual_count, 3u);  // dropped silently, still counted
    EXPECT_EQ(fx.logs.size(), 2u);

    // Three digits are a minimum width, so a number above 999 is written in full.
    EXPECT_EQ(manual_screenshot_name(1000, 7), "manual_1000_7.png");

    // Without exactly one primary window nothing happens, the request stays.
    requested = true;
    screenshot_step(state, ScreenshotFrame{false, true, 5}, requested, fx);
    EXPECT_TRUE(requested);
    EXPECT_EQ(state.manual_count, 3u);
}
