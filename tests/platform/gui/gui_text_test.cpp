/*
 * Checks the text conversion the GUI applies before drawing: emoji above the BMP become
 * private-use characters, variation selectors vanish, and other bytes, even malformed ones, pass
 * through. The first test compares whole strings, the second the per-character mapping behind
 * them.
 */
#include "platform/gui/gui_text.h"

#include <gtest/gtest.h>

#include <set>

using gui::gui_text;

TEST(GuiText, MovesAstralEmojiToPrivateUseAndLeavesOtherTextAlone) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // The offset differs by block: U+1F4BE less 0x11300 gives U+E1BE, while U+1F9ED less 0x11500
    // gives U+E4ED.
    const Case cases[] = {
        {"turkish text unchanged", "Çığ Ölçüm Şablonu İptal — ±0.05 · ⚠ ⛔", "Çığ Ölçüm Şablonu İptal — ±0.05 · ⚠ ⛔"},
        {"floppy in a label", "💾 Düzenlemeyi Kaydet", "\uE1BE Düzenlemeyi Kaydet"},
        {"two emoji back to back", "📂🗑", "\uE1C2\uE2D1"},
        {"supplemental block", "\U0001F9ED", "\uE4ED"},
        {"presentation selector dropped", "⚠\uFE0F Uyarı", "⚠ Uyarı"},
        {"text selector dropped", "✏\uFE0E", "✏"},
        {"astral outside the emoji blocks kept", "\U0001D400", "\U0001D400"},
        {"truncated sequence kept", std::string("a\xF0\x9F\x92", 4), std::string("a\xF0\x9F\x92", 4)},
        {"stray continuation kept", std::string("\x80\xBF"), std::string("\x80\xBF")},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gui_text(c.input), c.expected);
        // Converting twice must equal converting once, so text that was already converted can pass
        // through again unharmed.
        EXPECT_EQ(gui_text(gui_text(c.input)), c.expected);
    }
}

TEST(GuiText, EveryProgramEmojiHasItsOwnPrivateUseStandIn) {
    std::set<char32_t> stand_ins;
    for (const char32_t emoji : gui::emoji_with_glyphs()) {
        const char32_t stand_in = gui::private_use_for(emoji);
        EXPECT_GE(stand_in, 0xE000u);
        EXPECT_LE(stand_in, 0xF8FFu);
        stand_ins.insert(stand_in);
    }
    EXPECT_EQ(stand_ins.size(), gui::emoji_with_glyphs().size());
    EXPECT_EQ(gui::private_use_for(U'A'), 0u);
    EXPECT_EQ(gui::private_use_for(U'\u26D4'), 0u);  // ⛔ is in the BMP and needs no stand-in
}
