/*
 * Checks the hasher against fixed digests for plain input, for the two framing helpers and for
 * input split over several writes. counting_bytes supplies predictable data, and hash_bytes feeds
 * it to a new hasher in one write. The split test expects the digest that the table gives for 64
 * bytes, so a difference there points to buffering between writes and not to the rounds.
 */
#include "project/siphash.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

// Expected values come from CPython 3.11, whose bytes hash is SipHash-1-3 with both keys zero when
// PYTHONHASHSEED=0 (hash(b) taken modulo 2^64), so they are independent of this implementation.
namespace {

std::vector<std::uint8_t> counting_bytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

std::uint64_t hash_bytes(const std::vector<std::uint8_t>& bytes) {
    SipHasher13 hasher;
    hasher.write(bytes);
    return hasher.finish();
}

}  // namespace

TEST(SipHash13, MatchesIndependentVectorsForEveryTailLength) {
    struct Case {
        std::size_t length;
        std::uint64_t expected;
    };
    // SipHash consumes 8-byte words, so lengths 1 to 8 leave each possible tail, and 9 to 16
    // repeat them after one full word. 63 and 64 do the same for the longest and the empty tail
    // after many words.
    const Case cases[] = {
        {1, 7541581120933061747ULL},   {2, 75343234424780393ULL},     {3, 5569996484167262381ULL},
        {4, 8990380680374275517ULL},   {5, 6538700447601091189ULL},   {6, 16411785027166084315ULL},
        {7, 3389392686435873370ULL},   {8, 16921169381604339434ULL},  {9, 8471974163824919394ULL},
        {10, 12654965034304477725ULL}, {11, 18331003481413385471ULL}, {12, 12014184315100324290ULL},
        {13, 11587535417075797517ULL}, {14, 9189037121149337191ULL},  {15, 17514137373579004394ULL},
        {16, 9904005486622393783ULL},  {63, 4061470857350050649ULL},  {64, 8493894268803903686ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(hash_bytes(counting_bytes(c.length)), c.expected);
    }
}

// FF never occurs in valid UTF-8, so the closing byte cannot be mistaken for text.
TEST(SipHash13, TextConventionAppendsOneFfByte) {
    EXPECT_EQ(siphash13_text(""), 3476900567878811119ULL);
    EXPECT_EQ(siphash13_text("abc"), 17224545590736200989ULL);
    EXPECT_EQ(siphash13_text("{\"version\":2}"), 15342168974530225894ULL);
    EXPECT_EQ(siphash13_text("Ölçüm noktası"), 16124482622236622423ULL);
}

TEST(SipHash13, LengthPrefixedConventionPutsTheLengthFirst) {
    EXPECT_EQ(siphash13_length_prefixed({}), 13646096770106105413ULL);
    const std::string abc = "abc";
    // The explicit size 3 keeps the string's terminating zero out of the hash.
    EXPECT_EQ(siphash13_length_prefixed(std::span(reinterpret_cast<const std::uint8_t*>(abc.data()), 3)),
              5378393838603134665ULL);
    EXPECT_EQ(siphash13_length_prefixed(counting_bytes(200)), 537034198142874675ULL);
}

TEST(SipHash13, SplitWritesHashLikeOneBlock) {
    const std::vector<std::uint8_t> bytes = counting_bytes(64);
    for (std::size_t first = 0; first <= 20; ++first) {
        // With first 5 and second 6, the second write completes a word with 3 bytes and leaves 3
        // pending. Zero-length writes are covered too, and the third write gets at least 34 bytes.
        for (std::size_t second = 0; first + second <= 30; second += 3) {
            SCOPED_TRACE(testing::Message() << first << "+" << second);
            SipHasher13 hasher;
            hasher.write(std::span(bytes).subspan(0, first));
            hasher.write(std::span(bytes).subspan(first, second));
            hasher.write(std::span(bytes).subspan(first + second));
            EXPECT_EQ(hasher.finish(), 8493894268803903686ULL);
        }
    }
}
