/*
 * Computes SipHash-1-3 over a byte stream. Each write feeds whole 8-byte blocks to compress and
 * keeps the remaining 0 to 7 bytes in tail_ for the next call, which makes the result independent
 * of how the input is split. finish pads and mixes a copy of the state, and the two free functions
 * wrap one hasher each to fix how their input is framed.
 */
#include "project/siphash.h"

#include <bit>
#include <cstring>

namespace {

// Assembles the value by shifts, so host byte order does not matter: 01 02 followed by six zeros
// gives 0x0201.
constexpr std::uint64_t load_le64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void sip_round(std::array<std::uint64_t, 4>& v) {
    v[0] += v[1];
    v[1] = std::rotl(v[1], 13);
    v[1] ^= v[0];
    v[0] = std::rotl(v[0], 32);
    v[2] += v[3];
    v[3] = std::rotl(v[3], 16);
    v[3] ^= v[2];
    v[0] += v[3];
    v[3] = std::rotl(v[3], 21);
    v[3] ^= v[0];
    v[2] += v[1];
    v[1] = std::rotl(v[1], 17);
    v[1] ^= v[2];
    v[2] = std::rotl(v[2], 32);
}

// One compression round per block (the "1" of SipHash-1-3).
void compress(std::array<std::uint64_t, 4>& v, std::uint64_t block) {
    v[3] ^= block;
    sip_round(v);
    v[0] ^= block;
}

}  // namespace

SipHasher13::SipHasher13(std::uint64_t key0, std::uint64_t key1)
    : state_{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
             key1 ^ 0x7465646279746573ULL} {}

void SipHasher13::write(std::span<const std::uint8_t> bytes) {
    total_length_ += bytes.size();
    std::size_t at = 0;
    if (tail_length_ > 0) {
        while (tail_length_ < 8 && at < bytes.size()) tail_[tail_length_++] = bytes[at++];
        // Still short of a block: the input is used up and the bytes wait in tail_.
        if (tail_length_ < 8) return;
        compress(state_, load_le64(tail_.data()));
        tail_length_ = 0;
    }
    // The tail is empty here, so blocks can be read straight from the input. At most seven bytes
    // remain for the loop below, which therefore cannot overrun tail_.
    for (; at + 8 <= bytes.size(); at += 8) compress(state_, load_le64(bytes.data() + at));
    while (at < bytes.size()) tail_[tail_length_++] = bytes[at++];
}

void SipHasher13::write(std::string_view bytes) {
    write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void SipHasher13::write_u8(std::uint8_t byte) { write(std::span(&byte, 1)); }

void SipHasher13::write_u64_le(std::uint64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    write(bytes);
}

void SipHasher13::write_f32_bits(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    std::array<std::uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    write(bytes);
}

std::uint64_t SipHasher13::finish() const {
    // Working on a copy keeps finish const and lets later writes continue from the unpadded state.
    std::array<std::uint64_t, 4> v = state_;
    std::array<std::uint8_t, 8> last{};
    std::memcpy(last.data(), tail_.data(), tail_length_);
    // The top byte holds the total length modulo 256, so inputs differing only in trailing zero
    // bytes get different last blocks. The tail never reaches this byte.
    last[7] = static_cast<std::uint8_t>(total_length_ & 0xff);
    compress(v, load_le64(last.data()));
    v[2] ^= 0xff;
    for (int i = 0; i < 3; ++i) sip_round(v);
    return v[0] ^ v[1] ^ v[2] ^ v[3];
}

std::uint64_t siphash13_text(std::string_view text) {
    SipHasher13 hasher;
    hasher.write(text);
    // 0xFF cannot occur in UTF-8 text, so it marks the end unambiguously: "abc" is hashed as 61 62
    // 63 FF.
    hasher.write_u8(0xff);
    return hasher.finish();
}

std::uint64_t siphash13_length_prefixed(std::span<const std::uint8_t> bytes) {
    SipHasher13 hasher;
    hasher.write_u64_le(bytes.size());
    hasher.write(bytes);
    return hasher.finish();
}
