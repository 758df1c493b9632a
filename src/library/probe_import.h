// Adding probes from a CAM tool library the user chose: the file is checked, copied into the
// `probes` folder of the data folder and the probe library is read again from disk, so the new
// entries stay available in later runs.
#pragma once
#include "library/probe_library_files.h"

#include <filesystem>
#include <string>

struct AppStateRes;

// The name the copy gets: the chosen file's stem with the extension json ("probes.json" when the
// path names no file).
[[nodiscard]] std::string probe_copy_file_name(const std::filesystem::path& chosen);

// Reads and parses `chosen`, writes its bytes unchanged to `places.probes_folder` (replacing a copy
// of the same name) and rebuilds the library from the inventory and the `probes` folder. Logs
// "CAM kütüphanesinden {} prob gövdesi, {} stylus eklendi." with the file's counts, or "Prob içe
// aktarılamadı: {}" / "Prob dosyası kopyalanamadı: {}"; on failure the library stays as it was.
// The chosen probe body and stylus keep their entries (found again by name) across the rebuild.
void import_probe_tool_library(AppStateRes& state, const std::filesystem::path& chosen,
                               const ProbeLibraryPlaces& places);
