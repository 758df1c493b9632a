// The GIF record system: the renderer's window captures, the save dialog and the worker thread
// around the headless record step.
#include "app/app_state.h"
#include "app/message_log.h"
#include "platform/os/dialogs.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "recorder/gif_record_system.h"
#include "recorder/gif_recorder.h"
#include "recorder/gif_save_dialog.h"

namespace {

class LiveGifEffects final : public GifRecordEffects {
public:
    LiveGifEffects(ecs::SystemContext& ctx, GifRecorder& recorder) : ctx_(ctx), recorder_(recorder) {}
    bool has_one_primary_window() override {
        const auto primary = ctx_.world.single<window::WindowInfo>(ecs::With<window::PrimaryWindow>{});
        window_ = primary.entity;
        return static_cast<bool>(primary);
    }
    void request_capture(double captured_s) override {
        // A refusal (another capture of the window this frame) loses this frame only. The image is
        // scaled on the scaler's thread, never on the frame's.
        (void)ctx_.resource<render::Screenshots>().capture(
            window_, [scaler = recorder_.scaler, captured_s](render::Image image) {
                scaler->push(std::move(image), captured_s);
            });
    }
    std::optional<std::filesystem::path> ask_save_path() override {
        auto* dialogs = ctx_.get_resource<os::NativeDialogs>();
        if (!dialogs || !dialogs->dialogs) return std::nullopt;
        return ask_gif_save_path(*dialogs->dialogs, ctx_.resource<AppStateRes>());
    }
    void start_worker(std::vector<GifFrame> frames, std::filesystem::path path) override {
        recorder_.workers.add(std::thread([frames = std::move(frames), path = std::move(path), slot = recorder_.save_slot]() mutable {
            encode_gif_file(std::move(frames), path, *slot);
        }));
    }
    void log(const std::string& text, LogLevel level) override { log_message(ctx_.resource<AppStateRes>(), text, level); }

private:
    ecs::SystemContext& ctx_;
    GifRecorder& recorder_;
    ecs::Entity window_{};
};

} // namespace

void gif_record_system(ecs::SystemContext& ctx) {
    auto& recorder = ctx.resource<GifRecorder>();
    LiveGifEffects effects(ctx, recorder);
    gif_record_step(recorder, effects);
}
