/*
 * Computes a keyed 64-bit hash over bytes that may arrive in pieces of any length. Bytes are
 * gathered into 8-byte little-endian blocks, and each full block is mixed into the four-word
 * state; up to seven left-over bytes wait for the next write. How the input is split therefore
 * does not change the result.
 */
#include "app/siphash.h"

#include <bit>

namespace {

void sip_round(std::uint64_t (&v)[4]) {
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

}  // namespace

SipHasher::SipHasher(std::uint64_t key0, std::uint64_t key1, int compression_rounds, int finalization_rounds)
    : v_{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
         key1 ^ 0x7465646279746573ULL},
      c_rounds_(compression_rounds), d_rounds_(finalization_rounds) {}

void SipHasher::compress(std::uint64_t block) {
    v_[3] ^= block;
    for (int i = 0; i < c_rounds_; ++i) {
        sip_round(v_);
    }
    v_[0] ^= block;
}

void SipHasher::write(std::span<const std::byte> bytes) {
    total_ += bytes.size();
    std::size_t k = 0;
    // Completes a block begun by an earlier call: with 3 bytes pending and 10 new ones, 5 fill the
    // block and the other 5 become the new tail.
    while (tail_size_ != 0 && k < bytes.size()) {
        tail_ |= std::uint64_t(std::to_integer<std::uint8_t>(bytes[k++])) << (8 * tail_size_);
        if (++tail_size_ == 8) {
            compress(tail_);
            tail_ = 0;
            tail_size_ = 0;
        }
    }
    for (; k + 8 <= bytes.size(); k += 8) {
        std::uint64_t block = 0;
        // Shifting in the highest byte first gives the same value on any host byte order.
        for (int b = 7; b >= 0; --b) {
            block = (block << 8) | std::to_integer<std::uint8_t>(bytes[k + b]);
        }
        compress(block);
    }
    for (; k < bytes.size(); ++k) {
        tail_ |= std::uint64_t(std::to_integer<std::uint8_t>(bytes[k])) << (8 * tail_size_++);
    }
}

void SipHasher::write_u64_le(std::uint64_t value) {
    std::byte bytes[8];
    for (int b = 0; b < 8; ++b) {
        bytes[b] = std::byte(value >> (8 * b));
    }
    write(bytes);
}

std::uint64_t SipHasher::finish() const {
    // Works on a copy, so writing may go on afterwards.
    SipHasher state = *this;
    // The tail fills at most seven bytes, which leaves the top byte free for the length modulo
    // 256.
    state.compress(state.tail_ | (state.total_ << 56));
    state.v_[2] ^= 0xff;
    for (int i = 0; i < state.d_rounds_; ++i) {
        sip_round(state.v_);
    }
    return state.v_[0] ^ state.v_[1] ^ state.v_[2] ^ state.v_[3];
}

std::uint64_t siphash13(std::span<const std::byte> bytes) {
    SipHasher hasher(0, 0, 1, 3);
    hasher.write(bytes);
    return hasher.finish();
}
