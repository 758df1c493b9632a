/*
 * Turns a folder tree of XML descriptions into one probe library. Each file of each sub-folder
 * goes to the parser its extension selects; the parser collects the shapes and the maker while
 * walking the elements, then names the entry from the file name. Entries are gathered in path
 * order and only afterwards sorted by name and freed of repeats, so the reading order settles
 * which of two equal names stays. A missing or unreadable number becomes 0 and does not reject the
 * description.
 */
#include "library/inventory_reader.h"

#include "library/library_text.h"
#include "library/xml_text.h"
#include "machine/nc_text.h"
#include "project/utf8.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// A missing attribute gives empty text, the same as one written empty.
std::string text_attribute(const pugi::xml_node& element, const char* name) {
    return element.attribute(name).as_string();
}

// Blanks around the number are allowed, as XML number types allow them; anything else that is not
// a plain decimal (a decimal comma, a unit) counts as 0.
float number_attribute(const pugi::xml_node& element, const char* name) {
    const std::string_view value = element.attribute(name).as_string();
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    // Covers a missing, empty or blank attribute; without this return, `substr` would throw on the
    // `npos` position.
    if (first == std::string_view::npos) return 0.0f;
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    return parse_f32_text(value.substr(first, last - first + 1)).value_or(0.0f);
}

// Tells whether the attribute is written at all, not whether it has a value: z1="" counts as given
// and then reads as 0.
bool has_attribute(const pugi::xml_node& element, const char* name) { return !element.attribute(name).empty(); }

LibraryColor color_attribute(const pugi::xml_node& element) {
    return parse_hex_color(element.attribute("color").as_string());
}

LibraryCylinder sensor_cylinder(const pugi::xml_node& element) {
    return {number_attribute(element, "radius"), number_attribute(element, "z1"), number_attribute(element, "z2"),
            color_attribute(element)};
}

// A stylus cylinder carries z0, z1 and z2. Its end faces are z1 and z2 when both are given; with
// only one of them the other end is z0, the height the part starts from.
LibraryCylinder stylus_cylinder(const pugi::xml_node& element) {
    // With z0 = 0 and z1 = 10 the part runs from 0 to 10; with z1 = 5 and z2 = 20 it runs from 5
    // to 20 and z0 is ignored. With neither end given, both faces lie at z0 and the height is 0.
    const float z0 = number_attribute(element, "z0");
    const bool has_z1 = has_attribute(element, "z1");
    const bool has_z2 = has_attribute(element, "z2");
    float bottom = z0;
    float top = z0;
    if (has_z1 && has_z2) {
        bottom = number_attribute(element, "z1");
        top = number_attribute(element, "z2");
    } else if (has_z1) {
        top = number_attribute(element, "z1");
    } else if (has_z2) {
        top = number_attribute(element, "z2");
    }
    return {number_attribute(element, "radius"), bottom, top, color_attribute(element)};
}

LibraryCone cone(const pugi::xml_node& element) {
    return {number_attribute(element, "radius1"), number_attribute(element, "radius2"), number_attribute(element, "z1"),
            number_attribute(element, "z2"), color_attribute(element)};
}

void set_identity(const pugi::xml_node& element, std::string& manufacturer, std::string& type, std::string& thread) {
    manufacturer = text_attribute(element, "manufacturer");
    type = text_attribute(element, "type");
    thread = text_attribute(element, "thread");
}

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// One colour pair: two hexadecimal digits, or "+" and one digit.
int hex_pair(std::string_view pair) {
    // Both characters are read unchecked, so the caller must pass exactly two. "FF" gives 15 * 16
    // + 15 = 255, "+F" gives 15, and "1G" falls back to 128.
    if (pair[0] == '+') return hex_digit(pair[1]).value_or(128);
    const std::optional<int> high = hex_digit(pair[0]);
    const std::optional<int> low = hex_digit(pair[1]);
    return high && low ? *high * 16 + *low : 128;
}

bool name_is_unicode(const fs::path& path) { return is_valid_utf8(path_text(path)); }

// Both steps depend on each other: `unique` compares only neighbours, so equal names must be
// sorted together first, and the sort must be stable for the entry read first to be the one kept.
// Names are compared after the maker prefix is gone, so files with different names can still count
// as repeats.
template <typename Item>
void sort_and_drop_repeats(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    items.erase(std::unique(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name == b.name; }),
                items.end());
}

void read_description_file(const fs::path& inventory_folder, const fs::path& file, ProbeLibrary& library) {
    // Compared exactly, so a file ending in "SD" is passed over. Testing the extension before
    // reading keeps unrelated files from being opened.
    const std::string extension = file_extension(file);
    if (extension != "sd" && extension != "styd") return;
    // The entry name comes from the stem, so a file whose stem is not valid UTF-8 is left out
    // whatever it contains.
    if (!name_is_unicode(file.stem())) return;
    const std::optional<std::string> text = read_utf8_file(file);
    if (!text) return;
    if (extension == "sd") {
        // Both paths start with the same inventory folder, so a purely textual comparison is
        // enough and the disk is not consulted.
        if (auto sensor = parse_sensor_description(*text, file, file.lexically_relative(inventory_folder))) {
            library.sensors.push_back(std::move(*sensor));
        }
    } else if (auto stylus = parse_stylus_description(*text, file)) {
        library.styli.push_back(std::move(*stylus));
    }
}

} // namespace

std::optional<ProbeLibraryItem> parse_sensor_description(std::string_view text, const fs::path& path,
                                                         const fs::path& relative_path) {
    Result<std::unique_ptr<pugi::xml_document>> document = parse_xml_text(text);
    if (!document) return std::nullopt;
    ProbeLibraryItem sensor;
    sensor.source = path;
    // Only the part below the inventory folder counts, so that where the program is installed can
    // never turn every body into a collision body.
    sensor.collision = path_text(relative_path).find("Collision") != std::string::npos;
    // Shapes add up over the elements, while the identity is overwritten by each further "sensor"
    // element, so the last one visited stands.
    for_each_element(**document, [&](const pugi::xml_node& element) {
        const std::string_view name = element.name();
        if (name == "sensor") set_identity(element, sensor.manufacturer, sensor.type, sensor.thread);
        else if (name == "cylinder") sensor.cylinders.push_back(sensor_cylinder(element));
        else if (name == "cone") sensor.cones.push_back(cone(element));
    });
    // Has to follow the walk, because the maker whose prefix is removed is known only once the
    // "sensor" element has been seen. Without such an element the maker is empty and the trimmed
    // stem is the name.
    sensor.name = strip_manufacturer_prefix(path_text(path.stem()), sensor.manufacturer);
    return sensor;
}

std::optional<StylusLibraryItem> parse_stylus_description(std::string_view text, const fs::path& path) {
    Result<std::unique_ptr<pugi::xml_document>> document = parse_xml_text(text);
    if (!document) return std::nullopt;
    StylusLibraryItem stylus;
    stylus.source = path;
    for_each_element(**document, [&](const pugi::xml_node& element) {
        const std::string_view name = element.name();
        if (name == "stylus") {
            set_identity(element, stylus.manufacturer, stylus.type, stylus.thread);
            stylus.length = number_attribute(element, "length");
            stylus.diameter = number_attribute(element, "diameter");
            stylus.diameter2 = number_attribute(element, "diameter2");
        } else if (name == "sphere") {
            // A stylus holds one ball: a further sphere replaces the one before, whereas cylinders
            // and cones accumulate.
            stylus.ball = StylusBall{number_attribute(element, "radius"), number_attribute(element, "z"),
                                     color_attribute(element)};
        } else if (name == "cylinder") {
            stylus.cylinders.push_back(stylus_cylinder(element));
        } else if (name == "cone") {
            stylus.cones.push_back(cone(element));
        }
    });
    stylus.name = strip_manufacturer_prefix(path_text(path.stem()), stylus.manufacturer);
    return stylus;
}

ProbeLibrary read_inventory_folder(const fs::path& inventory_folder) {
    ProbeLibrary library;
    // An inventory folder that cannot be listed is treated as one without sub-folders, which gives
    // an empty library.
    const std::vector<fs::path> sub_folders = sorted_entries(inventory_folder, EntryKind::Folder).value_or(std::vector<fs::path>{});
    for (const fs::path& sub_folder : sub_folders) {
        const std::optional<std::vector<fs::path>> files = sorted_entries(sub_folder, EntryKind::File);
        // One sub-folder that cannot be listed does not stop the others from being read.
        if (!files) continue;
        for (const fs::path& file : *files) read_description_file(inventory_folder, file, library);
    }
    sort_and_drop_repeats(library.sensors);
    sort_and_drop_repeats(library.styli);
    library.loaded = true;
    return library;
}

std::string strip_manufacturer_prefix(std::string_view name, std::string_view manufacturer) {
    name = trim_white_space(name);
    manufacturer = trim_white_space(manufacturer);
    const std::size_t n = manufacturer.size();
    // The length test comes first so that `name[n]` exists and something is left after the hyphen.
    // For the maker "abc", "ABC-x1" becomes "x1", while "abc-" has only n + 1 = 4 characters and
    // stays as it is, so a prefix alone never leaves an empty name.
    if (!manufacturer.empty() && name.size() > n + 1 && ascii_case_insensitive_equal(name.substr(0, n), manufacturer) &&
        name[n] == '-') {
        return std::string(trim_white_space(name.substr(n + 1)));
    }
    return std::string(name);
}

bool ascii_case_insensitive_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

LibraryColor parse_hex_color(std::string_view text) {
    text = trim_white_space(text);
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    // Also the way out for a missing colour attribute, and the guarantee that the three pairs
    // below exist. Characters after the sixth are ignored.
    if (text.size() < 6) return default_part_color;
    LibraryColor color{};
    // Each pair falls back on its own: "#FFZZ00" gives 1, 128/255 (about 0.502) and 0.
    for (std::size_t i = 0; i < 3; ++i) color[i] = static_cast<float>(hex_pair(text.substr(2 * i, 2))) / 255.0f;
    return color;
}
