/*
 * Supplies the conversions and file access the library's readers build on. Number text passes a
 * grammar check, then a conversion to double, then the f32 range check, and failure at one of
 * these steps gives none. Folder listings and file reads likewise report failure as an empty
 * optional, leaving it to the caller to skip or replace the item.
 */
#include "library/library_text.h"

#include "basics/read_file.h"
#include "project/utf8.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Digits before and after the point are counted together, so "5." and ".5" pass while "." and "+"
// do not. An "e" must be followed by at least one digit, and the final test refuses text left
// over, such as a unit.
bool is_decimal_number_text(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponent_digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponent_digits;
        if (exponent_digits == 0) return false;
    }
    return i == text.size();
}

} // namespace

bool looks_like_decimal(std::string_view text) { return is_decimal_number_text(text); }

std::optional<float> finite_f32(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Tested before the cast, because converting a double outside the f32 range is undefined.
    // "1e39" fits a double but ends here with none.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<float> parse_f32_text(std::string_view text) {
    // from_chars would also take "inf" and "nan"; only plain decimals are numbers in these files.
    if (!is_decimal_number_text(text)) return std::nullopt;
    // `from_chars` does not accept a leading "+". Reading the front is allowed because the check
    // above has required at least one digit.
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return finite_f32(value);
}

std::string shortest_f32_text(float value) {
    // Fixed notation writes every digit out: the largest f32 takes 39 of them, which the buffer
    // holds.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string_view skip_byte_order_marks(std::string_view text) {
    while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return text;
}

std::string file_extension(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension.empty() ? std::string() : extension.substr(1);
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

std::string unicode_lower(std::string_view text) {
    std::string lowered;
    // The root locale keeps the result independent of the user's settings: under Turkish rules "I"
    // would become a dotless "ı" and comparisons would differ between machines.
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(lowered);
    return lowered;
}

std::string path_text(const fs::path& path) { return path.string(); }

std::optional<std::vector<fs::path>> sorted_entries(const fs::path& folder, EntryKind kind) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<fs::path> paths;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // A failure midway ends the listing but keeps the entries gathered so far; only a failure
        // to open the folder gives none.
        if (ec) break;
        std::error_code status_error;
        const fs::file_status status = fs::status(it->path(), status_error);
        if (status_error) continue;
        const bool wanted = kind == EntryKind::Folder ? fs::is_directory(status) : fs::is_regular_file(status);
        if (wanted) paths.push_back(it->path());
    }
    // The order in which a directory iterator yields entries is unspecified. Sorting makes it
    // repeatable, which the inventory reader needs to keep the same one of two equal names on each
    // run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::string> read_utf8_file(const fs::path& path) {
    Result<std::string> bytes = read_whole_file(path, read_limit::cam_file);
    if (!bytes || !is_valid_utf8(*bytes)) return std::nullopt;
    return std::move(*bytes);
}
