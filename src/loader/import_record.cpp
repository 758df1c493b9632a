/*
 * Writes an OcctMeshData as one little-endian record and reads it back, in memory or through a
 * file. The record is a fixed header of counts and totals, then positions, indices, triangle
 * faces, face descriptions and two texts, without padding. Writing goes through RecordPieces,
 * whose seven views follow that order; reading goes through decode_from, which takes the bytes
 * strictly forward from a source offering size and take. The two sides share no description of the
 * layout, so a change in one needs the same change in the other and a new version number.
 */
#include "loader/import_record.h"

#include "app/data_dir.h"
#include "basics/read_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char magic[4] = {'V', 'X', 'I', 'M'};
constexpr std::uint32_t version = 4;
// 45 bytes per face, less than an aligned struct would take, so faces are packed and unpacked
// field by field.
constexpr std::size_t face_bytes = 1 + 11 * 4;  // kind, origin, axis, radius, four bounds
// 4 + 4 + 24 + 24 = 56 bytes; decode_from takes this many before it knows anything else.
constexpr std::size_t header_bytes = sizeof magic + 4 + 6 * 4 + 6 * 4;  // version, six counts, six numbers

// Shifting gives the lowest byte first whatever the machine's own byte order: 4 is written as 04
// 00 00 00.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_f32(std::string& out, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}
std::uint32_t get_u32(const char* in) {
    std::uint32_t v = 0;
    // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into the
    // higher bits.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
    return v;
}
float get_f32(const char* in) {
    const std::uint32_t v = get_u32(in);
    float f = 0;
    std::memcpy(&f, &v, 4);
    return f;
}

// positions.size() counts single floats, not points. The order of both lists is the order in which
// decode_from calls next.
std::string header_of(const OcctMeshData& d) {
    std::string out(magic, sizeof magic);
    put_u32(out, version);
    for (std::size_t n : {d.positions.size(), d.indices.size(), d.tri_face.size(), d.faces.size(), d.error.size(),
                          d.error_detail.size()}) {
        put_u32(out, static_cast<std::uint32_t>(n));
    }
    for (std::uint32_t n : {d.roots_total, d.roots_transferred, d.entities_failed, d.faces_in_file, d.faces_transferred,
                            d.faces_meshed}) {
        put_u32(out, n);
    }
    return out;
}

// The field order must match the pointer list in decode_from; each float there is read back by
// position alone.
std::string faces_of(const OcctMeshData& d) {
    std::string out;
    out.reserve(face_bytes * d.faces.size());
    for (const OcctFaceInfo& f : d.faces) {
        out.push_back(static_cast<char>(f.kind));
        for (float v : f.origin) put_f32(out, v);
        for (float v : f.axis) put_f32(out, v);
        for (float v : {f.radius, f.u_min, f.u_max, f.v_min, f.v_max}) put_f32(out, v);
    }
    return out;
}

// A whole array of 4-byte values as its little-endian bytes: the array's own memory on a
// little-endian machine, else a converted copy kept in `scratch`.
template <typename T>
std::string_view array_bytes(const std::vector<T>& values, std::string& scratch) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) {
        // No copy is made here, so the view holds only while the vector lives and is not resized.
        return {reinterpret_cast<const char*>(values.data()), 4 * values.size()};
    } else {
        scratch.reserve(4 * values.size());
        for (const T v : values) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, 4);
            put_u32(scratch, bits);
        }
        return scratch;
    }
}

// The record as the pieces it is written in, in file order; the views point into the record and
// into the strings kept here.
struct RecordPieces {
    std::string header, faces, converted[3];
    std::string_view pieces[7];
};

// The strings are finished before views of them are taken, since a later change could move their
// bytes. Each array has its own scratch string, because array_bytes appends to it and the views
// must all stay valid together.
void pieces_of(const OcctMeshData& d, RecordPieces& out) {
    out.header = header_of(d);
    out.faces = faces_of(d);
    out.pieces[0] = out.header;
    out.pieces[1] = array_bytes(d.positions, out.converted[0]);
    out.pieces[2] = array_bytes(d.indices, out.converted[1]);
    out.pieces[3] = array_bytes(d.tri_face, out.converted[2]);
    out.pieces[4] = out.faces;
    out.pieces[5] = d.error;
    out.pieces[6] = d.error_detail;
}

// The record's bytes in order, from memory or straight from the answer file.
class MemorySource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    [[nodiscard]] std::uint64_t size() const { return bytes_.size(); }
    bool take(void* out, std::size_t n) {
        // Subtracting avoids an overflow that at_ + n could have; at_ never exceeds the size. A
        // request that does not fit consumes nothing.
        if (bytes_.size() - at_ < n) return false;
        // A take of 0 bytes may come with a null pointer from an empty vector, which memcpy must
        // not be given.
        if (n > 0) std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Keeps only a reference, so the RegularFile must outlive the source.
class FileSource {
public:
    explicit FileSource(const RegularFile& file) : file_(file) {}
    [[nodiscard]] std::uint64_t size() const { return file_.size(); }
    bool take(void* out, std::size_t n) {
        char* to = static_cast<char*>(out);
        // One read may return fewer bytes than asked for, so it repeats until n is used up. A read
        // of 0 means the file ended too soon.
        while (n > 0) {
            const Result<std::size_t> got = read_some(file_, to, n);
            if (!got || *got == 0) return false;
            to += *got;
            n -= *got;
        }
        return true;
    }
    // Whether the file ends here, as its size promised.
    bool at_end() {
        char extra = 0;
        const Result<std::size_t> got = read_some(file_, &extra, 1);
        return got && *got == 0;
    }

private:
    const RegularFile& file_;
};

// `values.size()` little-endian 4-byte values, read straight into the array.
template <typename T, typename Source>
bool take_array(Source& in, std::vector<T>& values) {
    static_assert(sizeof(T) == 4);
    if (!in.take(values.data(), 4 * values.size())) return false;
    // On a big-endian machine the bytes just read are in the wrong order, so each value is rebuilt
    // in its own place.
    if constexpr (std::endian::native != std::endian::little) {
        for (T& v : values) {
            const std::uint32_t bits = get_u32(reinterpret_cast<const char*>(&v));
            std::memcpy(&v, &bits, 4);
        }
    }
    return true;
}

// Reads and checks one record from either source. Every failure gives the same message, and the
// mesh is returned only after all checks have passed. The face kind is passed on as read.
template <typename Source>
Result<OcctMeshData> decode_from(Source& in) {
    const Failure broken = fail("içe aktarma sonucu bozuk");
    char header[header_bytes];
    if (in.size() < header_bytes || !in.take(header, header_bytes)) return broken;
    if (std::memcmp(header, magic, sizeof magic) != 0 || get_u32(header + 4) != version) return broken;
    // Skips the 4 bytes of magic and the 4 of the version, leaving the twelve numbers.
    const char* at = header + 8;
    const auto next = [&at] {
        const std::uint32_t v = get_u32(at);
        at += 4;
        return v;
    };
    // The declarators are evaluated from left to right, so each name gets its own count;
    // reordering them would change the meaning of the header.
    const std::uint32_t positions = next(), indices = next(), tri_face = next(), faces = next(), error = next(),
                        detail = next();
    OcctMeshData d;
    for (std::uint32_t* n : {&d.roots_total, &d.roots_transferred, &d.entities_failed, &d.faces_in_file,
                             &d.faces_transferred, &d.faces_meshed}) {
        *n = next();
    }
    // The counts must add up to exactly what is left, before anything is reserved for them.
    const std::uint64_t expected = 4ull * (std::uint64_t{positions} + indices + tri_face) +
                                   std::uint64_t{face_bytes} * faces + error + detail;
    // One triangle with its own face has 9 positions, 3 indices, 1 triangle face and 1 face
    // record: 4 × 13 + 45 = 97 bytes after the header, 153 in all. The sum is made in 64 bits so
    // that large counts cannot wrap round to a matching size.
    if (expected != in.size() - header_bytes) return broken;
    const std::uint64_t nodes = positions / 3;
    // Three floats make a node and three indices a triangle, with one face number for each
    // triangle.
    if (positions % 3 != 0 || indices != 3ull * tri_face) return broken;
    d.positions.resize(positions);
    d.indices.resize(indices);
    d.tri_face.resize(tri_face);
    if (!take_array(in, d.positions) || !take_array(in, d.indices) || !take_array(in, d.tri_face)) return broken;
    // Face records are taken as one block and unpacked from it, which saves a read for every
    // field.
    std::string face_record(face_bytes * faces, '\0');
    if (!in.take(face_record.data(), face_record.size())) return broken;
    d.faces.resize(faces);
    const char* f_at = face_record.data();
    for (OcctFaceInfo& f : d.faces) {
        f.kind = static_cast<std::uint8_t>(*f_at++);
        for (float* v : {&f.origin[0], &f.origin[1], &f.origin[2], &f.axis[0], &f.axis[1], &f.axis[2], &f.radius,
                         &f.u_min, &f.u_max, &f.v_min, &f.v_max}) {
            *v = get_f32(f_at);
            f_at += 4;
        }
    }
    d.error.resize(error);
    if (!in.take(d.error.data(), error)) return broken;
    d.error_detail.resize(detail);
    if (!in.take(d.error_detail.data(), detail)) return broken;
    // The layer's promises, checked again: a record that breaks them is no mesh.
    for (std::uint32_t v : d.indices) {
        // With 9 positions there are 3 nodes, so indices 0 to 2 pass and 3 is refused. An empty
        // mesh has no indices to test and passes.
        if (v >= nodes) return broken;
    }
    for (std::uint32_t v : d.tri_face) {
        if (v >= faces) return broken;
    }
    return d;
}

// The answer is never larger than this: four bytes per count of at most 2^32 − 1, seven arrays.
constexpr std::uint64_t answer_limit = std::uint64_t{8} << 30;

}  // namespace

// Joins the pieces into one string, sized beforehand so that it is allocated once.
std::string encode_import_record(const OcctMeshData& d) {
    RecordPieces record;
    pieces_of(d, record);
    std::string out;
    std::size_t size = 0;
    for (std::string_view piece : record.pieces) size += piece.size();
    out.reserve(size);
    for (std::string_view piece : record.pieces) out += piece;
    return out;
}

// The size must match exactly, so extra bytes after the record make it broken too.
Result<OcctMeshData> decode_import_record(std::string_view bytes) {
    MemorySource in(bytes);
    return decode_from(in);
}

// Hands over the separate pieces, so the large arrays are not first joined into a second copy in
// memory. The record and d must live until the write returns.
std::error_code write_import_record(const std::filesystem::path& path, const OcctMeshData& d) {
    RecordPieces record;
    pieces_of(d, record);
    return write_new_file(path, record.pieces);
}

Result<OcctMeshData> read_import_record(const std::filesystem::path& path) {
    Result<RegularFile> file = open_regular_file(path, answer_limit);
    if (!file) return fail(file.error());
    FileSource in(*file);
    Result<OcctMeshData> record = decode_from(in);
    // The size check in decode_from uses the size the file object reports; this also catches a
    // file that has more bytes than that. A failed decode keeps its own error.
    if (record && !in.at_end()) return fail("içe aktarma sonucu bozuk");
    return record;
}
