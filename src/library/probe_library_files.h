// Where the probe library lives and reading it from disk: the probe inventory beside the program
// (`library/InventoryData` beside the executable, else under the working directory) and the CAM
// tool libraries the user imported into `probes` in the data folder. Missing folders and unreadable
// files are skipped; the library keeps whatever could be read.
#pragma once
#include "library/probe_library.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the probe pickers show while no library could be read; the folder is written with the
// platform's separator.
#ifdef _WIN32
inline constexpr std::string_view probe_library_missing_text =
    "⚠ Prob kütüphanesi bulunamadı — 'library\\InventoryData' klasörü exe'nin yanında olmalı.";
#else
inline constexpr std::string_view probe_library_missing_text =
    "⚠ Prob kütüphanesi bulunamadı — 'library/InventoryData' klasörü exe'nin yanında olmalı.";
#endif

// A library item's name as the pickers and messages show it: the shipped samples ("Prob 40", "Uç Ø4
// L50": the word, a blank and sizes) with their word, and the " (içe aktarılan)" a taken name gets on
// import, in the interface language; every other name as it stands.
[[nodiscard]] std::string shown_probe_item_name(std::string_view name);

// The folders searched, so that tests can point them elsewhere.
struct ProbeLibraryPlaces {
    std::vector<std::filesystem::path> inventory_candidates;  // in order of preference
    std::filesystem::path probes_folder;                      // CAM tool libraries in JSON
    bool operator==(const ProbeLibraryPlaces&) const = default;
};

// The executable's folder and then the working directory, each joined with library/InventoryData;
// a base the system cannot tell is left out. The `probes` folder of the data folder.
[[nodiscard]] ProbeLibraryPlaces default_probe_library_places();

// The places the program reads its probe library from: those set with `use_probe_library_places`,
// else the defaults above.
[[nodiscard]] ProbeLibraryPlaces probe_library_places();
// Points the program's probe library elsewhere for the rest of the run (tests keep it out of the
// build folder this way); none returns to the defaults.
void use_probe_library_places(std::optional<ProbeLibraryPlaces> places);

// The first candidate that exists and is a folder (links followed); none when no candidate is.
[[nodiscard]] std::optional<std::filesystem::path> find_inventory_folder(
    const std::vector<std::filesystem::path>& candidates);

// The inventory folder's entries followed by those of the CAM tool libraries in `probes_folder`;
// `loaded` set.
[[nodiscard]] ProbeLibrary read_probe_library(const std::filesystem::path& inventory_folder,
                                              const std::filesystem::path& probes_folder);

// Appends the probes of every "*.json" file of `folder` (path order, sub-folders not entered) and
// sets `loaded`. A name already in its list becomes "{name} (içe aktarılan)"; an entry whose new
// name is taken as well is dropped. Files that cannot be read or parsed are skipped. When the
// folder cannot be listed, the library (its `loaded` flag included) stays as it is.
void read_cam_tool_libraries(ProbeLibrary& library, const std::filesystem::path& folder);

// The whole library from disk: the inventory and the `probes` folder when an inventory folder
// exists, else the `probes` folder alone. Not loaded when neither could be read, so that the next
// call searches again.
[[nodiscard]] ProbeLibrary read_probe_library_from(const ProbeLibraryPlaces& places);

// The suffix a CAM tool library's entry gets when its name is taken.
[[nodiscard]] std::string imported_duplicate_name(const std::string& name);
