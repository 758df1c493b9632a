// The help tooltip of the dialogs: one of the built-in help pictures at 190 × 190 points and, below
// it, a caption. Each picture is decoded on its first showing and then kept as a GUI texture named
// with its key.
#pragma once
#include "ui/shell/help_pictures.h"

#include <string_view>

// Draws the tooltip content into the current window. The caption is drawn as given (the caller
// translates it); an empty caption draws only the picture. A picture that cannot be decoded is left
// out and tried again at the next showing.
void help_image(HelpImage image, std::string_view caption);
// help_image as the tooltip of the last item while the pointer rests on it.
void help_image_tooltip(HelpImage image, std::string_view caption);
