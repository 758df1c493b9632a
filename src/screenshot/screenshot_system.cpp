/*
 * Connects the screenshot logic to the running program. Each call gathers the primary window, the
 * F12 key and the clock into a ScreenshotFrame, then lets screenshot_step work on the stored
 * ScreenshotState. Its decisions come back through LiveEffects, which passes them to the renderer,
 * the message log and the exit event. LiveEffects keeps a reference to the context, so it is made
 * anew for each call and must not outlive it.
 */
#include "app/app_state.h"
#include "app/message_log.h"
#include "app/systems.h"
#include "platform/os/process.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "screenshot/screenshot_state.h"

namespace {

class LiveEffects final : public ScreenshotEffects {
public:
    LiveEffects(ecs::SystemContext& ctx, ecs::Entity window) : ctx_(ctx), window_(window) {}
    bool create_folder(const std::filesystem::path& folder) override {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        // The error code is tested, not the return value, which is also false when the folder
        // already exists.
        return !ec;
    }
    std::optional<std::string> request_save(const std::filesystem::path& path) override {
        return ctx_.resource<render::Screenshots>().save_to_file(window_, path);
    }
    SaveOutcome save_outcome(const std::filesystem::path& path) override {
        const std::optional<bool> saved = ctx_.resource<render::Screenshots>().saved(path);
        // An empty answer means that no outcome is known yet; only a present value tells success
        // from failure.
        if (!saved) return SaveOutcome::writing;
        return *saved ? SaveOutcome::saved : SaveOutcome::failed;
    }
    void log(const std::string& text, int level) override {
        // The cast is unchecked, so the levels 1 and 3 used by the screenshot logic must stay
        // values of LogLevel.
        log_message(ctx_.resource<AppStateRes>(), text, static_cast<LogLevel>(level));
    }
    void exit_success() override { ctx_.send_event(ecs::AppExit{true}); }
    void exit_failure() override { ctx_.send_event(ecs::AppExit{false}); }

private:
    ecs::SystemContext& ctx_;
    ecs::Entity window_;
};

} // namespace

void screenshot_system(ecs::SystemContext& ctx) {
    const auto primary = ctx.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
    ScreenshotFrame frame;
    frame.has_one_primary_window = static_cast<bool>(primary);
    frame.f12_just_pressed = ctx.resource<window::Keyboard>().was_just_pressed(window::Key::F12);
    frame.utc_ms = os::utc_now_ms();
    // Without a single primary window this entity is not used, because screenshot_step returns
    // before it calls an effect.
    LiveEffects effects(ctx, primary.entity);
    screenshot_step(ctx.resource<ScreenshotState>(), frame, ctx.resource<AppStateRes>().screenshot_requested, effects);
}
