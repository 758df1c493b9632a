// The strip along the top edge: the application icon, the logo with the model's name under it and
// the toolbar, its visible tools cut into captioned groups kept on one row (top_bar_fit.h).
#pragma once
#include <cstdint>
#include <string_view>

struct ShellResources;

void top_bar(ShellResources& shell);
// One 62-point-high tool button with its icon and caption (or only its icon, narrower); true when
// clicked (or pressed through the pending tool press).
bool toolbar_button(std::string_view id, std::uint8_t icon, std::string_view caption, bool selected,
                    bool with_caption = true);
