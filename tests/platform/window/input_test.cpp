#include "platform/window/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace window;

namespace {

constexpr int key(Key k) { return static_cast<int>(k); }

// A fake clock for the window system and the frame loop: the window system reports input at the
// times given, and a frame starts every `frame_ms` (a slow software-GL frame) and takes the queue.
struct SlowFrames {
    int frame_ms = 500;
    InputCollector collector;
    std::vector<std::pair<int, std::function<void(InputCollector&)>>> timeline;  // at ms, what happened
    struct Seen {
        Keyboard keyboard;
        Mouse mouse;
    };
    std::vector<Seen> frames;

    void at(int ms, std::function<void(InputCollector&)> input) { timeline.emplace_back(ms, std::move(input)); }
    void run(int frame_count) {
        Seen seen;
        std::size_t next = 0;
        for (int f = 1; f <= frame_count; ++f) {
            const int now_ms = f * frame_ms;
            for (; next < timeline.size() && timeline[next].first < now_ms; ++next) timeline[next].second(collector);
            seen.keyboard.typed = collector.begin_frame(seen.keyboard, seen.mouse);
            frames.push_back(seen);
        }
    }
    // Frames in which `test` held, by index.
    std::vector<int> frames_where(const std::function<bool(const Seen&)>& test) const {
        std::vector<int> hits;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (test(frames[i])) hits.push_back(static_cast<int>(i));
        }
        return hits;
    }
};

} // namespace

TEST(InputQueue, ShortcutPressedAndReleasedInsideOneSlowFrameActsOnceWithItsModifier) {
    SlowFrames loop;
    // Ctrl+Z and then Ctrl+S, each typed in 60 ms, all inside the first 500 ms frame.
    loop.at(100, [](auto& c) { c.key_event(key(Key::LeftControl), true, false); });
    loop.at(120, [](auto& c) { c.key_event(key(Key::Z), true, false); });
    loop.at(140, [](auto& c) { c.key_event(key(Key::Z), false, false); });
    loop.at(150, [](auto& c) { c.key_event(key(Key::LeftControl), false, false); });
    loop.at(300, [](auto& c) { c.key_event(key(Key::RightControl), true, false); });
    loop.at(320, [](auto& c) { c.key_event(key(Key::S), true, false); });
    loop.at(330, [](auto& c) { c.key_event(key(Key::S), false, false); });
    loop.at(360, [](auto& c) { c.key_event(key(Key::RightControl), false, false); });
    loop.run(6);

    const auto ctrl_z = loop.frames_where([](const auto& s) { return s.keyboard.is_ctrl_held() && s.keyboard.was_just_pressed(Key::Z); });
    const auto ctrl_s = loop.frames_where([](const auto& s) { return s.keyboard.is_ctrl_held() && s.keyboard.was_just_pressed(Key::S); });
    ASSERT_EQ(ctrl_z.size(), 1u);
    ASSERT_EQ(ctrl_s.size(), 1u);
    EXPECT_LT(ctrl_z[0], ctrl_s[0]);  // in the order typed
    EXPECT_EQ(loop.frames_where([](const auto& s) { return s.keyboard.was_just_released(Key::Z); }).size(), 1u);
    // Everything is delivered and nothing stays held.
    EXPECT_EQ(loop.collector.waiting(), 0u);
    EXPECT_TRUE(loop.frames.back().keyboard.held.none());
}

TEST(InputQueue, ClickInsideOneSlowFrameIsDownInOneFrameUpInTheNextAtThePressPosition) {
    SlowFrames loop;
    loop.at(10, [](auto& c) { c.pointer_moved(40, 50); });
    loop.at(200, [](auto& c) { c.mouse_button_event(0, true); });
    loop.at(230, [](auto& c) { c.mouse_button_event(0, false); });
    loop.at(260, [](auto& c) { c.pointer_moved(300, 310); });  // moved away before the frame ended
    loop.at(270, [](auto& c) { c.mouse_button_event(0, true); });  // a second click there
    loop.at(280, [](auto& c) { c.mouse_button_event(0, false); });
    loop.run(6);

    const auto presses = loop.frames_where([](const auto& s) { return s.mouse.was_just_pressed(MouseButton::Left); });
    const auto releases = loop.frames_where([](const auto& s) { return s.mouse.was_just_released(MouseButton::Left); });
    ASSERT_EQ(presses.size(), 2u);
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_LT(presses[0], releases[0]);
    EXPECT_LT(releases[0], presses[1]);
    EXPECT_LT(presses[1], releases[1]);
    // Each click acts where it was made.
    EXPECT_EQ(loop.frames[presses[0]].mouse.x, 40.0f);
    EXPECT_EQ(loop.frames[releases[0]].mouse.x, 40.0f);
    EXPECT_EQ(loop.frames[presses[1]].mouse.x, 300.0f);
    EXPECT_EQ(loop.frames[presses[1]].mouse.y, 310.0f);
    EXPECT_FALSE(loop.frames.back().mouse.is_held(MouseButton::Left));
}

TEST(InputQueue, CharactersAndKeysArriveInOrderAndNothingIsLost) {
    SlowFrames loop;
    // "ab", Backspace, "c" typed inside one frame: the text must end up "ac".
    const std::vector<std::pair<Key, char32_t>> typed = {{Key::A, U'a'}, {Key::B, U'b'}, {Key::Backspace, 0}, {Key::C, U'c'}};
    int t = 10;
    for (const auto& [k, ch] : typed) {
        loop.at(t++, [k = k](auto& c) { c.key_event(key(k), true, false); });
        if (ch != 0) loop.at(t++, [ch = ch](auto& c) { c.character_event(ch); });
        loop.at(t++, [k = k](auto& c) { c.key_event(key(k), false, false); });
    }
    loop.run(12);
    std::u32string text;
    for (const auto& seen : loop.frames) {
        // Characters of a frame come before the keys that the frame took after them.
        for (char32_t c : seen.keyboard.typed) text.push_back(c);
        if (seen.keyboard.was_just_pressed(Key::Backspace) && !text.empty()) text.pop_back();
    }
    EXPECT_EQ(text, U"ac");
    EXPECT_EQ(loop.collector.waiting(), 0u);
}

TEST(InputQueue, RepeatIsNotANewPressAndStrayReleasesChangeNothing) {
    InputCollector collector;
    Keyboard keyboard;
    Mouse mouse;
    const int esc = key(Key::Escape);
    collector.key_event(esc, true, false);
    collector.begin_frame(keyboard, mouse);
    EXPECT_TRUE(keyboard.was_just_pressed(Key::Escape));
    collector.key_event(esc, true, true);  // auto-repeat, twice in one frame
    collector.key_event(esc, true, true);
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_just_pressed(Key::Escape));
    EXPECT_TRUE(keyboard.was_pressed_or_repeated(Key::Escape));
    EXPECT_TRUE(keyboard.is_held(Key::Escape));
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_pressed_or_repeated(Key::Escape));
    EXPECT_TRUE(keyboard.is_held(Key::Escape));

    // A release of a key the frames never saw down (held before the window had the focus).
    collector.key_event(key(Key::F5), false, false);
    collector.mouse_button_event(1, false);
    collector.mouse_button_event(99, true);  // out of range: ignored
    collector.key_event(-1, true, false);
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_just_released(Key::F5));
    EXPECT_TRUE(mouse.just_released.none());
    EXPECT_EQ(collector.waiting(), 0u);
}

TEST(InputQueue, PointerPositionIsUnknownUntilItEntersAndAfterItLeaves) {
    InputCollector collector;
    Keyboard keyboard;
    Mouse mouse;
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(mouse.x.has_value());
    collector.pointer_moved(10, 20);
    collector.pointer_moved(11, 21);
    collector.begin_frame(keyboard, mouse);
    EXPECT_EQ(mouse.x, 11.0f);
    EXPECT_EQ(mouse.y, 21.0f);
    collector.pointer_left();
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(mouse.x.has_value());
    // A position set directly (as the screen tests do) holds for a button pressed after it.
    collector.mouse_x = 5.0f;
    collector.mouse_y = 6.0f;
    collector.mouse_button_event(0, true);
    collector.begin_frame(keyboard, mouse);
    EXPECT_TRUE(mouse.was_just_pressed(MouseButton::Left));
    EXPECT_EQ(mouse.x, 5.0f);
}

// What the user did at the main window while a dialog was open or a frame stalled, dropped on both
// roads: as it arrives (the flag) and after it was queued (the queue's presses dropped).
TEST(InputQueue, PressesMadeWhileTheWindowCannotAnswerAreDroppedAndNothingStaysHeld) {
    enum class Road { WhileArriving, AfterQueued };
    for (const Road road : {Road::WhileArriving, Road::AfterQueued}) {
        SCOPED_TRACE(road == Road::WhileArriving ? "dropped while arriving" : "dropped after queued");
        InputCollector collector;
        Keyboard keyboard;
        Mouse mouse;
        // Held when the dialog opened: Ctrl (of the shortcut that opened it) and the right button.
        collector.key_event(key(Key::LeftControl), true, false);
        collector.mouse_button_event(1, true);
        collector.begin_frame(keyboard, mouse);
        ASSERT_TRUE(keyboard.is_ctrl_held());

        collector.is_dropping_presses = road == Road::WhileArriving;
        collector.pointer_moved(100, 100);
        collector.mouse_button_event(0, true);  // a second click on the button that opened the dialog
        collector.mouse_button_event(0, false);
        collector.mouse_button_event(2, true);
        collector.key_event(key(Key::A), true, false);
        collector.character_event(U'a');
        collector.key_event(key(Key::A), false, false);
        collector.key_event(key(Key::Enter), true, false);
        collector.key_event(key(Key::Enter), true, true);
        collector.key_event(key(Key::LeftControl), true, true);  // Ctrl's own auto-repeat
        collector.key_event(key(Key::LeftControl), false, false);
        collector.key_event(key(Key::RightShift), true, false);  // still held when the dialog closes
        collector.mouse_button_event(1, false);
        collector.pointer_moved(200, 210);
        collector.is_dropping_presses = false;
        if (road == Road::AfterQueued) collector.drop_waiting_presses();

        std::bitset<key_slots> pressed;
        std::bitset<8> clicked;
        std::bitset<8> let_go;
        std::u32string typed;
        for (int f = 0; f < 10; ++f) {
            typed += collector.begin_frame(keyboard, mouse);
            pressed |= keyboard.just_pressed | keyboard.repeated;
            clicked |= mouse.just_pressed;
            let_go |= mouse.just_released;
        }
        EXPECT_EQ(collector.waiting(), 0u);
        EXPECT_TRUE(typed.empty());
        EXPECT_TRUE(clicked.none());
        std::bitset<key_slots> shift_only;
        shift_only.set(key(Key::RightShift));
        EXPECT_EQ(pressed, shift_only);  // a modifier is a state, not a command: it stays
        EXPECT_TRUE(keyboard.is_held(Key::RightShift));
        EXPECT_FALSE(keyboard.is_ctrl_held());
        EXPECT_FALSE(keyboard.is_held(Key::Enter));
        EXPECT_TRUE(let_go.test(1));
        EXPECT_TRUE(mouse.held.none());
        EXPECT_EQ(mouse.x, 200.0f);
        EXPECT_EQ(mouse.y, 210.0f);

        // The next click, made when the window answers again, acts.
        collector.mouse_button_event(0, true);
        collector.begin_frame(keyboard, mouse);
        EXPECT_TRUE(mouse.was_just_pressed(MouseButton::Left));
    }
}
