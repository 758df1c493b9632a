#include "platform/gui/gui_fonts.h"

#include "platform/gui/gui_text.h"

#include <stb_truetype.h>

#include <cfloat>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace gui {

namespace {

// What the program's texts draw from: whole blocks for letters, punctuation and arrows, and from the
// symbol blocks the symbols in use with their close relatives (whole blocks would triple the atlas).
// ImGui's default ranges stop at Latin-1, which would leave out the Turkish Ğ ğ İ ı Ş ş. Symbola
// fills in whatever DejaVu lacks within these ranges (⏸ ⛔ ⟲ …).
constexpr ImWchar glyph_ranges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1 Supplement
    0x0100, 0x017F,  // Latin Extended-A
    0x0300, 0x036F,  // combining diacritical marks
    0x0370, 0x03FF,  // Greek
    0x1D2C, 0x1D6A,  // modifier and subscript letters (ᵀ ᵢ)
    0x2000, 0x206F,  // General Punctuation
    0x2070, 0x209F,  // superscripts and subscripts
    0x20AC, 0x20AC,  // €
    0x20BA, 0x20BA,  // ₺
    0x2103, 0x2103,  // ℃
    0x2116, 0x2116,  // №
    0x2122, 0x2122,  // ™
    0x2126, 0x2126,  // Ω
    0x2190, 0x21FF,  // Arrows
    0x2200, 0x2248,  // mathematical operators: ∀ … ∞ ∠ ∥ ∩ ∪ ∫ ≈
    0x2260, 0x2265,  // ≠ ≡ ≤ ≥
    0x22A5, 0x22A5,  // ⊥
    0x22C5, 0x22C5,  // ⋅
    0x2300, 0x2300,  // ⌀ diameter
    0x2302, 0x2302,  // ⌂
    0x2308, 0x230B,  // ⌈ ⌉ ⌊ ⌋
    0x23CE, 0x23CF,  // ⏎ ⏏
    0x23E9, 0x23FA,  // media controls ⏩ … ⏸ ⏹ ⏺
    0x2500, 0x2503,  // box drawing lines
    0x250C, 0x251C,  // box drawing corners
    0x2588, 0x2588,  // █
    0x2591, 0x2593,  // ░ ▒ ▓
    0x25A0, 0x25FF,  // geometric shapes ■ ▪ ▶ ▼ ○ ●
    0x2605, 0x2606,  // ★ ☆
    0x2610, 0x2612,  // ☐ ☑ ☒
    0x2690, 0x26A1,  // ⚐ ⚑ … ⚙ ⚠ ⚡
    0x26AA, 0x26AB,  // ⚪ ⚫
    0x26D4, 0x26D4,  // ⛔
    0x2702, 0x2702,  // ✂
    0x2705, 0x2705,  // ✅
    0x270E, 0x2718,  // ✎ ✏ ✐ ✑ ✒ ✓ ✔ ✕ ✖ ✗ ✘
    0x274C, 0x274C,  // ❌
    0x2753, 0x2757,  // ❓ ❔ ❕ ❗
    0x2795, 0x2797,  // ➕ ➖ ➗
    0x27A1, 0x27A1,  // ➡
    0x27F2, 0x27F3,  // ⟲ ⟳
    0xFFFD, 0xFFFD,  // replacement character
    0,
};

constexpr float proportional_sizes[] = {10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 14.0f, 16.0f, 17.0f};
constexpr float bold_sizes[] = {11.5f, 12.5f, 13.0f, 14.0f};
constexpr float mono_sizes[] = {12.5f};
constexpr float mono_bold_sizes[] = {14.0f};
constexpr float default_size = 12.5f;

struct FaceSource {
    FontFace face;
    const std::filesystem::path* file;
    std::span<const float> sizes;
};

[[nodiscard]] std::vector<unsigned char> read_font_file(const std::filesystem::path& path, const char* package) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::vector<unsigned char> bytes;
    if (!error && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!in) bytes.clear();
    }
    if (bytes.empty()) {
        throw std::runtime_error("GUI font " + path.string() + " is missing or unreadable: install the Debian package " +
                                 package);
    }
    return bytes;
}

// An emoji glyph rasterised from Symbola, placed relative to the baseline as ImGui places its own.
struct EmojiBitmap {
    ImWchar stand_in = 0;
    int width = 0, height = 0;
    int left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen position on the baseline
    float advance = 0.0f;
    std::vector<unsigned char> alpha;
};

// Same scale rule as ImGui's stb_truetype builder uses for the merged Symbola glyphs, so emoji and
// symbols of one font share a size.
[[nodiscard]] std::vector<EmojiBitmap> rasterise_emoji(const stbtt_fontinfo& symbols, float size) {
    std::vector<EmojiBitmap> bitmaps;
    const float scale = stbtt_ScaleForPixelHeight(&symbols, size);
    for (const char32_t emoji : emoji_with_glyphs()) {
        const int glyph = stbtt_FindGlyphIndex(&symbols, static_cast<int>(emoji));
        if (glyph == 0) continue;  // the font test reports the missing glyph
        EmojiBitmap bitmap;
        bitmap.stand_in = static_cast<ImWchar>(private_use_for(emoji));
        int advance = 0, left_bearing = 0;
        stbtt_GetGlyphHMetrics(&symbols, glyph, &advance, &left_bearing);
        bitmap.advance = static_cast<float>(advance) * scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&symbols, glyph, scale, scale, &x0, &y0, &x1, &y1);
        bitmap.left = x0;
        bitmap.top = y0;
        bitmap.width = x1 - x0;
        bitmap.height = y1 - y0;
        if (bitmap.width <= 0 || bitmap.height <= 0) continue;
        bitmap.alpha.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height));
        stbtt_MakeGlyphBitmap(&symbols, bitmap.alpha.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale,
                              glyph);
        bitmaps.push_back(std::move(bitmap));
    }
    return bitmaps;
}

ImFont* add_font(ImFontAtlas& atlas, std::vector<unsigned char>& data, float size, bool merge) {
    ImFontConfig config;
    config.FontData = data.data();
    config.FontDataSize = static_cast<int>(data.size());
    config.FontDataOwnedByAtlas = false;
    config.SizePixels = size;
    config.GlyphRanges = glyph_ranges;
    config.MergeMode = merge;
    config.OversampleH = 2;
    return atlas.AddFont(&config);
}

// A custom atlas rectangle waiting for its emoji pixels once the atlas is packed.
struct PendingEmoji {
    ImFont* font;
    int rect;
    const EmojiBitmap* bitmap;
};

void place_emoji(ImFontAtlas& atlas, const PendingEmoji& pending) {
    const ImFontAtlasCustomRect& rect = *atlas.GetCustomRectByIndex(pending.rect);
    const EmojiBitmap& bitmap = *pending.bitmap;
    unsigned char* pixels = nullptr;
    int atlas_width = 0, atlas_height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &atlas_width, &atlas_height);
    for (int row = 0; row < bitmap.height; ++row) {
        const unsigned char* source = bitmap.alpha.data() + static_cast<std::size_t>(row) * bitmap.width;
        unsigned char* target = pixels + static_cast<std::size_t>(rect.Y + row) * atlas_width + rect.X;
        std::copy(source, source + bitmap.width, target);
    }
    ImVec2 uv0, uv1;
    atlas.CalcCustomRectUV(&rect, &uv0, &uv1);
    // ImGui puts the baseline of a font's glyphs at its rounded ascent below the line top.
    ImFont& font = *pending.font;
    const float x0 = static_cast<float>(bitmap.left);
    const float y0 = static_cast<float>(static_cast<int>(font.Ascent + 0.5f)) + static_cast<float>(bitmap.top);
    font.AddGlyph(font.ConfigData, bitmap.stand_in, x0, y0, x0 + static_cast<float>(bitmap.width),
                  y0 + static_cast<float>(bitmap.height), uv0.x, uv0.y, uv1.x, uv1.y, bitmap.advance);
}

} // namespace

GuiFonts::GuiFonts(const FontFiles& files) : atlas_(std::make_unique<ImFontAtlas>()) {
    atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    const FaceSource faces[] = {
        {FontFace::Proportional, &files.proportional, proportional_sizes},
        {FontFace::Bold, &files.bold, bold_sizes},
        {FontFace::Mono, &files.mono, mono_sizes},
        {FontFace::MonoBold, &files.mono_bold, mono_bold_sizes},
    };
    // The atlas keeps pointers into these buffers for as long as it lives.
    font_data_.reserve(std::size(faces) + 1);
    for (const FaceSource& source : faces) font_data_.push_back(read_font_file(*source.file, "fonts-dejavu-core"));
    font_data_.push_back(read_font_file(files.symbols, "fonts-symbola"));
    std::vector<unsigned char>& symbol_data = font_data_.back();

    stbtt_fontinfo symbols{};
    if (stbtt_InitFont(&symbols, symbol_data.data(), stbtt_GetFontOffsetForIndex(symbol_data.data(), 0)) == 0) {
        throw std::runtime_error("GUI font " + files.symbols.string() + " is not a TrueType font");
    }

    std::map<float, std::vector<EmojiBitmap>> emoji_by_size;
    std::vector<PendingEmoji> pending;
    for (std::size_t i = 0; i < std::size(faces); ++i) {
        for (const float size : faces[i].sizes) {
            ImFont* font = add_font(*atlas_, font_data_[i], size, false);
            add_font(*atlas_, symbol_data, size, true);
            baked_.push_back(BakedFont{faces[i].face, size, font});
            auto [it, is_new] = emoji_by_size.try_emplace(size);
            if (is_new) it->second = rasterise_emoji(symbols, size);
            for (const EmojiBitmap& bitmap : it->second) {
                pending.push_back(PendingEmoji{font, atlas_->AddCustomRectRegular(bitmap.width, bitmap.height), &bitmap});
            }
        }
    }
    // Built once: a second Build() would drop the emoji, which are placed by hand below.
    if (!atlas_->Build()) throw std::runtime_error("the GUI font atlas could not be built");
    for (const PendingEmoji& p : pending) place_emoji(*atlas_, p);
    for (const BakedFont& baked : baked_) baked.font->BuildLookupTable();
}

GuiFonts::~GuiFonts() = default;

ImFont* GuiFonts::default_font() const { return font(FontFace::Proportional, default_size); }

ImFont* GuiFonts::font(FontFace face, float size) const {
    const BakedFont* best_above = nullptr;
    const BakedFont* largest = nullptr;
    for (const BakedFont& baked : baked_) {
        if (baked.face != face) continue;
        if (!largest || baked.size > largest->size) largest = &baked;
        if (baked.size >= size && (!best_above || baked.size < best_above->size)) best_above = &baked;
    }
    const BakedFont* chosen = best_above ? best_above : largest;
    return chosen ? chosen->font : nullptr;
}

void draw_text(ImDrawList& draw_list, const GuiFonts& fonts, FontFace face, float size, ImVec2 pos, ImU32 colour,
               std::string_view text, float wrap_width) {
    const std::string shown = gui_text(text);
    draw_list.AddText(fonts.font(face, size), size, pos, colour, shown.data(), shown.data() + shown.size(), wrap_width);
}

ImVec2 text_size(const GuiFonts& fonts, FontFace face, float size, std::string_view text, float wrap_width) {
    const std::string shown = gui_text(text);
    return fonts.font(face, size)->CalcTextSizeA(size, FLT_MAX, wrap_width, shown.data(), shown.data() + shown.size());
}

ScopedFont::ScopedFont(const GuiFonts& fonts, FontFace face, float size)
    : font_(fonts.font(face, size)), previous_scale_(font_->Scale) {
    font_->Scale = size / font_->FontSize;
    ImGui::PushFont(font_);
}

ScopedFont::~ScopedFont() {
    // Restore first: PopFont recomputes the size of the font below, which may be this same font.
    font_->Scale = previous_scale_;
    ImGui::PopFont();
}

} // namespace gui
