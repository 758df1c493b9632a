// GIF recording: frames from window images, the encoder read back by giflib's decoder, and the
// record step's states and messages.
#include "recorder/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

render::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    render::Image image{w, h, {}};
    for (int i = 0; i < w * h; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    return image;
}

// Dereferences the optional without a check, so the image must not be empty; an empty one converts
// to no value.
GifFrame frame_of(const render::Image& image) { return *gif_frame_from_image(image); }

// What decode() read from a GIF. The defaults double as the failure result: zero frames means the
// bytes could not be opened or read.
struct Decoded {
    int width = 0, height = 0, frames = 0;
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> delays;
    bool loops_forever = false;
    std::vector<std::uint8_t> first_pixel;  // RGB of frame 0's top-left pixel
};

// Reads a GIF from memory through giflib and copies out what the tests compare. The string must
// outlive the call, because the reader keeps a pointer to it.
Decoded decode(const std::string& bytes) {
    struct Reader {
        const std::string* bytes;
        std::size_t at = 0;
    } reader{&bytes};
    int error = 0;
    // giflib takes a plain function pointer, so the lambda captures nothing and finds its position
    // through UserData, the first argument given to DGifOpen.
    GifFileType* gif = DGifOpen(&reader, [](GifFileType* g, GifByteType* out, int n) {
        auto* r = static_cast<Reader*>(g->UserData);
        // At the end of the data this returns fewer bytes than asked for, which giflib treats as a
        // read error. `at` never passes the size, so the unsigned subtraction cannot wrap.
        const int take = static_cast<int>(std::min<std::size_t>(n, r->bytes->size() - r->at));
        std::copy_n(r->bytes->data() + r->at, take, out);
        r->at += take;
        return take;
    }, &error);
    Decoded d;
    if (!gif) return d;
    if (DGifSlurp(gif) == GIF_OK) {
        d.width = gif->SWidth;
        d.height = gif->SHeight;
        d.frames = gif->ImageCount;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            d.sizes.emplace_back(image.ImageDesc.Width, image.ImageDesc.Height);
            GraphicsControlBlock gcb{};
            // An image without a graphics control block adds no delay, so delays can be shorter
            // than sizes; comparing the whole list catches a missing block.
            if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) d.delays.push_back(gcb.DelayTime);
            if (i == 0) {
                // The raster holds palette indices, so the colour comes from the image's own
                // colour map, which the first image must have.
                const GifColorType c = image.ImageDesc.ColorMap->Colors[image.RasterBits[0]];
                d.first_pixel = {c.Red, c.Green, c.Blue};
            }
        }
        // Extensions before the first image are kept with it.
        const SavedImage& first = gif->SavedImages[0];
        for (int i = 0; i < first.ExtensionBlockCount; ++i) {
            const ExtensionBlock& b = first.ExtensionBlocks[i];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::string(reinterpret_cast<char*>(b.Bytes), 11) == "NETSCAPE2.0" && i + 1 < first.ExtensionBlockCount) {
                // The loop data sits in the block after the application name. Its first byte is 1,
                // then comes a 16-bit repeat count, low byte first, where 0 means repeat without
                // end.
                const ExtensionBlock& loop = first.ExtensionBlocks[i + 1];
                d.loops_forever = loop.ByteCount == 3 && loop.Bytes[0] == 1 && loop.Bytes[1] == 0 && loop.Bytes[2] == 0;
            }
        }
    }
    // Closing frees the images and their extension blocks, so everything needed has been copied
    // into d before this.
    DGifCloseFile(gif, &error);
    return d;
}

// Records what the record step asks for and does none of it. No capture delivers a frame and no
// worker sets an outcome, so tests add frames with capture_gif_frame and fill save_slot
// themselves. An empty `answer` acts as a cancelled save dialog.
struct FakeEffects : GifRecordEffects {
    int captures = 0;
    std::vector<std::pair<std::string, LogLevel>> logs;
    std::optional<fs::path> answer;
    int dialogs = 0;
    std::vector<std::vector<GifFrame>> workers;
    std::vector<double> stamps;
    bool has_one_primary_window() override { return true; }
    void request_capture(double captured_s) override {
        ++captures;
        stamps.push_back(captured_s);
    }
    std::optional<fs::path> ask_save_path() override {
        ++dialogs;
        return answer;
    }
    void start_worker(std::vector<GifFrame> frames, fs::path) override { workers.push_back(std::move(frames)); }
    void log(const std::string& text, LogLevel level) override { logs.emplace_back(text, level); }
};

} // namespace

TEST(GifFrames, WideImagesScaledTo800) {
    const GifFrame wide = frame_of(solid(1600, 900, 30, 120, 200));
    EXPECT_EQ(wide.width, 800u);
    EXPECT_EQ(wide.height, 450u);
    EXPECT_EQ(wide.pixels.size(), 800u * 450u * 4u);
    // Four bytes per pixel, rows from the top: this is the green byte of column 300 in row 200.
    EXPECT_EQ(wide.pixels[4 * (800 * 200 + 300) + 1], 120);  // a flat colour stays exact
    const GifFrame narrow = frame_of(solid(799, 3, 1, 2, 3));
    EXPECT_EQ(narrow.width, 799u);
    EXPECT_EQ(narrow.height, 3u);
    // Left half black, right half white: the halves keep their colour, the seam blends.
    render::Image split = solid(1000, 10, 0, 0, 0);
    // Fills three bytes per pixel and leaves alpha at 255.
    for (int y = 0; y < 10; ++y) {
        for (int x = 500; x < 1000; ++x) std::fill_n(&split.rgba[(y * 1000 + x) * 4], 3, std::uint8_t{255});
    }
    const GifFrame halves = frame_of(split);
    EXPECT_EQ(halves.height, 8u);
    EXPECT_EQ(halves.pixels[4 * (800 * 4 + 100)], 0);
    EXPECT_EQ(halves.pixels[4 * (800 * 4 + 700)], 255);
    // Output column 400 spans source columns 500 to 501.25, all white. A grey value there shows
    // that the scaler's filter also weighs black columns to the left.
    const int seam = halves.pixels[4 * (800 * 4 + 400)];
    EXPECT_GT(seam, 0);
    EXPECT_LT(seam, 255);
    EXPECT_FALSE(gif_frame_from_image(render::Image{}).has_value());

    GifFrameList list;
    for (int i = 0; i < 601; ++i) capture_gif_frame(list, solid(2, 2, 0, 0, 0), 0.0);
    EXPECT_EQ(gif_frame_count(list), 600u);  // the 601st is dropped
}

TEST(GifEncoding, DecodesBackWithFramesSizesDelaysAndLoop) {
    const std::vector<GifFrame> frames{frame_of(solid(40, 30, 200, 30, 30)), frame_of(solid(40, 30, 30, 200, 30)),
                                       frame_of(solid(20, 10, 30, 30, 200))};
    const Result<std::string> bytes = encode_gif(frames);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes->substr(0, 6), "GIF89a");
    const Decoded d = decode(*bytes);
    EXPECT_EQ(d.frames, 3);
    EXPECT_EQ(d.width, 40);  // the screen keeps the first frame's size
    EXPECT_EQ(d.height, 30);
    EXPECT_EQ(d.sizes[2], (std::pair{20, 10}));
    // assign_gif_delays has not run on these frames, so they still carry the default delay of 5
    // hundredths of a second.
    EXPECT_EQ(d.delays, (std::vector<int>{5, 5, 5}));
    EXPECT_TRUE(d.loops_forever);
    ASSERT_EQ(d.first_pixel.size(), 3u);
    // A GIF colour goes through a palette of at most 256 entries, so the decoded value may differ
    // slightly from the source.
    EXPECT_NEAR(d.first_pixel[0], 200, 8);
    EXPECT_NEAR(d.first_pixel[1], 30, 8);

    // GIF stores sizes in 16 bits, at most 65535. The pixel buffer has the full length, so the
    // width is the reason for the refusal.
    GifFrame huge{70000, 1, std::vector<std::uint8_t>(70000u * 4u)};
    EXPECT_FALSE(encode_gif({huge}));
}

TEST(GifEncoding, FileWrittenWholeOrNotAtAll) {
    const fs::path dir = fs::temp_directory_path() / ("vx_gif_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    GifSaveSlot slot;
    encode_gif_file({frame_of(solid(8, 8, 1, 2, 3))}, dir / "ok.gif", slot);
    ASSERT_TRUE(slot.outcome && *slot.outcome) << slot.outcome->error();
    // The outcome has two layers: the optional tells whether the job has finished, and the Result
    // inside holds the written path or an error.
    EXPECT_EQ(**slot.outcome, (dir / "ok.gif").string());
    std::ifstream in(dir / "ok.gif", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(decode(bytes.str()).frames, 1);

    // Reuses the slot, so the failure must replace the earlier success. The parent folder does not
    // exist and must not be created.
    encode_gif_file({frame_of(solid(8, 8, 1, 2, 3))}, dir / "missing" / "x.gif", slot);
    ASSERT_TRUE(slot.outcome.has_value());
    EXPECT_FALSE(*slot.outcome);
    EXPECT_FALSE(slot.outcome->error().empty());
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);  // no temporary file left
    fs::remove_all(dir);
}

// One recorder and one set of effects go through all the cases in turn, so logs and workers pile
// up. The checks therefore look at the last entry or at a remembered index.
TEST(GifRecordStep, CapturesStopsAndReportsOnce) {
    GifRecorder recorder;
    FakeEffects fx;
    gif_record_step(recorder, fx);
    EXPECT_EQ(fx.captures, 0);  // idle

    start_gif_recording(recorder);
    for (int i = 0; i < 9; ++i) gif_record_step(recorder, fx);
    EXPECT_EQ(fx.captures, 3);  // every third frame
    request_gif_stop(recorder);
    gif_record_step(recorder, fx);  // no frame arrived
    EXPECT_FALSE(recorder.recording);
    ASSERT_EQ(fx.logs.size(), 1u);
    EXPECT_EQ(fx.logs[0], (std::pair<std::string, LogLevel>{"GIF kaydı boş — kare alınmadı.", LogLevel::Warning}));
    EXPECT_EQ(fx.dialogs, 0);

    // Cancelled: frames dropped.
    start_gif_recording(recorder);
    // Stands in for the window's capture. fx.answer is still empty here, so the dialog that
    // follows counts as cancelled.
    capture_gif_frame(*recorder.frame_list, solid(4, 4, 0, 0, 0), 0.0);
    request_gif_stop(recorder);
    gif_record_step(recorder, fx);
    EXPECT_EQ(fx.logs.back(), (std::pair<std::string, LogLevel>{"GIF kaydı iptal edildi.", LogLevel::Info}));
    EXPECT_EQ(gif_frame_count(*recorder.frame_list), 0u);
    EXPECT_FALSE(recorder.encoding);

    // Saved: the frames go to the worker, the outcome is logged once and clears `encoding`.
    fx.answer = fs::path("/tmp/x.gif");
    start_gif_recording(recorder);
    for (int i = 0; i < 2; ++i) capture_gif_frame(*recorder.frame_list, solid(4, 4, 0, 0, 0), 0.0);
    request_gif_stop(recorder);
    gif_record_step(recorder, fx);
    ASSERT_EQ(fx.workers.size(), 1u);
    EXPECT_EQ(fx.workers[0].size(), 2u);
    EXPECT_TRUE(recorder.encoding);
    EXPECT_EQ(fx.logs.back().first, "GIF kodlanıyor (2 kare)…");
    // Plays the worker's part: the next step finds the outcome, logs it and ends the encoding
    // state. The step after that must stay silent.
    recorder.save_slot->outcome = Result<std::string>(fail("disk dolu"));
    gif_record_step(recorder, fx);
    EXPECT_EQ(fx.logs.back(), (std::pair<std::string, LogLevel>{"GIF yazılamadı: disk dolu", LogLevel::Error}));
    EXPECT_FALSE(recorder.encoding);
    const std::size_t logged = fx.logs.size();
    gif_record_step(recorder, fx);
    EXPECT_EQ(fx.logs.size(), logged);

    // A recording left running stops itself at the limit and says so.
    start_gif_recording(recorder);
    for (std::size_t i = 0; i < gif_frame_limit; ++i) capture_gif_frame(*recorder.frame_list, solid(2, 2, 0, 0, 0), 0.0);
    gif_record_step(recorder, fx);
    EXPECT_FALSE(recorder.recording);
    // `logged` was the log count before this recording, so it is the index of the first new
    // message. back() would not do, since handing the frames to the worker logs another one.
    EXPECT_EQ(fx.logs[logged], (std::pair<std::string, LogLevel>{"GIF kaydı 600 kare sınırına ulaştı — kayıt durduruldu.",
                                                                 LogLevel::Warning}));
    EXPECT_EQ(fx.workers.back().size(), 600u);
}

// The delays come from the capture times, not from a fixed rate: a recording of slow frames plays
// as slowly as it ran, and the rounding never drifts from the recording's length.
TEST(GifTiming, DelaysFollowTheRecordersClock) {
    GifRecorder recorder;
    double now = 100.0;
    // Captures `now` by reference, so advancing the variable moves the recorder's clock without
    // waiting.
    recorder.clock = [&] { return now; };
    FakeEffects fx;
    fx.answer = fs::path("/tmp/timed.gif");
    start_gif_recording(recorder);
    // Six fast frames (20 ms), then six slow ones (100 ms): captured on every third frame.
    for (int tick = 1; tick <= 12; ++tick) {
        // Captures fall on ticks 3, 6, 9 and 12, at 100.06, 100.12, 100.42 and 100.72 s. The gaps
        // give delays of 6, 30 and 30 hundredths, and the last frame repeats the delay before it.
        now += tick <= 6 ? 0.02 : 0.1;
        gif_record_step(recorder, fx);
    }
    ASSERT_EQ(fx.stamps.size(), 4u);
    EXPECT_NEAR(fx.stamps[0], 100.06, 1e-9);
    EXPECT_NEAR(fx.stamps[3], 100.72, 1e-9);
    for (double stamp : fx.stamps) capture_gif_frame(*recorder.frame_list, solid(4, 4, 9, 9, 9), stamp);
    request_gif_stop(recorder);
    gif_record_step(recorder, fx);
    ASSERT_EQ(fx.workers.size(), 1u);
    std::vector<int> delays;
    for (const GifFrame& f : fx.workers[0]) delays.push_back(f.delay_cs);
    EXPECT_EQ(delays, (std::vector<int>{6, 30, 30, 30}));

    // Read back by giflib's decoder.
    const Result<std::string> bytes = encode_gif(fx.workers[0]);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(decode(*bytes).delays, delays);
}

TEST(GifTiming, RoundingAddsUpAndKeepsAMinimum) {
    // Builds 1x1 frames that differ only in capture time and returns the delays assigned to them.
    const auto delays_for = [](std::vector<double> times) {
        std::vector<GifFrame> frames;
        for (double t : times) frames.push_back({1, 1, {0, 0, 0, 255}, t});
        assign_gif_delays(frames);
        std::vector<int> out;
        for (const GifFrame& f : frames) out.push_back(f.delay_cs);
        return out;
    };
    // Times are rounded from the start, not gap by gap: 3.3, 6.6 and 10 become 3, 7 and 10, whose
    // differences are 3, 4 and 3. The final 3 is the last frame repeating its predecessor.
    EXPECT_EQ(delays_for({0.0, 0.033, 0.066, 0.1}), (std::vector<int>{3, 4, 3, 3}));  // 10 cs in all
    // The 1 ms gap rounds to 0 and is raised to the minimum. That addition is not taken off the
    // next delay, which stays 50.
    EXPECT_EQ(delays_for({5.0, 5.001, 5.5}), (std::vector<int>{gif_min_delay_cs, 50, 50}));
    // A single frame has no gap to measure, so it gets the default delay.
    EXPECT_EQ(delays_for({7.0}), (std::vector<int>{gif_frame_delay_cs}));
}

// The scaler turns full-size captures into 800 px frames on its own thread, in capture order, and
// drops captures while its queue is full instead of holding the frame.
TEST(GifTiming, ScalerThreadKeepsOrderAndStamps) {
    auto list = std::make_shared<GifFrameList>();
    GifScaler scaler(list);
    // Red and timestamp both derive from i, so each frame shows which capture it came from.
    for (int i = 0; i < 5; ++i) scaler.push(solid(1600, 20, static_cast<std::uint8_t>(10 * i), 0, 0), 1.0 + i);
    // Waits for the queued images to be scaled; counting frames before this would race with the
    // scaler's thread.
    scaler.drain();
    EXPECT_EQ(scaler.waiting(), 0u);
    ASSERT_EQ(gif_frame_count(*list), 5u);
    std::lock_guard guard(list->lock);
    double last = 0.0;
    for (const GifFrame& f : list->frames) {
        EXPECT_EQ(f.width, 800u);
        // Recovers the red value from the stamp: 3.0 gives 20. A frame paired with another
        // capture's time fails here, even if the times are in order.
        EXPECT_EQ(f.pixels[0], static_cast<std::uint8_t>(10 * (f.captured_s - 1.0)));
        EXPECT_GT(f.captured_s, last);
        last = f.captured_s;
    }
}
