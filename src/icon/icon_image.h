// The application icon, a 256 × 256 RGBA PNG compiled into the program (window, taskbar, top bar).
#pragma once
#include <string_view>

[[nodiscard]] std::string_view app_icon_png();
