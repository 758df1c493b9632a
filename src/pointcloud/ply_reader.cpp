/*
 * Turns the bytes of a PLY scan into a list of finite points. parse_ply first has read_header find
 * the end of the header, the body format, the vertex count and the columns of x, y and z, then
 * hands that PlyHeader to the ASCII or the binary body reader. Both readers rely on what the
 * header step has settled: a count within ply_max_points, valid column indices and a body start
 * inside the input. Elements after the vertices are never read. Failures travel up as Result
 * texts, and points with a non-finite coordinate are dropped last, after the count has been
 * checked.
 */
#include "pointcloud/point_cloud.h"

#include "basics/numbers.h"

#include <fmt/core.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

enum class PlyFormat { Ascii, BinaryLittle, BinaryBig };

struct PlyProperty {
    std::string type_name;
    std::string name;
};

// The vertex element's properties keep file order, because that order gives the word position in
// an ASCII line and the byte offset in a binary record. body_start counts from the beginning of
// the whole input, not from the end of the header text.
struct PlyHeader {
    PlyFormat format = PlyFormat::Ascii;
    std::uint64_t vertex_count = 0;
    std::vector<PlyProperty> properties;
    std::size_t x = 0, y = 0, z = 0;  // property indices
    std::size_t body_start = 0;
};

// Runs of white space count as one separator, so no empty words come out and a blank line gives an
// empty list. The words are views into the line and stay usable only while the input bytes live.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_white_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_white_space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<std::uint64_t> parse_count(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Nineteen digits at most: 9999999999999999999 still fits in 64 bits, so the multiplication
    // below cannot overflow. Leading zeros count towards the limit.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
    }
    return value;
}

// The header ends at the first line that is exactly "end_header" (after trimming): the word
// inside a comment or inside binary-looking text does not end it.
std::optional<std::size_t> end_of_header(std::string_view bytes, std::size_t& body_start) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find('\n', pos);
        const std::size_t line_end = end == std::string_view::npos ? bytes.size() : end;
        if (trim_ascii_white_space(bytes.substr(pos, line_end - pos)) == "end_header") {
            // Without a newline after end_header the body is empty and starts at the end of the
            // input; otherwise it starts just past that newline. Either way body_start never
            // exceeds the input size, which the length check for binary bodies relies on.
            body_start = end == std::string_view::npos ? bytes.size() : end + 1;
            return pos;
        }
        pos = line_end + 1;
    }
    return std::nullopt;
}

Result<PlyHeader> read_header(std::string_view bytes) {
    PlyHeader header;
    const std::optional<std::size_t> header_end = end_of_header(bytes, header.body_start);
    if (!header_end) {
        return fail("PLY başlığı bulunamadı (end_header yok).");
    }
    std::string_view text = bytes.substr(0, *header_end);
    const std::size_t first_end = text.find('\n');
    if (trim_ascii_white_space(text.substr(0, first_end)) != "ply") {
        return fail("PLY dosyası değil.");
    }
    // A missing newline gives npos, and npos + 1 would wrap to 0 and remove nothing, so the rest
    // is dropped explicitly. The same test in the loop below makes the last line end it.
    text.remove_prefix(first_end == std::string_view::npos ? text.size() : first_end + 1);
    bool has_format = false, vertex_seen = false, vertex_open = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::vector<std::string_view> w = words_of(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines and single words carry nothing needed here and are passed over.
        if (w.size() < 2) continue;
        if (w[0] == "format") {
            if (w[1] == "ascii") header.format = PlyFormat::Ascii;
            else if (w[1] == "binary_little_endian") header.format = PlyFormat::BinaryLittle;
            else if (w[1] == "binary_big_endian") header.format = PlyFormat::BinaryBig;
            else return fail(fmt::format("Bilinmeyen PLY biçimi: {}", w[1]));
            has_format = true;
        } else if (w[0] == "element" && w.size() == 3) {
            if (w[1] == "vertex") {
                const std::optional<std::uint64_t> count = parse_count(w[2]);
                if (!count) return fail("vertex sayısı okunamadı");
                header.vertex_count = *count;
                // vertex_open is true only while the lines belong to the vertex element. The next
                // element closes it, so the properties of a following face element, lists
                // included, do not end up among the vertex columns.
                vertex_seen = vertex_open = true;
            } else if (vertex_seen) {
                vertex_open = false;
            } else {
                // The body readers start at the first body byte and cannot skip records of another
                // element, so vertices have to come first.
                return fail(fmt::format("PLY: vertex öğesinden önce '{}' öğesi var — desteklenmiyor.", w[1]));
            }
        } else if (w[0] == "property" && vertex_open) {
            // A list has a different length from vertex to vertex, which would break the fixed
            // record size of the binary reader and the fixed columns of the ASCII one.
            if (w[1] == "list") return fail("PLY: vertex içinde liste özelliği desteklenmiyor.");
            if (w.size() == 3) header.properties.push_back({std::string(w[1]), std::string(w[2])});
        }
    }
    if (!has_format) return fail("PLY biçim satırı yok.");
    if (!vertex_seen) return fail("PLY: vertex öğesi yok.");
    // Checked before either body reader runs, because both reserve memory for the declared count.
    if (header.vertex_count > ply_max_points) {
        return fail(fmt::format("Nokta sayısı çok büyük ({}); en çok {}.", header.vertex_count, ply_max_points));
    }
    const char* names[3] = {"x", "y", "z"};
    std::size_t* slots[3] = {&header.x, &header.y, &header.z};
    // Looks the coordinates up by name, so they may stand in any order among other properties.
    // With the properties nx, x, y, z the slots become 1, 2 and 3. With a duplicate name the first
    // one wins.
    for (int axis = 0; axis < 3; ++axis) {
        std::size_t k = 0;
        while (k < header.properties.size() && header.properties[k].name != names[axis]) ++k;
        if (k == header.properties.size()) return fail(fmt::format("PLY: {} yok", names[axis]));
        *slots[axis] = k;
    }
    return header;
}

Result<std::vector<Vec3>> read_ascii_body(const PlyHeader& header, std::string_view body) {
    std::vector<Vec3> points;
    points.reserve(header.vertex_count);
    // Stops at the declared count, so lines of later elements stay unread. Blank lines do not
    // count as vertices.
    while (points.size() < header.vertex_count && !body.empty()) {
        const std::size_t end = body.find('\n');
        const std::string_view line = trim_ascii_white_space(body.substr(0, end));
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        if (line.empty()) continue;
        const std::vector<std::string_view> w = words_of(line);
        // Extra words on a line are tolerated; too few would make the column lookups below run
        // past the end of w.
        if (w.size() < header.properties.size()) return fail("PLY: eksik vertex satırı.");
        // An unreadable number becomes NaN instead of a failure. The point still counts towards
        // the declared total and is removed later by parse_ply.
        auto number = [&](std::size_t k) { return parse_f32(w[k]).value_or(std::numeric_limits<float>::quiet_NaN()); };
        points.push_back({number(header.x), number(header.y), number(header.z)});
    }
    if (points.size() < header.vertex_count) {
        return fail(fmt::format("PLY: {} nokta bekleniyordu, {} okundu.", header.vertex_count, points.size()));
    }
    return points;
}

// Reads one scalar at any address: the bytes are copied because a packed record does not keep its
// fields aligned. They are reversed when file and machine differ in byte order, so the big-endian
// int16 bytes 01 02 become 02 01 on a little-endian machine and give 258. A double holds the value
// of every type used here exactly.
template <typename T>
double read_as(const char* p, bool big_endian) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, p, sizeof(T));
    if (big_endian != (std::endian::native == std::endian::big)) {
        std::reverse(raw, raw + sizeof(T));
    }
    T value;
    std::memcpy(&value, raw, sizeof(T));
    return double(value);
}

// Reader of one scalar type, chosen once per property.
using ScalarReader = double (*)(const char*, bool);

ScalarReader reader_for(std::string_view type) {
    if (type == "char" || type == "int8") return read_as<std::int8_t>;
    if (type == "uchar" || type == "uint8") return read_as<std::uint8_t>;
    if (type == "short" || type == "int16") return read_as<std::int16_t>;
    if (type == "ushort" || type == "uint16") return read_as<std::uint16_t>;
    if (type == "int" || type == "int32") return read_as<std::int32_t>;
    if (type == "uint" || type == "uint32") return read_as<std::uint32_t>;
    if (type == "float" || type == "float32") return read_as<float>;
    // Reached for "double" and "float64" only, since read_binary_body has already refused unknown
    // names through ply_type_size. A type added there needs its own line here.
    return read_as<double>;
}

Result<std::vector<Vec3>> read_binary_body(const PlyHeader& header, std::string_view bytes) {
    std::vector<std::uint64_t> offsets;
    std::uint64_t record_size = 0;
    // Adds up the sizes in file order; properties that are not used still take up room. For float
    // x, y, z and uchar red the offsets are 0, 4, 8 and 12 and the record size is 13.
    for (const PlyProperty& property : header.properties) {
        const Result<std::uint32_t> size = ply_type_size(property.type_name);
        if (!size) return fail(size.error());
        offsets.push_back(record_size);
        record_size += *size;
    }
    std::uint64_t body_size = 0;
    // The whole body must be present before the loop below reads through raw pointers. With
    // 13-byte records and 1000 vertices, 13000 bytes have to follow the header; more is accepted,
    // as later elements may follow. A product that overflows is refused as too short.
    if (__builtin_mul_overflow(record_size, header.vertex_count, &body_size) ||
        bytes.size() - header.body_start < body_size) {
        return fail("PLY: dosya beklenenden kısa.");
    }
    const bool big_endian = header.format == PlyFormat::BinaryBig;
    const ScalarReader read_x = reader_for(header.properties[header.x].type_name);
    const ScalarReader read_y = reader_for(header.properties[header.y].type_name);
    const ScalarReader read_z = reader_for(header.properties[header.z].type_name);
    std::vector<Vec3> points;
    points.reserve(header.vertex_count);
    const char* record = bytes.data() + header.body_start;
    for (std::uint64_t i = 0; i < header.vertex_count; ++i, record += record_size) {
        points.push_back({float(read_x(record + offsets[header.x], big_endian)),
                          float(read_y(record + offsets[header.y], big_endian)),
                          float(read_z(record + offsets[header.z], big_endian))});
    }
    return points;
}

}  // namespace

Result<std::uint32_t> ply_type_size(std::string_view type) {
    if (type == "char" || type == "int8" || type == "uchar" || type == "uint8") return 1u;
    if (type == "short" || type == "int16" || type == "ushort" || type == "uint16") return 2u;
    if (type == "int" || type == "int32" || type == "uint" || type == "uint32" || type == "float" || type == "float32") return 4u;
    if (type == "double" || type == "float64") return 8u;
    return fail(fmt::format("PLY: bilinmeyen tür {}", type));
}

Result<std::vector<Vec3>> parse_ply(std::string_view bytes) {
    const Result<PlyHeader> header = read_header(bytes);
    if (!header) {
        return fail(header.error());
    }
    Result<std::vector<Vec3>> points = header->format == PlyFormat::Ascii
                                           ? read_ascii_body(*header, bytes.substr(header->body_start))
                                           : read_binary_body(*header, bytes);
    if (points) {
        // Runs after the count checks, so the result may hold fewer points than the header
        // declares, even none, and that is still a success.
        std::erase_if(*points, [](Vec3 p) { return !is_finite(p); });
    }
    return points;
}
