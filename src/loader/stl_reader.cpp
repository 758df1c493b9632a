/*
 * Decodes the bytes of an STL file, text or binary, into triangles with a normal each and a
 * bounding box. parse_stl asks stl_kind for the reader, tries the binary one after a text reading
 * that found nothing, and refuses a mesh without triangles. Both readers get their normals from
 * stl_face_normal, so the file's stored normals count only for triangles too thin to have their
 * own. The tree is left to the caller.
 */
#include "loader/stl_reader.h"

#include "basics/numbers.h"
#include "bvh/parallel_chunks.h"

#include <cstring>

namespace {

constexpr std::size_t binary_header_size = 80;
constexpr std::size_t binary_record_size = 50;

// Works from the highest byte down, so the result does not depend on the machine's byte order: 01
// 02 00 00 gives 0x0201, which is 513. The unsigned cast keeps bytes from 0x80 up from being
// sign-extended.
std::uint32_t read_u32_le(const char* p) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) {
        v = (v << 8) | static_cast<unsigned char>(p[b]);
    }
    return v;
}

float read_f32_le(const char* p) {
    const std::uint32_t bits = read_u32_le(p);
    float v = 0.0f;
    // Copied rather than read through a cast pointer, which would break the aliasing rules.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

Vec3 read_vec3_le(const char* p) { return {read_f32_le(p), read_f32_le(p + 4), read_f32_le(p + 8)}; }

// A prefix test that folds only the line's ASCII letters, so `word` must be given in lower case.
bool starts_with_ignoring_case(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[i]) {
            return false;
        }
    }
    return true;
}

// Splits at white space into at most `N` tokens; returns how many there were in all (capped).
template <std::size_t N>
std::size_t split_tokens(std::string_view line, std::string_view (&tokens)[N]) {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size() && count < N) {
        while (i < line.size() && is_white_space(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_white_space(line[i])) ++i;
        // White space at the end of the line leaves an empty token, which is not counted.
        if (i > start) {
            tokens[count++] = line.substr(start, i - start);
        }
    }
    return count;
}

// A token that is not a whole decimal number (a decimal comma, say) reads as 0.
float token_number(std::string_view token) { return parse_f32(token).value_or(0.0f); }

// Both vectors grow together, so index i means the same triangle in each.
void add_triangle(LoadedMesh& mesh, const Triangle& t, Vec3 stored_normal) {
    mesh.triangles.push_back(t);
    mesh.face_normals.push_back(stl_face_normal(t, stored_normal));
}

LoadedMesh parse_ascii(std::string_view file) {
    LoadedMesh mesh;
    Vec3 facet_normal{0.0f, 0.0f, 1.0f};
    Vec3 corners[3];
    std::size_t corner_count = 0;  // counts past 3 too: a facet with four vertices gives nothing
    while (!file.empty()) {
        const std::size_t end = file.find('\n');
        const std::string_view line = trim_ascii_white_space(file.substr(0, end));
        // The last line may lack a newline. Without the test, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
        std::string_view tokens[5];
        if (starts_with_ignoring_case(line, "facet normal")) {
            // Drops the corners of a facet that was never closed.
            corner_count = 0;
            if (split_tokens(line, tokens) >= 5) {
                facet_normal = {token_number(tokens[2]), token_number(tokens[3]), token_number(tokens[4])};
            }
        } else if (starts_with_ignoring_case(line, "vertex")) {
            if (split_tokens(line, tokens) >= 4) {
                // Guards the array while the count goes on, so that endfacet can tell four
                // vertices from three.
                if (corner_count < 3) {
                    corners[corner_count] = {token_number(tokens[1]), token_number(tokens[2]), token_number(tokens[3])};
                }
                ++corner_count;
            }
        } else if (starts_with_ignoring_case(line, "endfacet")) {
            if (corner_count == 3) {
                add_triangle(mesh, {corners[0], corners[1], corners[2]}, facet_normal);
            }
        }
    }
    return mesh;
}

// Files of this many records and more are decoded on all cores.
constexpr std::size_t parallel_min_records = 1u << 16;

}  // namespace

std::string stl_cut_short_text() {
    return "STL dosyası eksik: dosya, başlığında yazan üçgenlerden önce bitiyor (yarım kalmış bir kopya).";
}

namespace {

Result<LoadedMesh> parse_binary(std::string_view file) {
    if (file.size() < binary_header_size + 4) {
        return fail(stl_cut_short_text());
    }
    // Held in 64 bits so that the multiplication by the record size below cannot overflow, even
    // for the largest 32-bit count.
    const std::uint64_t count = read_u32_le(file.data() + binary_header_size);
    // Tested before the resizes, so a false count cannot cause a huge allocation. Two triangles
    // need 80 + 4 + 2 · 50 = 184 bytes; bytes beyond that are ignored.
    if (file.size() - binary_header_size - 4 < count * binary_record_size) {
        return fail(stl_cut_short_text());
    }
    LoadedMesh mesh;
    // Sized in advance so that each chunk writes only its own indexes and needs no lock.
    mesh.triangles.resize(count);
    mesh.face_normals.resize(count);
    const char* records = file.data() + binary_header_size + 4;
    for_each_chunk(count, parallel_min_records, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const char* record = records + i * binary_record_size;
            // The normal lies at offset 0 and the corners at 12, 24 and 36; the record's last two
            // bytes are skipped.
            const Triangle t{read_vec3_le(record + 12), read_vec3_le(record + 24), read_vec3_le(record + 36)};
            mesh.triangles[i] = t;
            mesh.face_normals[i] = stl_face_normal(t, read_vec3_le(record));
        }
    });
    return mesh;
}

// Accepts extra bytes after the records, where stl_kind demands the exact size.
bool holds_binary_records(std::string_view file) {
    return file.size() >= binary_header_size + 4 &&
           file.size() - binary_header_size - 4 >=
               std::uint64_t(read_u32_le(file.data() + binary_header_size)) * binary_record_size;
}

}  // namespace

Vec3 stl_face_normal(const Triangle& t, Vec3 stored_normal) {
    // The corner order decides the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A length
    // that is tiny or NaN fails the comparison and falls through to the stored normal, then to the
    // fixed one.
    const Vec3 n = cross(t[1] - t[0], t[2] - t[0]);
    const float n_length = length(n);
    if (n_length > 1e-9f) {
        return {n.x / n_length, n.y / n_length, n.z / n_length};
    }
    const float s_length = length(stored_normal);
    if (s_length > 1e-9f) {
        return stored_normal * (1.0f / s_length);
    }
    return {0.0f, 0.0f, 1.0f};
}

// An exact size match outranks the word "solid", since binary headers may start with it too: 184
// bytes with a count of 2 is binary whatever the header says.
StlKind stl_kind(std::string_view file) {
    if (file.size() >= binary_header_size + 4 &&
        file.size() - binary_header_size - 4 ==
            std::uint64_t(read_u32_le(file.data() + binary_header_size)) * binary_record_size) {
        return StlKind::Binary;
    }
    return file.starts_with("solid") ? StlKind::Ascii : StlKind::Binary;
}

Result<LoadedMesh> parse_stl(std::string_view file) {
    Result<LoadedMesh> mesh = stl_kind(file) == StlKind::Binary ? parse_binary(file) : Result<LoadedMesh>(parse_ascii(file));
    // A binary file with bytes after its records and a header that starts with "solid" reads as
    // text without a single facet; its records are still there.
    if (mesh && mesh->triangles.empty() && stl_kind(file) == StlKind::Ascii && holds_binary_records(file)) {
        mesh = parse_binary(file);
    }
    if (!mesh) {
        return mesh;
    }
    // Also catches a binary file whose count is 0, so the box below is always taken over at least
    // one triangle.
    if (mesh->triangles.empty()) {
        return fail("STL dosyasında kullanılabilir üçgen yok.");
    }
    const Aabb box = triangles_bounding_box(mesh->triangles);
    mesh->aabb_min = box.min;
    mesh->aabb_max = box.max;
    return mesh;
}
