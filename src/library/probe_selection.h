// Choosing the active machine's probe body and stylus from the probe library, and the names the
// settings file stores for the chosen entries. The library is read from disk at the first choice.
#pragma once
#include "app/settings.h"
#include "library/probe_library_files.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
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

// The first entry (list order) whose name the stored name denotes; none for an empty stored name.
[[nodiscard]] const ProbeLibraryItem* matching_sensor(const ProbeLibrary& library, std::string_view stored);
[[nodiscard]] const StylusLibraryItem* matching_stylus(const ProbeLibrary& library, std::string_view stored);

// The ball radius the NC radius correction may take from the stylus: its ball's radius when it is
// finite and above 0; none for a stylus without a ball or with a radius of 0, below 0 or not finite.
[[nodiscard]] std::optional<float> usable_ball_radius(const StylusLibraryItem& stylus);
// Why the stylus cannot be chosen, naming the stylus and its file; none when its ball is usable.
[[nodiscard]] std::optional<std::string> stylus_refusal(const StylusLibraryItem& stylus);

// With an active machine: reads the library when it is not loaded yet, then selects the first
// sensor and the first stylus whose names match the machine's `sensor_name` and `stylus_name`. A
// chosen stylus sets `stylus_length`, `stylus_diameter`, `ball_radius` and the project's
// `stylus_r`. A stylus without a usable ball radius is refused with an error naming it and its file
// (the radius correction never takes 0 or a made-up radius from it). An entry the machine names but
// the library lacks is named in a warning. After a refusal or a missing entry the previous
// machine's choice is dropped rather than left in force: the sensor name is cleared, the stylus
// values return to "not set" and the indexes to `no_library_selection` (the project's `stylus_r`
// stays, and the message says so). Without an active machine nothing happens.
ProbeSelection load_probe_library(AppStateRes& state, const ProbeLibraryPlaces& places);
// The same with the program's places (`probe_library_places`).
ProbeSelection load_probe_library(AppStateRes& state);

// The names and stylus values the settings store for the state's selection indexes and the active
// machine; an index outside its list gives no name (and the stylus defaults).
[[nodiscard]] SettingsSelectionNames settings_selection_names(const AppStateRes& state);
