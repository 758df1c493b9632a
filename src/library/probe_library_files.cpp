/*
 * Finds the folders that hold probe descriptions and merges their contents into one library. The
 * places come from an override kept behind a mutex, or else are worked out from the executable,
 * the working directory and the data folder. Inventory entries are read first and CAM tool
 * libraries are appended in path order, so an earlier entry keeps its plain name and a later one
 * of the same name gets a suffix or is dropped. The same suffix is recognised and translated when
 * a name is shown.
 */
#include "library/probe_library_files.h"

#include "app/data_dir.h"
#include "i18n/translate.h"
#include "library/cam_tool_library.h"
#include "library/inventory_reader.h"
#include "library/library_text.h"
#include "platform/os/process.h"


#include <algorithm>
#include <cctype>
#include <mutex>

namespace fs = std::filesystem;

namespace {

fs::path inventory_below(const fs::path& base) { return base / "library" / "InventoryData"; }

// With "Prob 40" already listed, a second one is stored as "Prob 40 (içe aktarılan)"; a third
// finds both names taken and is not added. This keeps the appended names unique, which the lookup
// by name relies on.
template <typename Item>
void append_unique(std::vector<Item>& list, Item item, const fs::path& source) {
    const auto taken = [&](const std::string& name) {
        return std::any_of(list.begin(), list.end(), [&](const Item& existing) { return existing.name == name; });
    };
    if (taken(item.name)) {
        item.name = imported_duplicate_name(item.name);
        if (taken(item.name)) return;
    }
    item.source = source;
    list.push_back(std::move(item));
}

} // namespace

namespace {

constexpr std::string_view imported_suffix = " (içe aktarılan)";

} // namespace

std::string shown_probe_item_name(std::string_view name) {
    // A name that is nothing but the suffix is left alone. Otherwise the part before it goes
    // through this function again, so "Prob 40 (içe aktarılan)" has both its word and its suffix
    // translated.
    if (name.size() > imported_suffix.size() && name.ends_with(imported_suffix)) {
        return shown_probe_item_name(name.substr(0, name.size() - imported_suffix.size())) + tr(imported_suffix);
    }
    // The sizes behind the word: digits, decimal marks, blanks, "Ø" and the "L" of a length.
    const auto is_sizes = [](std::string_view rest) {
        // Sizes begin with a digit or "Ø", so "Prob L50" stays as it is. The cast is needed
        // because std::isdigit must not get a negative value, which a byte of UTF-8 text can be.
        if (rest.empty() || !(std::isdigit(static_cast<unsigned char>(rest.front())) || rest.starts_with("Ø"))) return false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (rest.substr(i).starts_with("Ø")) {
                // "Ø" takes two bytes in UTF-8: this step passes the first, the loop's own step
                // the second.
                ++i;
                continue;
            }
            const char c = rest[i];
            if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ',' && c != ' ' && c != 'L') return false;
        }
        return true;
    };
    for (std::string_view word : {std::string_view("Prob"), std::string_view("Uç")}) {
        // For "Uç Ø4 L50" the part tested is "Ø4 L50"; the blank and the sizes follow the
        // translated word unchanged.
        if (name.size() > word.size() + 1 && name.starts_with(word) && name[word.size()] == ' ' &&
            is_sizes(name.substr(word.size() + 1))) {
            return tr(word) + std::string(name.substr(word.size()));
        }
    }
    return std::string(name);
}

std::string imported_duplicate_name(const std::string& name) { return name + std::string(imported_suffix); }

namespace {

std::mutex places_mutex;
std::optional<ProbeLibraryPlaces> chosen_places;

} // namespace

ProbeLibraryPlaces probe_library_places() {
    {
        // The lock covers the copy only; the defaults below are worked out without holding it.
        const std::lock_guard<std::mutex> lock(places_mutex);
        if (chosen_places) return *chosen_places;
    }
    return default_probe_library_places();
}

void use_probe_library_places(std::optional<ProbeLibraryPlaces> places) {
    const std::lock_guard<std::mutex> lock(places_mutex);
    chosen_places = std::move(places);
}

ProbeLibraryPlaces default_probe_library_places() {
    ProbeLibraryPlaces places;
    if (const fs::path exe = os::executable_path(); !exe.empty()) {
        places.inventory_candidates.push_back(inventory_below(exe.parent_path()));
    }
    std::error_code ec;
    if (const fs::path cwd = fs::current_path(ec); !ec && !cwd.empty()) {
        places.inventory_candidates.push_back(inventory_below(cwd));
    }
    places.probes_folder = resolve_data_dir() / "probes";
    return places;
}

std::optional<fs::path> find_inventory_folder(const std::vector<fs::path>& candidates) {
    for (const fs::path& candidate : candidates) {
        // With an error code, a folder that is missing or cannot be queried gives false instead of
        // throwing, and the search goes on to the next candidate.
        std::error_code ec;
        if (fs::is_directory(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

ProbeLibrary read_probe_library(const fs::path& inventory_folder, const fs::path& probes_folder) {
    ProbeLibrary library = read_inventory_folder(inventory_folder);
    read_cam_tool_libraries(library, probes_folder);
    return library;
}

void read_cam_tool_libraries(ProbeLibrary& library, const fs::path& folder) {
    const std::optional<std::vector<fs::path>> files = sorted_entries(folder, EntryKind::File);
    if (!files) return;
    for (const fs::path& file : *files) {
        if (file_extension(file) != "json") continue;
        const std::optional<std::string> text = read_utf8_file(file);
        if (!text) continue;
        Result<CamToolLibrary> parsed = parse_cam_tool_library(*text);
        if (!parsed) continue;
        for (ProbeLibraryItem& sensor : parsed->sensors) append_unique(library.sensors, std::move(sensor), file);
        for (StylusLibraryItem& stylus : parsed->styli) append_unique(library.styli, std::move(stylus), file);
    }
    // Set once the folder could be listed, even when no file in it gave an entry.
    library.loaded = true;
}

ProbeLibrary read_probe_library_from(const ProbeLibraryPlaces& places) {
    if (const std::optional<fs::path> inventory = find_inventory_folder(places.inventory_candidates)) {
        return read_probe_library(*inventory, places.probes_folder);
    }
    // Probes the user imported from CAM tool libraries count without an inventory beside the program.
    ProbeLibrary library;
    read_cam_tool_libraries(library, places.probes_folder);
    return library;
}
