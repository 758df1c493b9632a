// SipHash-1-3 with a 64-bit result: the hash behind every digest of the program (projects, plans,
// model files, clearance keys). Keys default to zero, as every digest uses them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Streaming hasher: the result equals the hash of all bytes written, concatenated, whatever the
// split into calls.
class SipHasher13 {
public:
    explicit SipHasher13(std::uint64_t key0 = 0, std::uint64_t key1 = 0);

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view bytes);
    void write_u8(std::uint8_t byte);
    // The eight little-endian bytes of `value`.
    void write_u64_le(std::uint64_t value);
    // The four little-endian bytes of the bit pattern of `value` (negative zero differs from zero).
    void write_f32_bits(float value);

    // The digest of everything written so far; the hasher may go on taking bytes afterwards.
    [[nodiscard]] std::uint64_t finish() const;

private:
    std::array<std::uint64_t, 4> state_;
    std::array<std::uint8_t, 8> tail_{};
    std::size_t tail_length_ = 0;
    std::uint64_t total_length_ = 0;
};

// --- The two input conventions of the digests (zero keys)
// A text digest: the text's bytes followed by one byte 0xFF, with no length in front (project and
// plan digests hash their compact JSON this way).
[[nodiscard]] std::uint64_t siphash13_text(std::string_view text);
// A byte-block digest: the block's length as a little-endian u64, then the bytes (model files).
[[nodiscard]] std::uint64_t siphash13_length_prefixed(std::span<const std::uint8_t> bytes);
