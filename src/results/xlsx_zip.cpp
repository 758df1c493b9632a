/*
 * Packs named byte strings into an uncompressed ZIP archive in memory. write_stored_zip walks the
 * entries once and fills two buffers side by side, one with local headers and data, one with the
 * central directory records that point back at them, then joins both and adds the end record. Both
 * kinds of header take their shared fields from put_common_fields, so checksum and sizes agree.
 * Numbers go out low byte first.
 */
#include "results/xlsx_zip.h"

#include <array>
#include <cassert>
#include <limits>

namespace {

// Built at compile time: entry n is n after eight single-bit steps of the reflected CRC, so
// zip_crc32 needs one lookup for each byte.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

constexpr std::uint16_t zip_version = 20;
// Packed as years since 1980 times 512, plus month times 32, plus day: 0 + 32 + 1 = 0x21. A plain
// zero would mean month 0 and day 0.
constexpr std::uint16_t dos_date_1980_01_01 = 0x21;

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t checked32(std::size_t value) {
    assert(value <= std::numeric_limits<std::uint32_t>::max() && "archive beyond the plain ZIP limits");
    return static_cast<std::uint32_t>(value);
}

// The fields local and central headers share, from "version needed" to "extra length".
void put_common_fields(std::string& out, const ZipEntry& entry, std::uint32_t crc) {
    put16(out, zip_version);
    put16(out, 0);  // flags
    put16(out, 0);  // stored
    put16(out, 0);  // time
    put16(out, dos_date_1980_01_01);
    put32(out, crc);
    // Stored data is not compressed, so the compressed and the uncompressed size are the same
    // number.
    put32(out, checked32(entry.bytes.size()));
    put32(out, checked32(entry.bytes.size()));
    put16(out, static_cast<std::uint16_t>(entry.name.size()));
    put16(out, 0);  // extra length
}

} // namespace

std::uint32_t zip_crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // The cast to unsigned char keeps bytes above 0x7F from being sign-extended.
    for (char c : bytes) crc = crc_table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string write_stored_zip(const std::vector<ZipEntry>& entries) {
    assert(entries.size() <= std::numeric_limits<std::uint16_t>::max() && "too many entries for a plain ZIP");
    std::string local;
    std::string central;
    for (const ZipEntry& entry : entries) {
        const std::uint32_t crc = zip_crc32(entry.bytes);
        // Taken before the header is appended, because the central record must point at the
        // header's first byte. The first entry has offset 0, the second 30 plus the first one's
        // name and data lengths.
        const std::uint32_t offset = checked32(local.size());
        put32(local, 0x04034B50);
        put_common_fields(local, entry, crc);
        local += entry.name;
        local += entry.bytes;

        put32(central, 0x02014B50);
        put16(central, zip_version);  // made by
        put_common_fields(central, entry, crc);
        put16(central, 0);  // comment length
        put16(central, 0);  // disk number
        put16(central, 0);  // internal attributes
        put32(central, 0);  // external attributes
        put32(central, offset);
        central += entry.name;
    }
    std::string out = std::move(local);
    // Read before the directory is appended, so it is the position where the directory begins.
    const std::uint32_t central_offset = checked32(out.size());
    out += central;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put16(out, static_cast<std::uint16_t>(entries.size()));
    put32(out, checked32(central.size()));
    put32(out, central_offset);
    put16(out, 0);  // comment length
    return out;
}
