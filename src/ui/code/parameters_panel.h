// The left column of the code window: the probing parameters as editable values with help texts,
// the suggested overtravel, a schematic of the probing motion, the machine's probe tool and
// variable base, and "🔄  Kodu Yeniden Üret". Values change the parameters at once; the program is
// rewritten only by the button.
#pragma once
#include <cstdint>

struct AppStateRes;

// What the column asks of the code panel this frame.
struct ParameterRequests {
    bool changed = false;     // a value changed or the suggestion was applied
    bool regenerate = false;  // "🔄  Kodu Yeniden Üret" was clicked
    std::uint8_t active_dimension = 0;  // 0 none, 1 approach, 2 retract, 3 overtravel
};

// The column, 250 points wide, scrolling within `body_height` less 10.
[[nodiscard]] ParameterRequests parameters_column(AppStateRes& state, float body_height);
[[nodiscard]] ParameterRequests parameters_panel(AppStateRes& state);
// The schematic, stressing the active dimension.
void probing_diagram(const AppStateRes& state, std::uint8_t active_dimension);
