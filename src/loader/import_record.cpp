#include "loader/import_record.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char magic[4] = {'V', 'X', 'I', 'M'};
constexpr std::uint32_t version = 3;
constexpr std::size_t face_bytes = 1 + 11 * 4;  // kind, origin, axis, radius, four bounds

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_f32(std::string& out, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    put_u32(out, v);
}

// A whole array of 4-byte values, little-endian: one copy on a little-endian machine.
template <typename T>
void put_array(std::string& out, const std::vector<T>& values) {
    static_assert(sizeof(T) == 4);
    if constexpr (std::endian::native == std::endian::little) {
        out.append(reinterpret_cast<const char*>(values.data()), 4 * values.size());
    } else {
        for (const T v : values) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &v, 4);
            put_u32(out, bits);
        }
    }
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool u32(std::uint32_t& v) {
        if (bytes_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
        at_ += 4;
        return true;
    }
    bool f32(float& f) {
        std::uint32_t v = 0;
        if (!u32(v)) return false;
        std::memcpy(&f, &v, 4);
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (at_ >= bytes_.size()) return false;
        v = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    bool text(std::string& s, std::uint32_t length) {
        if (bytes_.size() - at_ < length) return false;
        s.assign(bytes_.substr(at_, length));
        at_ += length;
        return true;
    }
    // `values.size()` values of 4 bytes each, little-endian.
    template <typename T>
    bool array(std::vector<T>& values) {
        static_assert(sizeof(T) == 4);
        if (bytes_.size() - at_ < 4 * values.size()) return false;
        if constexpr (std::endian::native == std::endian::little) {
            if (!values.empty()) std::memcpy(values.data(), bytes_.data() + at_, 4 * values.size());
            at_ += 4 * values.size();
        } else {
            for (T& v : values) {
                std::uint32_t bits = 0;
                (void)u32(bits);
                std::memcpy(&v, &bits, 4);
            }
        }
        return true;
    }
    [[nodiscard]] std::size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string encode_import_record(const OcctMeshData& d) {
    std::string out(magic, sizeof magic);
    put_u32(out, version);
    for (std::size_t n : {d.positions.size(), d.indices.size(), d.tri_face.size(), d.faces.size(), d.error.size()}) {
        put_u32(out, static_cast<std::uint32_t>(n));
    }
    put_u32(out, d.roots_total);
    put_u32(out, d.roots_transferred);
    put_u32(out, d.entities_failed);
    put_u32(out, d.faces_in_file);
    put_u32(out, d.faces_transferred);
    put_u32(out, d.faces_meshed);
    out.reserve(out.size() + 4 * (d.positions.size() + d.indices.size() + d.tri_face.size()) +
                face_bytes * d.faces.size() + d.error.size());
    put_array(out, d.positions);
    put_array(out, d.indices);
    put_array(out, d.tri_face);
    for (const OcctFaceInfo& f : d.faces) {
        out.push_back(static_cast<char>(f.kind));
        for (float v : f.origin) put_f32(out, v);
        for (float v : f.axis) put_f32(out, v);
        for (float v : {f.radius, f.u_min, f.u_max, f.v_min, f.v_max}) put_f32(out, v);
    }
    out += d.error;
    return out;
}

Result<OcctMeshData> decode_import_record(std::string_view bytes) {
    const Failure broken = fail("içe aktarma sonucu bozuk");
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) return broken;
    Reader in(bytes.substr(sizeof magic));
    std::uint32_t file_version = 0, positions = 0, indices = 0, tri_face = 0, faces = 0, error = 0;
    OcctMeshData d;
    if (!in.u32(file_version) || file_version != version) return broken;
    if (!in.u32(positions) || !in.u32(indices) || !in.u32(tri_face) || !in.u32(faces) || !in.u32(error)) return broken;
    if (!in.u32(d.roots_total) || !in.u32(d.roots_transferred) || !in.u32(d.entities_failed) ||
        !in.u32(d.faces_in_file) || !in.u32(d.faces_transferred) || !in.u32(d.faces_meshed)) {
        return broken;
    }
    // The counts must add up to exactly what is left, before anything is reserved for them.
    const std::uint64_t expected = 4ull * (std::uint64_t{positions} + indices + tri_face) +
                                   std::uint64_t{face_bytes} * faces + error;
    if (expected != in.left()) return broken;
    d.positions.resize(positions);
    (void)in.array(d.positions);
    d.indices.resize(indices);
    (void)in.array(d.indices);
    d.tri_face.resize(tri_face);
    (void)in.array(d.tri_face);
    d.faces.resize(faces);
    for (OcctFaceInfo& f : d.faces) {
        (void)in.u8(f.kind);
        for (float& v : f.origin) (void)in.f32(v);
        for (float& v : f.axis) (void)in.f32(v);
        for (float* v : {&f.radius, &f.u_min, &f.u_max, &f.v_min, &f.v_max}) (void)in.f32(*v);
    }
    (void)in.text(d.error, error);
    // The layer's promises, checked again: a record that breaks them is no mesh.
    const std::uint64_t nodes = positions / 3;
    if (positions % 3 != 0 || indices != 3ull * tri_face) return broken;
    for (std::uint32_t v : d.indices) {
        if (v >= nodes) return broken;
    }
    for (std::uint32_t v : d.tri_face) {
        if (v >= faces) return broken;
    }
    return d;
}
