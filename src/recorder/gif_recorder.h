// Recording the main window as an animated GIF: every third frame is captured while a recording
// runs, stamped with the time it was asked for, scaled down to at most 800 px wide on a thread of
// its own and kept (at most 600 frames); each frame is shown for the time that really passed until
// the next capture. At the end the user picks a file and one worker thread encodes and writes it,
// handing its outcome back through a slot that the record system reads on a later frame.
#pragma once
#include "app/log_entry.h"
#include "basics/result.h"
#include "platform/render/image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

inline constexpr std::size_t gif_frame_limit = 600;
inline constexpr std::uint32_t gif_max_width = 800;
inline constexpr std::uint32_t gif_capture_every = 3;  // frames
inline constexpr int gif_frame_delay_cs = 5;           // hundredths of a second: a frame without a successor
inline constexpr int gif_min_delay_cs = 2;             // viewers play shorter delays slowly
inline constexpr std::size_t gif_scale_queue_limit = 8;  // images waiting for the scaler

struct GifFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, top row first
    double captured_s = 0.0;           // on the recorder's clock
    int delay_cs = gif_frame_delay_cs;
};

// Shared with the capture callbacks, which may arrive after the recording ended.
struct GifFrameList {
    std::mutex lock;
    std::vector<GifFrame> frames;
};
// Shared with the worker: its outcome, the saved path or the failure text.
struct GifSaveSlot {
    std::mutex lock;
    std::optional<Result<std::string>> outcome;
};

// Scales captured images into the frame list on a thread of its own, oldest first, so the frame
// that captured them never waits for the scaling. A capture arriving while the queue is full is
// dropped; the delays, taken from the capture times, cover the gap.
class GifScaler {
public:
    explicit GifScaler(std::shared_ptr<GifFrameList> list);
    ~GifScaler();
    GifScaler(const GifScaler&) = delete;
    GifScaler& operator=(const GifScaler&) = delete;
    // Queues the image; returns at once.
    void push(render::Image image, double captured_s);
    // Blocks until every queued image is in the frame list.
    void drain();
    // Images queued and not yet in the list.
    [[nodiscard]] std::size_t waiting();

private:
    void run();
    std::shared_ptr<GifFrameList> list_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<render::Image, double>> queue_;
    bool busy_ = false;
    bool done_ = false;
    std::thread thread_;
};

// Seconds on a steady clock; tests hand in their own.
using GifClock = std::function<double()>;
[[nodiscard]] double gif_steady_seconds();

// The worker threads of this run; joined when the recorder goes, so a file being written at exit
// is finished.
class GifWorkers {
public:
    GifWorkers() = default;
    GifWorkers(GifWorkers&&) noexcept = default;
    GifWorkers& operator=(GifWorkers&&) noexcept = default;
    ~GifWorkers() { join_all(); }
    void add(std::thread worker) { threads_.push_back(std::move(worker)); }
    void join_all() {
        for (std::thread& t : threads_) {
            if (t.joinable()) t.join();
        }
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// Resource.
struct GifRecorder {
    std::shared_ptr<GifFrameList> frame_list = std::make_shared<GifFrameList>();
    std::shared_ptr<GifScaler> scaler = std::make_shared<GifScaler>(frame_list);
    GifClock clock = gif_steady_seconds;
    std::shared_ptr<GifSaveSlot> save_slot = std::make_shared<GifSaveSlot>();
    std::uint32_t capture_tick = 0;
    bool recording = false;
    bool stop_requested = false;
    bool encoding = false;
    GifWorkers workers;
};

// --- The controls
// Empties the frame list and starts counting frames anew.
void start_gif_recording(GifRecorder& recorder);
// The recording ends at the next run of the record system.
void request_gif_stop(GifRecorder& recorder);
// Frames recorded so far, under the list's lock.
[[nodiscard]] std::size_t gif_frame_count(GifFrameList& list);

// --- Frames
// The image as a frame, scaled to 800 px wide (height in proportion, at least 1) with a triangle
// filter when wider; nothing for an empty or malformed image.
[[nodiscard]] std::optional<GifFrame> gif_frame_from_image(const render::Image& image);
// Converts the image and appends it, stamped `captured_s`, while the list holds fewer than 600.
void capture_gif_frame(GifFrameList& list, const render::Image& image, double captured_s);
// Each frame's delay: the time from its capture to the next one's, in hundredths of a second
// rounded so that the delays add up to the recording's length (at least gif_min_delay_cs); the
// last frame keeps the delay before it.
void assign_gif_delays(std::vector<GifFrame>& frames);

// --- Encoding
// The frames as a looping GIF89a: the screen the size of the first frame, each frame at (0, 0)
// with its own delay and palette. The failure text names what went wrong.
[[nodiscard]] Result<std::string> encode_gif(const std::vector<GifFrame>& frames);
// The worker body: encodes, writes the file atomically and stores the outcome in the slot.
void encode_gif_file(std::vector<GifFrame> frames, const std::filesystem::path& path, GifSaveSlot& slot);

// --- The record system's frame, without the window and the renderer
class GifRecordEffects {
public:
    virtual ~GifRecordEffects() = default;
    virtual bool has_one_primary_window() = 0;
    // Asks the renderer for the window's next image, to be stamped `captured_s`; a refusal is dropped.
    virtual void request_capture(double captured_s) = 0;
    // The save dialog ("GIF animasyonu", suggested "simulasyon.gif"); nothing when cancelled.
    virtual std::optional<std::filesystem::path> ask_save_path() = 0;
    // Starts the worker with the frames and the path.
    virtual void start_worker(std::vector<GifFrame> frames, std::filesystem::path path) = 0;
    virtual void log(const std::string& text, LogLevel level) = 0;
};
// Takes the worker's outcome into the log, ends a recording at the frame limit or on request (waiting
// for the scaler, asking where to save, giving each frame its delay), or requests the capture of
// every third frame, stamped with the recorder's clock.
void gif_record_step(GifRecorder& recorder, GifRecordEffects& effects);
