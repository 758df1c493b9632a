// The save dialog at the end of a GIF recording: titled, proposing a file named after the project.
#pragma once
#include <filesystem>
#include <optional>

struct AppStateRes;
namespace os {
struct Dialogs;
}

// The chosen .gif path, or nothing when cancelled. Proposes "{project}_simulasyon.gif" with the
// project's base name as the NC and report saves use it.
[[nodiscard]] std::optional<std::filesystem::path> ask_gif_save_path(os::Dialogs& dialogs, const AppStateRes& state);
