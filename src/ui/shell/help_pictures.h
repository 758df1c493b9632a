// The eight help pictures of the dialogs' hover texts: 190 × 190 PNG sketches compiled into the
// program (drawn by scripts/help-pictures.py).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

[[nodiscard]] std::string_view help_stylus_png();
[[nodiscard]] std::string_view help_feed_fast_png();
[[nodiscard]] std::string_view help_feed_slow_png();
[[nodiscard]] std::string_view help_retract_png();
[[nodiscard]] std::string_view help_safe_z_png();
[[nodiscard]] std::string_view help_search_z_png();
[[nodiscard]] std::string_view help_tool_h_png();
[[nodiscard]] std::string_view help_sphere_dia_png();

enum class HelpImage : std::uint8_t {
    Stylus = 0,
    FeedFast = 1,
    FeedSlow = 2,
    Retract = 3,
    SafeZ = 4,
    SearchZ = 5,
    ToolH = 6,
    SphereDia = 7,
};

// The picture's key, which is also the name of its GUI texture.
[[nodiscard]] std::string_view help_image_key(HelpImage image);
// The stored PNG bytes of the picture.
[[nodiscard]] std::string_view help_image_png(HelpImage image);
