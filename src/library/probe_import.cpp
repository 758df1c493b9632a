/*
 * Takes a file picked by the user into the probe library in stages: read, parse, copy, then a full
 * reload from disk. A failed read, parse or copy is logged as an error and ends the import, with
 * the library in the state still untouched. The selections are held as list indices, which a
 * reload can shift, so they are turned into names before it and looked up again afterwards.
 */
#include "library/probe_import.h"

#include "app/app_state.h"
#include "app/data_dir.h"
#include "app/message_log.h"
#include "basics/os_error_text.h"
#include "basics/read_file.h"
#include "library/cam_tool_library.h"
#include "library/library_text.h"
#include "library/probe_selection.h"

#include <fmt/format.h>

#include <optional>

namespace fs = std::filesystem;

namespace {

template <typename Item>
std::optional<std::string> name_at(const std::vector<Item>& items, std::uint64_t index) {
    // An index past the end, as with an empty library, means that nothing is chosen.
    if (index >= items.size()) return std::nullopt;
    return items[index].name;
}

// No name, or a name that the list no longer holds, ends as no selection; of equal names the
// lowest index wins.
template <typename Item>
std::uint64_t index_of(const std::vector<Item>& items, const std::optional<std::string>& name) {
    if (!name) return no_library_selection;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == *name) return i;
    }
    return no_library_selection;
}

} // namespace

std::string probe_copy_file_name(const fs::path& chosen) {
    // Only the last extension goes: "set.v2.txt" gives "set.v2.json". The new extension matters,
    // since the reload takes json files alone.
    const fs::path stem = chosen.filename().empty() ? fs::path("probes") : chosen.stem();
    return path_text(stem) + ".json";
}

void import_probe_tool_library(AppStateRes& state, const fs::path& chosen, const ProbeLibraryPlaces& places) {
    Result<std::string> bytes = read_whole_file(chosen, read_limit::cam_file);
    if (!bytes) {
        log_message(state, fmt::format("Prob içe aktarılamadı: {}", bytes.error()), LogLevel::Error);
        return;
    }
    // Parsed before anything is written, so a file that is no CAM tool library never reaches the
    // folder.
    Result<CamToolLibrary> parsed = parse_cam_tool_library(*bytes);
    if (!parsed) {
        log_message(state, fmt::format("Prob içe aktarılamadı: {}", parsed.error()), LogLevel::Error);
        return;
    }
    std::error_code ignored;  // a folder that cannot be made shows up as the write's error
    fs::create_directories(places.probes_folder, ignored);
    if (const std::error_code ec = write_file_atomic(places.probes_folder / probe_copy_file_name(chosen), *bytes)) {
        log_message(state, fmt::format("Prob dosyası kopyalanamadı: {}", os_error_text(ec)), LogLevel::Error);
        return;
    }
    // Rebuilt from disk rather than appended, so that entries of an earlier import in this run do not
    // come back a second time under the "(içe aktarılan)" name.
    const std::optional<std::string> sensor = name_at(state.probe_library.sensors, state.selected_sensor);
    const std::optional<std::string> stylus = name_at(state.probe_library.styli, state.selected_stylus);
    state.probe_library = read_probe_library_from(places);
    state.selected_sensor = index_of(state.probe_library.sensors, sensor);
    state.selected_stylus = index_of(state.probe_library.styli, stylus);
    log_message(state,
                fmt::format("CAM kütüphanesinden {} prob gövdesi, {} stylus eklendi.", parsed->sensors.size(),
                            parsed->styli.size()),
                LogLevel::Success);
}
