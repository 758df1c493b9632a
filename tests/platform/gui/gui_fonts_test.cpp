#include "platform/gui/gui_fonts.h"

#include "platform/gui/gui_test_harness.h"
#include "platform/gui/gui_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using gui::FontFace;

namespace {

// Every non-ASCII character the program's texts use, the Turkish letters first.
constexpr const char* program_characters =
    "ÇÖÜĞİŞçöüğış"
    "§«°±²³·¹»×Øâé÷̂"
    "ΔΣαβδεθμπρστφψωᵀᵢ"
    "–—‖•…′⁰⁻₀₁"
    "←→↩↪↺−∓√≈≠≤≥⊥⌈⌉⌊⌋⏸"
    "■▪▶▼○★⚙⚠⚡⛔✏✓✗⟲"
    "🎨💾📂📊📌📍📏📝📸🔄🔎🗑";

std::shared_ptr<const gui::GuiFonts> shared_fonts() {
    static const auto fonts = std::make_shared<const gui::GuiFonts>();
    return fonts;
}

std::vector<unsigned int> code_points(const std::string& utf8) {
    std::vector<unsigned int> result;
    const char* text = utf8.c_str();
    while (*text != '\0') {
        unsigned int c = 0;
        // The null end makes ImGui rely on the terminating zero, and the return value is the
        // number of bytes used. Emoji must already be replaced, since this decoder turns anything
        // beyond 16 bits into U+FFFD.
        text += ImTextCharFromUtf8(&c, text, nullptr);
        result.push_back(c);
    }
    return result;
}

// Inked pixels of the glyph's rectangle in the atlas.
int ink_of(const ImFontAtlas& atlas, const ImFontGlyph& glyph) {
    // Texture coordinates are fractions of the atlas, so they are scaled back to pixels and
    // rounded. Without the added half, a value such as 127.999 would be cut to 127 and the
    // rectangle would take in a neighbouring column.
    const int x0 = static_cast<int>(glyph.U0 * atlas.TexWidth + 0.5f), x1 = static_cast<int>(glyph.U1 * atlas.TexWidth + 0.5f);
    const int y0 = static_cast<int>(glyph.V0 * atlas.TexHeight + 0.5f), y1 = static_cast<int>(glyph.V1 * atlas.TexHeight + 0.5f);
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        // Values run from 0 to 255, so the limit of 64 leaves out faint antialiased edges and
        // counts only clearly drawn pixels.
        for (int x = x0; x < x1; ++x) ink += atlas.TexPixelsAlpha8[y * atlas.TexWidth + x] > 64 ? 1 : 0;
    }
    return ink;
}

std::string utf8_of(unsigned int c) {
    // A UTF-8 character takes at most four bytes, so the zeroed buffer has room for it and its
    // terminator.
    char buffer[8] = {};
    ImTextCharToUtf8(buffer, c);
    return buffer;
}

} // namespace

TEST(GuiFonts, EveryCharacterOfTheProgramsTextsHasARealGlyphInEveryFont) {
    const auto fonts = shared_fonts();
    std::string characters;
    // Starts after the space, which has no ink and would fail below. Codes 33 to 126 make the 94
    // characters counted further down.
    for (char c = ' ' + 1; c < 127; ++c) characters.push_back(c);
    characters += program_characters;
    const std::vector<unsigned int> wanted = code_points(gui::gui_text(characters));
    // The exact count catches characters that were lost or split on the way, before the glyph
    // checks run on a wrong list.
    ASSERT_EQ(wanted.size(), 94u + 98u);  // printable ASCII and the characters above
    for (const gui::BakedFont& baked : fonts->baked()) {
        SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(baked.face) << " size " << baked.size);
        for (const unsigned int c : wanted) {
            const ImFontGlyph* glyph = baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            ASSERT_NE(glyph, nullptr) << "no glyph for " << utf8_of(c) << " U+" << std::hex << c;
            EXPECT_TRUE(glyph->Visible) << utf8_of(c);
            // Visible only says that the glyph's rectangle is not empty, so its pixels are counted
            // as well.
            EXPECT_GT(ink_of(fonts->atlas(), *glyph), 0) << "blank glyph for " << utf8_of(c);
        }
    }
}

TEST(GuiFonts, EmojiGlyphsStayInsideTheLineOfTheirFont) {
    const auto fonts = shared_fonts();
    for (const gui::BakedFont& baked : fonts->baked()) {
        SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(baked.face) << " size " << baked.size);
        const ImFontGlyph* capital = baked.font->FindGlyphNoFallback('H');
        for (const char32_t emoji : gui::emoji_with_glyphs()) {
            const ImFontGlyph* glyph = baked.font->FindGlyphNoFallback(static_cast<ImWchar>(gui::private_use_for(emoji)));
            ASSERT_NE(glyph, nullptr);
            // Glyph coordinates run downwards from the top of the line. One pixel of slack on
            // either side allows for rasterised edges.
            EXPECT_GE(glyph->Y0, -1.0f);
            EXPECT_LE(glyph->Y1, baked.size + 1.0f);
            // Sits on the baseline as the capital letters do, give or take the emoji's own descent.
            EXPECT_NEAR(glyph->Y1, capital->Y1, 0.25f * baked.size);
            // An emoji must be at least about half as wide as the font is high, for example more
            // than 6.25 at size 12.5, so a squeezed glyph fails.
            EXPECT_GT(glyph->AdvanceX, 0.5f * baked.size);
        }
    }
}

TEST(GuiFonts, EmojiTextDrawsThePrivateUseGlyphInsteadOfTheFallback) {
    gui::GuiTestHarness harness(shared_fonts());
    const ImFont* font = harness.context().fonts().default_font();
    const ImFontGlyph* floppy = font->FindGlyphNoFallback(static_cast<ImWchar>(gui::private_use_for(U'\U0001F4BE')));
    ASSERT_NE(floppy, nullptr);

    std::vector<ImVec2> uvs;
    float filtered_width = 0.0f, raw_width = 0.0f;
    harness.frame([&] {
        ImGui::Begin("glyphs");
        ImDrawList* list = ImGui::GetWindowDrawList();
        // Begin may already have added vertices for the window's frame and title, so only those
        // added from here on belong to the text.
        const int first = list->VtxBuffer.Size;
        ImGui::TextUnformatted(gui::gui_text("💾").c_str());
        for (int i = first; i < list->VtxBuffer.Size; ++i) uvs.push_back(list->VtxBuffer[i].uv);
        filtered_width = ImGui::CalcTextSize(gui::gui_text("💾").c_str()).x;
        raw_width = ImGui::CalcTextSize("💾").x;
        ImGui::End();
    });
    ASSERT_EQ(uvs.size(), 4u);  // one quad
    // ImGui emits a glyph's corners clockwise from the top left, so vertices 0 and 2 are opposite
    // corners and fix the whole rectangle.
    EXPECT_FLOAT_EQ(uvs[0].x, floppy->U0);
    EXPECT_FLOAT_EQ(uvs[0].y, floppy->V0);
    EXPECT_FLOAT_EQ(uvs[2].x, floppy->U1);
    EXPECT_FLOAT_EQ(uvs[2].y, floppy->V1);
    // Unfiltered, the 16-bit library draws the fallback glyph: the reason for the filter.
    EXPECT_EQ(filtered_width, ImFloor(floppy->AdvanceX + 0.99999f));
    // CalcTextSize rounds widths up to whole pixels, and the expected values do the same: an
    // advance of 13.2 becomes 14, while 13.0 stays 13.
    EXPECT_EQ(raw_width, ImFloor(font->FallbackGlyph->AdvanceX + 0.99999f));
}

TEST(GuiFonts, FontForSizeTakesTheBakedSizeAtOrAboveElseTheLargest) {
    const auto fonts = shared_fonts();
    struct Case {
        FontFace face;
        float asked;
        float baked;
    };
    // A size between two baked ones goes up, so 13.44 takes 14, and 8 takes the smallest, 10.5.
    // Above the largest there is nothing to go up to, so 40 takes 17. Sizes differ by face: mono
    // stops at 12.5, while bold mono has 14.
    const Case cases[] = {
        {FontFace::Proportional, 12.5f, 12.5f}, {FontFace::Proportional, 10.5f, 10.5f},
        {FontFace::Proportional, 13.44f, 14.0f}, {FontFace::Proportional, 8.0f, 10.5f},
        {FontFace::Proportional, 40.0f, 17.0f},  {FontFace::Bold, 12.0f, 12.5f},
        {FontFace::Bold, 14.0f, 14.0f},          {FontFace::Mono, 12.5f, 12.5f},
        {FontFace::Mono, 16.0f, 12.5f},          {FontFace::MonoBold, 14.0f, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(c.face) << " asked " << c.asked);
        const ImFont* font = fonts->font(c.face, c.asked);
        ASSERT_NE(font, nullptr);
        EXPECT_FLOAT_EQ(font->FontSize, c.baked);
    }
    EXPECT_EQ(fonts->default_font(), fonts->font(FontFace::Proportional, 12.5f));
    EXPECT_NE(fonts->font(FontFace::Bold, 13.0f), fonts->font(FontFace::Proportional, 13.0f));
}

TEST(GuiFonts, HalfPointSizesAreRasterisedAtTheirOwnSize) {
    // A builder that truncates sizes to whole pixels would draw 12.5 exactly like 12.
    const auto fonts = shared_fonts();
    // The comparisons below are strict, so each size needs its own baked font. If 12 were not
    // baked, it would be served by the 12.5 font and the two advances would be equal.
    const auto advance = [&](float size) { return fonts->font(FontFace::Proportional, size)->FindGlyph(0x015E)->AdvanceX; };
    EXPECT_LT(advance(12.0f), advance(12.5f));
    EXPECT_LT(advance(12.5f), advance(13.0f));
    EXPECT_LT(advance(10.5f), advance(11.0f));
}

TEST(GuiFonts, PainterTextScalesTheNearestFontToAnySize) {
    const auto fonts = shared_fonts();
    const std::string label = "ÜST 💾";
    const ImVec2 at_baked = gui::text_size(*fonts, FontFace::Proportional, 10.5f, label);
    const ImVec2 at_eight = gui::text_size(*fonts, FontFace::Proportional, 8.0f, label);
    // Size 8 is drawn with the 10.5 font scaled down, so a text 42 wide at 10.5 becomes 32 wide.
    // The height is the size asked for and not the baked one.
    EXPECT_NEAR(at_eight.x, at_baked.x * 8.0f / 10.5f, 0.01f);
    EXPECT_FLOAT_EQ(at_eight.y, 8.0f);
    // The line break gives two lines of 13 each.
    EXPECT_FLOAT_EQ(gui::text_size(*fonts, FontFace::Bold, 13.0f, "Ön\nArka").y, 26.0f);
    const ImVec2 wrapped = gui::text_size(*fonts, FontFace::Proportional, 12.5f, "Yeni dal ekle", 40.0f);
    // A width of 40 cannot hold the text on one line, so it wraps to two or more lines of 12.5.
    EXPECT_GE(wrapped.y, 25.0f);
    EXPECT_LE(wrapped.x, 40.0f);
}

TEST(GuiFonts, ScopedFontSetsWidgetTextSizeAndRestoresIt) {
    gui::GuiTestHarness harness(shared_fonts());
    const gui::GuiFonts& fonts = harness.context().fonts();
    harness.frame([&] {
        ImGui::Begin("sizes");
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 12.5f);
        {
            // Uses the font baked at 14, scaled by 0.96 to reach 13.44.
            gui::ScopedFont outer(fonts, FontFace::Proportional, 13.44f);
            EXPECT_EQ(ImGui::GetFont(), fonts.font(FontFace::Proportional, 14.0f));
            EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 13.44f);
            {
                // Takes the same baked font as the outer scope but at full size, so leaving this
                // scope has to bring back the outer scale and not just the outer font.
                gui::ScopedFont inner(fonts, FontFace::Proportional, 14.0f);
                EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 14.0f);
            }
            EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 13.44f);
            // Declared after outer and so destroyed before it, which keeps ImGui's font stack
            // properly nested.
            gui::ScopedFont bold(fonts, FontFace::Bold, 12.5f);
            EXPECT_EQ(ImGui::GetFont(), fonts.font(FontFace::Bold, 12.5f));
        }
        EXPECT_FLOAT_EQ(ImGui::GetFontSize(), 12.5f);
        // The fonts are shared between harnesses, so a scale left behind would change the text of
        // later tests.
        EXPECT_FLOAT_EQ(fonts.font(FontFace::Proportional, 14.0f)->Scale, 1.0f);
        ImGui::End();
    });
}

TEST(GuiFonts, MissingFontFileNamesTheFileAndItsPackage) {
    gui::FontFiles files;
    // Only this path is replaced and the others keep their defaults, so the error can come from no
    // other file. It must name both the path and the package to install.
    files.symbols = "/nonexistent/Symbola_hint.ttf";
    EXPECT_THAT([&] { gui::GuiFonts fonts(files); },
                testing::ThrowsMessage<std::runtime_error>(
                    testing::AllOf(testing::HasSubstr("/nonexistent/Symbola_hint.ttf"), testing::HasSubstr("fonts-symbola"))));
    // Resets the symbols path first, otherwise its failure could hide the one for the bold file.
    files = {};
    files.bold = "/nonexistent/DejaVuSans-Bold.ttf";
    EXPECT_THAT([&] { gui::GuiFonts fonts(files); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("fonts-dejavu-core")));
}

namespace {

// The contents of the string literals of a C++ source (comments and character literals skipped):
// every text the program can draw starts as one of them or as a dictionary text.
std::string string_literals(const std::string& source) {
    std::string out;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source.compare(i, 2, "//") == 0) {
            // Stops on the line break itself, which the next pass steps over like any other
            // character.
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            // The search starts behind the opening mark, so that its star cannot be taken for part
            // of the closing one.
            i = source.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (source[i] == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1])) &&
                   i + 1 < source.size() && std::isxdigit(static_cast<unsigned char>(source[i + 1]))) {
            // Taken as an opening quote, this apostrophe would swallow code up to the next one. A
            // hexadecimal digit on both sides marks it as a separator.
            ++i;  // a digit separator (1'000)
        } else if (source[i] == '"' || source[i] == '\'') {
            // The kind of quote is remembered, so an apostrophe inside a string or a double quote
            // in a character literal does not end it.
            const char quote = source[i++];
            while (i < source.size() && source[i] != quote) {
                // Skips the backslash and copies the next character as it stands, so an escaped
                // quote does not close the literal and an escaped n leaves the letter n.
                if (source[i] == '\\') ++i;
                if (i < source.size()) out.push_back(source[i]);
                ++i;
            }
            ++i;
            // The break keeps neighbouring literals apart and later marks where the quoted context
            // of a character begins.
            out.push_back('\n');
        } else {
            ++i;
        }
    }
    return out;
}

std::string file_text(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string and no error, so callers that need the
    // contents have to check for that.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Characters that take room but draw no ink of their own.
bool blank_by_nature(unsigned int c) {
    // Covers no-break and other special spaces, zero-width characters and combining marks. They
    // still need a glyph; only the search for ink is skipped.
    return c == 0xA0 || (c >= 0x2000 && c <= 0x200F) || c == 0x202F || c == 0x2060 || (c >= 0x0300 && c <= 0x036F);
}

} // namespace

// Every character of every text the program can show — the dictionaries' Turkish, English and
// German texts and the string literals of its sources (icons and button glyphs included) — has a
// glyph of its own in every baked font, as the GUI is handed the text (emoji at their stand-ins).
TEST(GuiFonts, EveryCharacterOfTheDictionariesAndTheSourcesHasAGlyph) {
    // The path is compiled in and the files are read at run time, so the source tree must still be
    // there when the test runs.
    const std::filesystem::path root = VX_SOURCE_DIR;
    std::string texts;
    for (const char* dictionary : {"src/i18n/en.json", "src/i18n/de.json"}) {
        const std::string json = file_text(root / dictionary);
        ASSERT_FALSE(json.empty()) << dictionary;
        texts += json;  // keys are the Turkish sources, values their translations
    }
    std::size_t sources = 0;
    for (const char* dir : {"src", "platform/gui"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            texts += string_literals(file_text(entry.path()));
            ++sources;
        }
    }
    // Guards against a walk that finds hardly any files and would let the test pass on too little
    // text.
    ASSERT_GT(sources, 100u);

    std::map<unsigned int, std::string> wanted;  // code point → a text it came from
    const std::string shown = gui::gui_text(texts);
    std::size_t line_start = 0;
    // Decoded here in full: ImGui's own decoder turns everything beyond 16 bits into U+FFFD, which
    // the fonts have, and would hide an astral character without a stand-in.
    for (std::size_t i = 0; i < shown.size();) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        // The lead byte tells the length of the sequence. A stray continuation byte counts as one,
        // so the loop moves on even through broken text.
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For the bytes C4 B1 the lead gives 4, and the next line adds 0x31 to 4
        // shifted by six, which makes 0x131.
        unsigned int c = length == 1 ? byte : byte & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length && i + k < shown.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(shown[i + k]) & 0x3Fu);
        if (c == '\n') line_start = i + 1;
        // Only the first occurrence is kept, with its line from the start to just past the
        // character, at most 90 bytes. ASCII is left out, as an earlier test covers it.
        if (c >= 0x80 && !wanted.contains(c)) wanted[c] = shown.substr(line_start, std::min<std::size_t>(i - line_start + 8, 90));
        i += length;
    }
    ASSERT_TRUE(wanted.contains(0x131));  // ı: the walk reached the Turkish texts

    const auto fonts = shared_fonts();
    for (const gui::BakedFont& baked : fonts->baked()) {
        SCOPED_TRACE(testing::Message() << "face " << static_cast<int>(baked.face) << " size " << baked.size);
        for (const auto& [c, context] : wanted) {
            // Must come before the cast below, which would cut U+1F4BE down to 0xF4BE and look up
            // an unrelated character.
            ASSERT_LE(c, 0xFFFFu) << "beyond the GUI's 16-bit characters: " << utf8_of(c) << " in: " << context;
            const ImFontGlyph* glyph = baked.font->FindGlyphNoFallback(static_cast<ImWchar>(c));
            ASSERT_NE(glyph, nullptr) << "no glyph for " << utf8_of(c) << " U+" << std::hex << c << " in: " << context;
            // Placed after the glyph check, so a blank character missing from a font still fails.
            if (blank_by_nature(c)) continue;
            EXPECT_GT(ink_of(fonts->atlas(), *glyph), 0) << "blank glyph for " << utf8_of(c) << " U+" << std::hex << c
                                                         << " in: " << context;
        }
    }
}
