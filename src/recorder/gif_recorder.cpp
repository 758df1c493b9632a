/*
 * Turns captured window images into an animated GIF, in stages that run on different threads.
 * Images pushed to the scaler are shrunk on its thread and appended to the shared frame list. The
 * step function, run on the caller's thread, counts what is recorded, ends the recording, takes
 * the frames out of the list and hands them to a worker. That worker encodes them in memory
 * through giflib, writes the file and leaves its outcome in a slot which a later step empties into
 * the log. The frame list, the scaler's queue and the slot each have their own mutex.
 */
#include "recorder/gif_recorder.h"

#include "app/data_dir.h"
#include "basics/os_error_text.h"

#include <fmt/format.h>
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

// --- Controls

void start_gif_recording(GifRecorder& recorder) {
    // Images still queued from an earlier recording must reach the list before it is cleared, or
    // they would turn up at the start of the new one.
    recorder.scaler->drain();
    {
        std::lock_guard guard(recorder.frame_list->lock);
        recorder.frame_list->frames.clear();
    }
    recorder.recording = true;
    recorder.stop_requested = false;
    recorder.capture_tick = 0;
}

// Only sets a flag, which gif_record_step acts on while a recording runs; a flag set when idle is
// reset by the next start.
void request_gif_stop(GifRecorder& recorder) { recorder.stop_requested = true; }

std::size_t gif_frame_count(GifFrameList& list) {
    std::lock_guard guard(list.lock);
    return list.frames.size();
}

// --- Frames

namespace {

// One pass of the separable triangle filter along one axis: `count` lines of `from` samples become
// lines of `to` samples. The filter widens with the reduction so every source sample counts.
struct Weights {
    std::size_t first = 0;
    std::vector<float> w;
};

// For each output sample, gives the first source sample it reads and the normalised weights from
// there on. Example for 1600 to 800: ratio and scale are 2, output 0 has its centre at 1.0, so
// samples 0 to 2 get 0.75, 0.75 and 0.25, divided by their sum 1.75. Both sizes must be at least
// 1.
std::vector<Weights> triangle_weights(std::uint32_t from, std::uint32_t to) {
    const float ratio = static_cast<float>(from) / static_cast<float>(to);
    const float scale = std::max(ratio, 1.0f);
    const float support = scale;  // the triangle's support of 1, widened
    std::vector<Weights> out(to);
    for (std::uint32_t o = 0; o < to; ++o) {
        const float centre = (static_cast<float>(o) + 0.5f) * ratio;
        const auto left = static_cast<std::int64_t>(std::floor(centre - support));
        const auto right = static_cast<std::int64_t>(std::ceil(centre + support));
        const std::size_t lo = static_cast<std::size_t>(std::clamp<std::int64_t>(left, 0, from - 1));
        // The lower bound lo + 1 guarantees at least one sample per output, so the weight list is
        // never empty.
        const std::size_t hi = static_cast<std::size_t>(std::clamp<std::int64_t>(right, lo + 1, from));
        Weights& ws = out[o];
        ws.first = lo;
        float sum = 0.0f;
        for (std::size_t i = lo; i < hi; ++i) {
            // Sample i has its middle at i + 0.5, hence the half taken off the centre.
            const float x = (static_cast<float>(i) - (centre - 0.5f)) / scale;
            const float w = std::max(0.0f, 1.0f - std::fabs(x));
            ws.w.push_back(w);
            sum += w;
        }
        // Dividing by the sum keeps brightness even at the borders, where part of the triangle
        // falls outside the image; with no weight at all the samples are averaged equally.
        if (sum > 0.0f) {
            for (float& w : ws.w) w /= sum;
        } else {
            ws.w.assign(ws.w.size(), 1.0f / static_cast<float>(ws.w.size()));
        }
    }
    return out;
}

GifFrame scaled_frame(const render::Image& image, std::uint32_t width, std::uint32_t height) {
    const auto src_w = static_cast<std::uint32_t>(image.width), src_h = static_cast<std::uint32_t>(image.height);
    // Vertically first: src_w × height floats.
    const std::vector<Weights> vertical = triangle_weights(src_h, height);
    // The intermediate stays in float, so rounding to bytes happens just once, after the second
    // pass.
    std::vector<float> middle(static_cast<std::size_t>(src_w) * height * 4, 0.0f);
    for (std::uint32_t y = 0; y < height; ++y) {
        const Weights& ws = vertical[y];
        for (std::size_t k = 0; k < ws.w.size(); ++k) {
            const std::uint8_t* row = &image.rgba[(ws.first + k) * src_w * 4];
            float* out = &middle[static_cast<std::size_t>(y) * src_w * 4];
            // Adds whole source rows, weighted, into one output row, so memory is read in order;
            // this relies on the buffer starting at zero.
            for (std::size_t i = 0; i < static_cast<std::size_t>(src_w) * 4; ++i) out[i] += ws.w[k] * row[i];
        }
    }
    const std::vector<Weights> horizontal = triangle_weights(src_w, width);
    GifFrame frame{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        const float* row = &middle[static_cast<std::size_t>(y) * src_w * 4];
        for (std::uint32_t x = 0; x < width; ++x) {
            const Weights& ws = horizontal[x];
            for (int c = 0; c < 4; ++c) {
                float v = 0.0f;
                for (std::size_t k = 0; k < ws.w.size(); ++k) v += ws.w[k] * row[(ws.first + k) * 4 + c];
                // Rounds to nearest instead of cutting off, and clamps because float weights may
                // add up to slightly more than 1.
                frame.pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
            }
        }
    }
    return frame;
}

} // namespace

std::optional<GifFrame> gif_frame_from_image(const render::Image& image) {
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    const auto w = static_cast<std::uint32_t>(image.width), h = static_cast<std::uint32_t>(image.height);
    // The scaler and the encoder index pixels by width and height alone, so a buffer of another
    // length is refused here.
    if (image.rgba.size() != static_cast<std::size_t>(w) * h * 4) return std::nullopt;
    if (w <= gif_max_width) return GifFrame{w, h, image.rgba};
    // The product is taken in 64 bits so that a tall image can't overflow it. 1920×1080 gives 1080
    // · 800 / 1920 = 450; 4000×3 would give 0 and is raised to 1.
    const auto height = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::uint64_t{h} * gif_max_width / w), 1);
    return scaled_frame(image, gif_max_width, height);
}

void capture_gif_frame(GifFrameList& list, const render::Image& image, double captured_s) {
    std::optional<GifFrame> frame = gif_frame_from_image(image);
    if (!frame) return;
    frame->captured_s = captured_s;
    // The lock is taken only after the conversion, so readers of the list don't wait for the
    // scaling.
    std::lock_guard guard(list.lock);
    if (list.frames.size() < gif_frame_limit) list.frames.push_back(std::move(*frame));
}

void assign_gif_delays(std::vector<GifFrame>& frames) {
    if (frames.empty()) return;
    const double start = frames.front().captured_s;
    // Rounds the time since the first frame, not each gap, so errors don't pile up: captures at 0,
    // 0.054 and 0.108 s become 0, 5 and 11, giving delays 5 and 6, where rounding each gap would
    // give 5 and 5.
    const auto centiseconds = [&](const GifFrame& f) { return std::llround((f.captured_s - start) * 100.0); };
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const long long delay = centiseconds(frames[i + 1]) - centiseconds(frames[i]);
        // The upper bound is the largest value the GIF's 16-bit delay field holds.
        frames[i].delay_cs = static_cast<int>(std::clamp<long long>(delay, gif_min_delay_cs, 65535));
    }
    frames.back().delay_cs = frames.size() > 1 ? frames[frames.size() - 2].delay_cs : gif_frame_delay_cs;
}

// The clock's zero point is arbitrary, so only differences between two readings mean anything.
double gif_steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- The scaler thread

GifScaler::GifScaler(std::shared_ptr<GifFrameList> list) : list_(std::move(list)), thread_([this] { run(); }) {}

// The thread leaves its loop only once the queue is empty, so images already queued are still
// scaled before the join returns.
GifScaler::~GifScaler() {
    {
        std::lock_guard guard(lock_);
        done_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void GifScaler::push(render::Image image, double captured_s) {
    {
        std::lock_guard guard(lock_);
        // The image being scaled has already left the queue, so up to nine can be held at once:
        // eight waiting and one in work.
        if (queue_.size() >= gif_scale_queue_limit) return;
        queue_.emplace_back(std::move(image), captured_s);
    }
    wake_.notify_one();
}

void GifScaler::drain() {
    std::unique_lock guard(lock_);
    // An empty queue isn't enough: run() pops an image before scaling it, and busy_ covers the
    // time until it is in the list.
    idle_.wait(guard, [&] { return queue_.empty() && !busy_; });
}

std::size_t GifScaler::waiting() {
    std::lock_guard guard(lock_);
    return queue_.size() + (busy_ ? 1 : 0);
}

// Holds the lock except while scaling, so push() and waiting() are not held up by it. Popping and
// setting busy_ happen under one lock, so no other thread sees the image in neither place.
void GifScaler::run() {
    std::unique_lock guard(lock_);
    for (;;) {
        wake_.wait(guard, [&] { return done_ || !queue_.empty(); });
        if (queue_.empty()) return;  // done and nothing left
        auto [image, captured_s] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        guard.unlock();
        capture_gif_frame(*list_, image, captured_s);
        guard.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

// --- Encoding

namespace {

// giflib's write callback: UserData is the string given to EGifOpen, and returning the full length
// reports success.
int append_bytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

// GifErrorString returns null for a code it doesn't know, so the number is shown instead.
std::string gif_error(int code) {
    const char* text = GifErrorString(code);
    return text ? text : fmt::format("GIF hata kodu {}", code);
}

// Closes the encoder on every path; the first failure's text wins.
class Encoder {
public:
    explicit Encoder(std::string& out) {
        int error = 0;
        gif_ = EGifOpen(&out, append_bytes, &error);
        if (!gif_) failure_ = gif_error(error);
    }
    ~Encoder() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    GifFileType* get() { return gif_; }
    // Passes a giflib result on as a bool, so calls can be chained with && and stop at the first
    // failure.
    bool check(int result) {
        if (result == GIF_OK) return true;
        if (failure_.empty()) failure_ = gif_error(gif_ ? gif_->Error : 0);
        return false;
    }
    std::optional<std::string> close() {
        int error = 0;
        const int result = EGifCloseFile(gif_, &error);
        // The handle is gone after closing; clearing it keeps the destructor from closing it
        // again.
        gif_ = nullptr;
        if (result != GIF_OK && failure_.empty()) failure_ = gif_error(error);
        return failure_.empty() ? std::nullopt : std::optional(failure_);
    }
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    GifFileType* gif_ = nullptr;
    std::string failure_;
};

// Must come after the screen descriptor and before the first image; the eleven bytes are the
// application identifier that players recognise for looping.
bool put_loop_forever(Encoder& encoder) {
    static const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};  // sub-block 1, loop count 0: forever
    return encoder.check(EGifPutExtensionLeader(encoder.get(), APPLICATION_EXT_FUNC_CODE)) &&
           encoder.check(EGifPutExtensionBlock(encoder.get(), sizeof app, app)) &&
           encoder.check(EGifPutExtensionBlock(encoder.get(), sizeof loop, loop)) &&
           encoder.check(EGifPutExtensionTrailer(encoder.get()));
}

// Reduces the frame to its own palette of up to 256 colours and writes it as one image; alpha is
// ignored. The pixel count must already have been checked, as encode_gif does.
bool put_frame(Encoder& encoder, const GifFrame& frame) {
    const std::size_t n = static_cast<std::size_t>(frame.width) * frame.height;
    std::vector<GifByteType> red(n), green(n), blue(n), indexed(n);
    for (std::size_t i = 0; i < n; ++i) {
        red[i] = frame.pixels[i * 4];
        green[i] = frame.pixels[i * 4 + 1];
        blue[i] = frame.pixels[i * 4 + 2];
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(frame.width, frame.height, &colours, red.data(), green.data(), blue.data(), indexed.data(),
                          palette.data()) != GIF_OK) {
        return encoder.check(GIF_ERROR);
    }
    // Uses 256 and not `colours`, which the quantizer may lower: giflib accepts only a power of
    // two here.
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    if (!map) return encoder.check(GIF_ERROR);
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.DelayTime = frame.delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t extension_length = EGifGCBToExtension(&control, extension);
    // The control block with the delay applies to the image that follows it, so it goes first.
    bool ok = encoder.check(EGifPutExtension(encoder.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length), extension)) &&
              encoder.check(EGifPutImageDesc(encoder.get(), 0, 0, static_cast<int>(frame.width), static_cast<int>(frame.height),
                                             false, map));
    // giflib keeps its own copy of the map in the image descriptor, so ours is freed whether or
    // not the calls succeeded.
    GifFreeMapObject(map);
    for (std::uint32_t y = 0; ok && y < frame.height; ++y) {
        ok = encoder.check(EGifPutLine(encoder.get(), &indexed[static_cast<std::size_t>(y) * frame.width], static_cast<int>(frame.width)));
    }
    return ok;
}

} // namespace

Result<std::string> encode_gif(const std::vector<GifFrame>& frames) {
    if (frames.empty()) return fail("GIF'te kare yok.");
    for (const GifFrame& f : frames) {
        // GIF stores widths and heights in 16 bits.
        if (f.width == 0 || f.height == 0 || f.width > 65535 || f.height > 65535) {
            return fail(fmt::format("GIF karesi kodlanamaz boyutta: {}×{} px", f.width, f.height));
        }
        if (f.pixels.size() != static_cast<std::size_t>(f.width) * f.height * 4) return fail("GIF karesinin piksel verisi eksik.");
    }
    std::string bytes;
    // Declared after `bytes` because the encoder writes into that string, even when its destructor
    // closes it.
    Encoder encoder(bytes);
    if (!encoder.get()) return fail(encoder.failure());
    EGifSetGifVersion(encoder.get(), true);
    bool ok = encoder.check(EGifPutScreenDesc(encoder.get(), static_cast<int>(frames.front().width),
                                              static_cast<int>(frames.front().height), 8, 0, nullptr)) &&
              put_loop_forever(encoder);
    for (std::size_t i = 0; ok && i < frames.size(); ++i) ok = put_frame(encoder, frames[i]);
    // Closing writes the GIF's trailer, so the bytes are complete only after it; it also returns a
    // failure noted earlier by check().
    if (const auto failure = encoder.close()) return fail(*failure);
    return bytes;
}

void encode_gif_file(std::vector<GifFrame> frames, const std::filesystem::path& path, GifSaveSlot& slot) {
    Result<std::string> outcome = [&]() -> Result<std::string> {
        const Result<std::string> bytes = encode_gif(frames);
        if (!bytes) return fail(bytes.error());
        if (const std::error_code ec = write_file_atomic(path, *bytes)) return fail(os_error_text(ec));
        return path.string();
    }();
    // Locked only to store the result, so the record step never waits for the encoding or the
    // disk.
    std::lock_guard guard(slot.lock);
    slot.outcome = std::move(outcome);
}

// --- The record system's frame

void gif_record_step(GifRecorder& recorder, GifRecordEffects& effects) {
    std::optional<Result<std::string>> outcome;
    {
        std::lock_guard guard(recorder.save_slot->lock);
        // Taking the outcome out of the slot makes sure it is logged once.
        outcome = std::exchange(recorder.save_slot->outcome, std::nullopt);
    }
    if (outcome) {
        if (*outcome) {
            effects.log(fmt::format("GIF kaydedildi: {}", **outcome), LogLevel::Success);
        } else {
            effects.log(fmt::format("GIF yazılamadı: {}", outcome->error()), LogLevel::Error);
        }
        recorder.encoding = false;
    }
    if (!recorder.recording) return;
    // Images still with the scaler count too, so the limit is noticed before they have all reached
    // the list.
    const std::size_t n = gif_frame_count(*recorder.frame_list) + recorder.scaler->waiting();
    if (n >= gif_frame_limit || recorder.stop_requested) {
        recorder.recording = false;
        recorder.stop_requested = false;
        // Waits for the last images, so that the frames taken below include them.
        recorder.scaler->drain();
        if (n == 0) {
            effects.log("GIF kaydı boş — kare alınmadı.", LogLevel::Warning);
            return;
        }
        if (n >= gif_frame_limit) {
            effects.log(fmt::format("GIF kaydı {} kare sınırına ulaştı — kayıt durduruldu.", gif_frame_limit), LogLevel::Warning);
        }
        const std::optional<std::filesystem::path> path = effects.ask_save_path();
        std::vector<GifFrame> frames;
        {
            std::lock_guard guard(recorder.frame_list->lock);
            // Empties the list even when the dialog was cancelled, which frees the frames' memory.
            frames = std::exchange(recorder.frame_list->frames, {});
        }
        if (!path) {
            effects.log("GIF kaydı iptal edildi.", LogLevel::Info);
            return;
        }
        assign_gif_delays(frames);
        recorder.encoding = true;
        effects.log(fmt::format("GIF kodlanıyor ({} kare)…", frames.size()), LogLevel::Info);
        effects.start_worker(std::move(frames), *path);
        return;
    }
    recorder.capture_tick += 1;
    // The tick is raised first, so captures fall on steps 3, 6, 9 and so on; steps without a
    // single primary window still count.
    if (recorder.capture_tick % gif_capture_every == 0 && effects.has_one_primary_window()) {
        effects.request_capture(recorder.clock());
    }
}
