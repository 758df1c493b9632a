// The ZIP container of our XLSX files: entries stored uncompressed, each with its CRC-32, a central
// directory and the end record. Fixed dates and no extra fields, so equal entries give equal bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ZipEntry {
    std::string name;   // ASCII, no leading slash
    std::string bytes;
};

// The ZIP (IEEE 802.3) CRC-32 of the bytes; 0 for none.
[[nodiscard]] std::uint32_t zip_crc32(std::string_view bytes);

// The whole archive with the entries in the given order. Sizes and offsets are 32-bit and the entry
// count 16-bit, as in a plain ZIP file; our workbooks stay far below those limits.
[[nodiscard]] std::string write_stored_zip(const std::vector<ZipEntry>& entries);
