// Choosing the active machine's probe body and stylus from the probe library, and the names the
// settings file stores for the chosen entries. The library is read from disk at the first choice.
#pragma once
#include "app/settings.h"
#include "library/probe_library_files.h"

#include <cstdint>
#include <limits>
#include <string_view>

struct AppStateRes;

// The selection index that points at no entry (the settings then store no name).
inline constexpr std::uint64_t no_library_selection = std::numeric_limits<std::uint64_t>::max();

// The stylus values the rest of the program uses while no stylus is chosen (its own fallbacks).
inline constexpr float fallback_ball_radius = 1.5f;

struct ProbeSelection {
    bool sensor_found = false;
    bool stylus_found = false;
    bool operator==(const ProbeSelection&) const = default;
};

// Whether a name stored in a machine denotes the entry: equal once the stored name is trimmed, or
// the stored name is "{maker}-{entry}" with a maker made only of letters (any script) and "&".
[[nodiscard]] bool probe_names_match(std::string_view stored, std::string_view entry);

// With an active machine: reads the library when it is not loaded yet, then selects the first
// sensor and the first stylus whose names match the machine's `sensor_name` and `stylus_name`. A
// chosen stylus sets `stylus_length`, `stylus_diameter`, `ball_radius` and the project's
// `stylus_r` (1.5 without a ball). An entry the machine names but the library lacks is named in a
// warning, and the previous machine's choice is dropped rather than left in force: the sensor name
// is cleared, the stylus values return to "not set" and the indexes to `no_library_selection`
// (the project's `stylus_r` stays, and the warning says so). Without an active machine nothing
// happens.
ProbeSelection load_probe_library(AppStateRes& state, const ProbeLibraryPlaces& places);
ProbeSelection load_probe_library(AppStateRes& state);

// The names and stylus values the settings store for the state's selection indexes and the active
// machine; an index outside its list gives no name (and the stylus defaults).
[[nodiscard]] SettingsSelectionNames settings_selection_names(const AppStateRes& state);
