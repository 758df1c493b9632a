// What the toolbar's buttons do, and which of them shows as chosen.
#pragma once
#include <string_view>

struct AppStateRes;
struct MeshHandles;
namespace os {
struct Dialogs;
}

// The tool's command, run at once inside the frame pass.
void run_toolbar_command(AppStateRes& state, MeshHandles& handles, os::Dialogs& dialogs, std::string_view tool_id);
// The pick-mode tools show as chosen while their mode is active; window tools while their window is open.
[[nodiscard]] bool toolbar_tool_selected(const AppStateRes& state, std::string_view tool_id);
