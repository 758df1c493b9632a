// The GUI's fonts: DejaVu Sans (regular and bold) and DejaVu Sans Mono (regular and bold) at the
// sizes the GUI uses, each merged with Symbola for the symbols DejaVu lacks (⏸ ⛔ ⟲ …) and given
// glyphs for the program's emoji at their private-use stand-ins (gui_text.h). Font files are read
// from fixed Debian paths; no fontconfig. Text at any other size scales the nearest baked font.
#pragma once
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gui {

enum class FontFace { Proportional, Bold, Mono, MonoBold };

// Where the font files are; the defaults are the paths of Debian's fonts-dejavu-core and fonts-symbola.
struct FontFiles {
    std::filesystem::path proportional = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::filesystem::path mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    std::filesystem::path mono_bold = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    std::filesystem::path symbols = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
};

struct BakedFont {
    FontFace face = FontFace::Proportional;
    float size = 0.0f;  // in points: the font's line height
    ImFont* font = nullptr;
};

// The built font atlas with every face and size. Several GUI contexts may share one (tests do).
// Never rebuild or clear the atlas (Build, Clear*): the emoji glyphs are placed after the build.
class GuiFonts {
public:
    // Reads the files and builds the atlas. Throws std::runtime_error naming the file that is
    // missing or unreadable and the Debian package that provides it.
    explicit GuiFonts(const FontFiles& files = {});
    ~GuiFonts();
    GuiFonts(const GuiFonts&) = delete;
    GuiFonts& operator=(const GuiFonts&) = delete;

    [[nodiscard]] ImFontAtlas& atlas() const { return *atlas_; }
    [[nodiscard]] std::span<const BakedFont> baked() const { return baked_; }
    // The font widgets use unless told otherwise: proportional at 12.5.
    [[nodiscard]] ImFont* default_font() const;
    // The baked font of `face` to draw `size` with: the smallest at or above it, else the largest.
    // Exact when `size` is one of the baked sizes.
    [[nodiscard]] ImFont* font(FontFace face, float size) const;

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    std::vector<std::vector<unsigned char>> font_data_;  // the atlas reads these; it does not own them
    std::vector<BakedFont> baked_;
};

// --- Text at any size (painter text such as the view cube's labels)
// Text is passed through gui_text() here, so callers may give the program's texts as written.

// Draws `text` with its top-left corner at `pos`, `size` points high.
void draw_text(ImDrawList& draw_list, const GuiFonts& fonts, FontFace face, float size, ImVec2 pos, ImU32 colour,
               std::string_view text, float wrap_width = 0.0f);
// The size `draw_text` would take; lines break at "\n" and, when `wrap_width` > 0, at that width.
[[nodiscard]] ImVec2 text_size(const GuiFonts& fonts, FontFace face, float size, std::string_view text,
                               float wrap_width = 0.0f);

// Widget text in a face and size for the length of the scope: pushes the nearest baked font,
// scaled when `size` is not baked. Needs a current ImGui frame.
class ScopedFont {
public:
    ScopedFont(const GuiFonts& fonts, FontFace face, float size);
    ~ScopedFont();
    ScopedFont(const ScopedFont&) = delete;
    ScopedFont& operator=(const ScopedFont&) = delete;

private:
    ImFont* font_;
    float previous_scale_;
};

} // namespace gui
