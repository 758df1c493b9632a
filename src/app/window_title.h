// The main window's title: which project is open and whether it has unsaved changes, then the
// program's name and version.
#pragma once
#include <string>
#include <string_view>

struct AppStateRes;

inline constexpr std::string_view program_title = "Velmor Andix · Version 0.1.0";

// "● plan.vxproj — Velmor Andix · Version 0.1.0": the project file's name, else the model's name,
// else "Yeni proje" (translated), with "● " before it while the plan has unsaved changes; the bare
// program title while nothing is loaded.
[[nodiscard]] std::string window_title_text(const AppStateRes& state);
// The same with the unsaved mark given (the title system asks has_unsaved_changes_for_frame).
[[nodiscard]] std::string window_title_text(const AppStateRes& state, bool unsaved);
