// Text and number rules shared by the library's readers: f32 values that must stay finite, the
// shortest decimal text of an f32, byte-order marks, file extensions, and reading a folder or a
// file the way every library reader does.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- Numbers
// The nearest f32 of a double; none when it is not finite or lies beyond the f32 range, so that a
// number that would become infinite never enters a record.
[[nodiscard]] std::optional<float> finite_f32(double value);
// The whole text as a decimal number (an optional leading "+" or "-", digits, a fraction, an
// exponent), surrounded by nothing else; none for other text, for infinity and NaN spellings and
// for numbers beyond the f32 range or too small for a double.
[[nodiscard]] std::optional<float> parse_f32_text(std::string_view text);
// Whether the whole text is written as a plain decimal number (whatever its size).
[[nodiscard]] bool looks_like_decimal(std::string_view text);
// The shortest decimal text that reads back as the same f32, never with an exponent ("2", "0.5").
[[nodiscard]] std::string shortest_f32_text(float value);

// --- Texts
// `text` without any leading U+FEFF.
[[nodiscard]] std::string_view skip_byte_order_marks(std::string_view text);
// The text after the last full stop of the file name, as it stands; empty for a name without one,
// one whose only full stop is its first character, and "..".
[[nodiscard]] std::string file_extension(const std::filesystem::path& path);
// The ASCII letters A to Z lower-cased; every other byte unchanged.
[[nodiscard]] std::string ascii_lower(std::string_view text);
// Full Unicode lower case (root locale); invalid UTF-8 comes back with U+FFFD in its place.
[[nodiscard]] std::string unicode_lower(std::string_view text);
// A path as UTF-8 text (file names are byte strings on the systems we build for).
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// --- Folders and files
enum class EntryKind { Folder, File };
// The entries of `folder` of that kind (links followed), in path order; entries whose kind cannot
// be told are left out. None when the folder cannot be listed.
[[nodiscard]] std::optional<std::vector<std::filesystem::path>> sorted_entries(const std::filesystem::path& folder,
                                                                               EntryKind kind);
// The whole file when it can be read and is valid UTF-8; none otherwise.
[[nodiscard]] std::optional<std::string> read_utf8_file(const std::filesystem::path& path);
