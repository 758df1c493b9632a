#include "app/siphash.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::byte> counting_bytes(std::size_t n) {
    std::vector<std::byte> bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = std::byte(i);
    }
    return bytes;
}

}  // namespace

// The published SipHash-2-4 vectors (key 00 01 … 0f, message 00 01 … n−1) check the shared core;
// the program's digests only change the round counts.
TEST(SipHash, MatchesPublishedVectorsFedWholeOrInPieces) {
    struct Case { std::size_t length; std::uint64_t expected; };
    const Case cases[] = {{0, 0x726fdb47dd0e0e31ULL}, {1, 0x74f839c593dc67fdULL}, {2, 0x0d6c8009d9a94f5aULL},
                          {3, 0x85676696d7fb7e2dULL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        SipHasher hasher(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, 2, 4);
        hasher.write(counting_bytes(c.length));
        EXPECT_EQ(hasher.finish(), c.expected);
    }
    // Pieces of any size give the same digest as one write.
    const std::vector<std::byte> message = counting_bytes(37);
    SipHasher pieces(0, 0, 1, 3);
    pieces.write(std::span(message).first(3));
    pieces.write(std::span(message).subspan(3, 9));
    pieces.write(std::span(message).subspan(12));
    EXPECT_EQ(pieces.finish(), siphash13(message));
    EXPECT_NE(siphash13(message), siphash13(std::span(message).first(36)));
}
