// SipHash with 64-bit output, fed in pieces. The program's digests use SipHash-1-3 with both keys
// zero; the round counts are parameters so the core can be checked against the published 2-4 vectors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

class SipHasher {
public:
    SipHasher(std::uint64_t key0, std::uint64_t key1, int compression_rounds, int finalization_rounds);

    void write(std::span<const std::byte> bytes);
    void write_u64_le(std::uint64_t value);
    [[nodiscard]] std::uint64_t finish() const;

private:
    void compress(std::uint64_t block);

    std::uint64_t v_[4];
    std::uint64_t tail_ = 0;      // pending bytes, little-endian
    std::size_t tail_size_ = 0;
    std::uint64_t total_ = 0;     // bytes written so far
    int c_rounds_;
    int d_rounds_;
};

// SipHash-1-3, keys 0, over one message.
[[nodiscard]] std::uint64_t siphash13(std::span<const std::byte> bytes);
