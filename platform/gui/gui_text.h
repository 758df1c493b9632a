// Text filter for the GUI. Debian's Dear ImGui 1.86 keeps characters in 16 bits, so an emoji above
// U+FFFF would decode to U+FFFD. Every shown text passes through gui_text(), which moves those
// emoji to Private Use Area stand-ins where the font layer puts real glyphs; the program's texts
// themselves stay as written.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace gui {

// The private-use stand-in of an astral code point, or 0 when it has none. Stand-ins follow
// one rule for whole emoji blocks: U+1F300–U+1F6FF → U+E000–U+E3FF, U+1F900–U+1F9FF → U+E400–U+E4FF.
[[nodiscard]] char32_t private_use_for(char32_t code_point);

// The emoji that have glyphs in every font: the ones the program's texts show. Any other emoji
// in the blocks above still maps, but draws as the font's fallback glyph.
[[nodiscard]] std::span<const char32_t> emoji_with_glyphs();

// The text as the GUI should be given it: each astral emoji replaced by its stand-in, and the emoji
// presentation selectors U+FE0E and U+FE0F dropped (ImGui would draw them as boxes). Every other
// byte, invalid UTF-8 included, passes unchanged. Applying it twice changes nothing more.
[[nodiscard]] std::string gui_text(std::string_view utf8);

} // namespace gui
