#include "platform/window/input.h"

#include <gtest/gtest.h>

using namespace window;

TEST(InputCollector, ShortTapBetweenFramesStillCountsAsPressAndRepeatIsNotANewPress) {
    InputCollector collector;
    Keyboard keyboard;
    Mouse mouse;
    const int s = static_cast<int>(Key::S);
    collector.key_event(s, true, false);
    collector.key_event(s, false, false);
    collector.begin_frame(keyboard, mouse);
    EXPECT_TRUE(keyboard.was_just_pressed(Key::S));
    EXPECT_FALSE(keyboard.is_held(Key::S));

    collector.key_event(static_cast<int>(Key::LeftControl), true, false);
    collector.key_event(static_cast<int>(Key::Escape), true, false);
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_just_pressed(Key::S));
    EXPECT_TRUE(keyboard.is_held(Key::LeftControl));
    EXPECT_FALSE(keyboard.is_held(Key::RightControl));
    EXPECT_TRUE(keyboard.is_ctrl_held());

    collector.key_event(static_cast<int>(Key::Escape), true, true);  // auto-repeat
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_just_pressed(Key::Escape));
    EXPECT_TRUE(keyboard.was_pressed_or_repeated(Key::Escape));
    EXPECT_TRUE(keyboard.is_held(Key::Escape));

    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(keyboard.was_pressed_or_repeated(Key::Escape));
    EXPECT_TRUE(keyboard.is_held(Key::LeftControl));
}

TEST(InputCollector, MouseButtonsAndUnknownPosition) {
    InputCollector collector;
    Keyboard keyboard;
    Mouse mouse;
    collector.begin_frame(keyboard, mouse);
    EXPECT_FALSE(mouse.x.has_value());
    collector.mouse_x = 10.0f;
    collector.mouse_y = 20.0f;
    collector.mouse_button_event(0, true);
    collector.begin_frame(keyboard, mouse);
    EXPECT_TRUE(mouse.was_just_pressed(MouseButton::Left));
    EXPECT_TRUE(mouse.is_held(MouseButton::Left));
    EXPECT_EQ(mouse.x, 10.0f);
    collector.mouse_button_event(0, false);
    collector.begin_frame(keyboard, mouse);
    EXPECT_TRUE(mouse.was_just_released(MouseButton::Left));
    EXPECT_FALSE(mouse.is_held(MouseButton::Left));
    collector.mouse_button_event(99, true);  // out of range: ignored
}
