/*
 * Checks the two outputs of log_message: a log capped at 200 entries and a single toast with its
 * own timer. tick_toast runs the timer down and toast_alpha derives the opacity from the time
 * left.
 */
#include "app/message_log.h"

#include "app/app_state.h"

#include <gtest/gtest.h>

TEST(MessageLog, KeepsTheNewest200InCallOrder) {
    AppStateRes messages;
    for (int i = 1; i <= 201; ++i) log_message(messages, std::to_string(i), LogLevel::Info);
    ASSERT_EQ(messages.log.size(), 200u);
    EXPECT_EQ(messages.log.front().text, "2");
    EXPECT_EQ(messages.log.back().text, "201");
}

TEST(MessageLog, ToastIsReplacedByWarningsAndErrorsOnlyAndOutlivesTheLog) {
    AppStateRes messages;
    log_message(messages, "uyarı", LogLevel::Warning);
    tick_toast(messages, 1.0f);
    log_message(messages, "tamam", LogLevel::Success);
    EXPECT_EQ(messages.toast_text, "uyarı");
    // A warning starts at 4.5 s and one second has passed. The success message neither replaced
    // the toast nor restarted its timer.
    EXPECT_FLOAT_EQ(messages.toast_timer, 3.5f);
    log_message(messages, "hata", LogLevel::Error);
    EXPECT_EQ(messages.toast_text, "hata");
    EXPECT_EQ(messages.toast_level, LogLevel::Error);
    EXPECT_FLOAT_EQ(messages.toast_timer, 4.5f);
    messages.log.clear();  // the console's clear button
    EXPECT_EQ(messages.toast_text, "hata");
}

TEST(MessageLog, ToastLastsItsTimeAndFadesInTheLastFraction) {
    AppStateRes messages;
    log_message(messages, "x", LogLevel::Warning);
    EXPECT_FLOAT_EQ(toast_alpha(messages), 250.0f);
    tick_toast(messages, 3.7f);
    EXPECT_FLOAT_EQ(toast_alpha(messages), 250.0f);  // 0.8 s left
    tick_toast(messages, 0.4f);
    // 0.4 s of the final 0.8 s is left, so half of 250 remains.
    EXPECT_NEAR(toast_alpha(messages), 125.0f, 0.01f);
    EXPECT_TRUE(messages.toast_text.has_value());
    tick_toast(messages, 1.0f);
    EXPECT_FALSE(messages.toast_text.has_value());
    // The tick was longer than the 0.4 s left; the timer stops at zero instead of going negative.
    EXPECT_EQ(messages.toast_timer, 0.0f);
}
