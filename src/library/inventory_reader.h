// The probe inventory: a folder of sub-folders holding one small XML description per probe body
// (extension sd) and per stylus (extension styd). Files that cannot be read, are not UTF-8 or are
// not well-formed XML are left out without a message; the library still counts as loaded.
#pragma once
#include "library/probe_library.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// --- The folder
// Both lists sorted by name (byte order), each name once (the first file read keeps it: earlier
// sub-folder, then earlier file), `loaded` set. Only files directly inside the sub-folders count.
[[nodiscard]] ProbeLibrary read_inventory_folder(const std::filesystem::path& inventory_folder);

// --- One description
// The entry of one sensor or stylus description, named from `file_name_stem` (its maker prefix
// removed), `source` = `path`; none when the text is not well-formed XML. `relative_path` (the
// path below the inventory folder) decides the collision flag: it holds "Collision".
[[nodiscard]] std::optional<ProbeLibraryItem> parse_sensor_description(std::string_view text,
                                                                       const std::filesystem::path& path,
                                                                       const std::filesystem::path& relative_path);
[[nodiscard]] std::optional<StylusLibraryItem> parse_stylus_description(std::string_view text,
                                                                        const std::filesystem::path& path);

// --- Text rules
// The name without a leading "{manufacturer}-" (maker compared ASCII case-insensitively), trimmed;
// the trimmed name when it has no such prefix or the manufacturer is empty.
[[nodiscard]] std::string strip_manufacturer_prefix(std::string_view name, std::string_view manufacturer);
// Equal length and equal bytes once A-Z are mapped to a-z; nothing else is folded.
[[nodiscard]] bool ascii_case_insensitive_equal(std::string_view a, std::string_view b);
// "#RRGGBB" (any number of leading "#", blanks trimmed) as components divided by 255; a pair that is
// not hexadecimal counts as 128; fewer than six characters give (0.7, 0.7, 0.75).
[[nodiscard]] LibraryColor parse_hex_color(std::string_view text);
