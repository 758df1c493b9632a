// Opens a document or URL with the desktop's default program (xdg-open on Linux).
#pragma once
#include <string>

namespace os {

// Starts the desktop's opener for `target` without a shell, so the text is one argument whatever it
// holds. Returns false when the opener could not be started.
bool open_document(const std::string& target);

} // namespace os
