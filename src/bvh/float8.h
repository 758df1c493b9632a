// Eight f32 lanes in AVX registers: the operations of Float4 (bvh/float4.h) on twice the lanes,
// each the same IEEE operation (no FMA), and an ordering of the lanes in AVX2 integer registers.
// Compiled for AVX2 whatever the build's own target, so only code that has checked the processor
// (__builtin_cpu_supports("avx2")) may run it; GCC on x86-64 only (VX_HAS_FLOAT8).
#pragma once
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VX_HAS_FLOAT8 1
#include <immintrin.h>

#include <cstdint>

#pragma GCC push_options
#pragma GCC target("avx2")

struct Mask8 {
    __m256 v;
};

struct Float8 {
    static constexpr int width = 8;
    __m256 v;
    [[nodiscard]] static Float8 load(const float* aligned) { return {_mm256_load_ps(aligned)}; }
    [[nodiscard]] static Float8 splat(float x) { return {_mm256_set1_ps(x)}; }

    // Lane numbers 0..7 ordered by `values` (eight floats ≥ +0, 32-byte aligned), the largest
    // first, over the lanes whose bit is set in `chosen`; the other lanes follow. Values within 8
    // ulps of each other may come in either order. Branch-free: a bitonic network on keys that
    // hold a value's upper bits above its lane number.
    [[nodiscard]] static __m256i lanes_by_value_descending(const float* values, int chosen);

    // The lane of the smallest of `values` (each ≥ +0) among the lanes set in `chosen` (at least
    // one): always the chosen lane lanes_by_value_descending puts last, equal and near-equal
    // values included, since both order by the same keys. The mask is taken as the comparison
    // left it, so that the answer does not wait for its bits to reach a general register.
    [[nodiscard]] static int lane_of_smallest(Float8 values, Mask8 chosen);
};

namespace float8_detail {

// One compare-exchange layer of the network: each lane meets lane `partner` and keeps the larger
// key where bit k of `keep_larger` is set.
template <int keep_larger>
[[nodiscard]] inline __m256i exchange(__m256i keys, __m256i partner) {
    const __m256i other = _mm256_permutevar8x32_epi32(keys, partner);
    return _mm256_blend_epi32(_mm256_min_epi32(keys, other), _mm256_max_epi32(keys, other), keep_larger);
}

// The sort keys of both orderings of lanes: for a chosen lane (all ones in `is_chosen`) its
// value's bits with the 3 lowest dropped, plus one, above its lane number, so that equal and
// near-equal values order by lane; `others` in the lanes not chosen. A value ≥ +0 orders as its
// bit pattern does, and the added 8 keeps every chosen key above the plain lane numbers 0–7.
[[nodiscard]] inline __m256i chosen_keys(__m256 values, __m256i is_chosen, __m256i others) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i upper = _mm256_add_epi32(_mm256_and_si256(_mm256_castps_si256(values), _mm256_set1_epi32(~7)),
                                           _mm256_set1_epi32(8));
    return _mm256_blendv_epi8(others, _mm256_or_si256(upper, lane), is_chosen);
}

// The same keys with the chosen lanes given as bits (bit k for lane k).
[[nodiscard]] inline __m256i chosen_keys(__m256 values, int chosen, __m256i others) {
    const __m256i lane_bit = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i is_chosen = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(chosen), lane_bit), lane_bit);
    return chosen_keys(values, is_chosen, others);
}

}  // namespace float8_detail

inline __m256i Float8::lanes_by_value_descending(const float* values, int chosen) {
    using float8_detail::exchange;
    // The lanes not chosen keep their plain lane numbers and so come after every chosen one.
    __m256i keys = float8_detail::chosen_keys(_mm256_load_ps(values), chosen, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i swap1 = _mm256_setr_epi32(1, 0, 3, 2, 5, 4, 7, 6);
    const __m256i swap2 = _mm256_setr_epi32(2, 3, 0, 1, 6, 7, 4, 5);
    const __m256i swap4 = _mm256_setr_epi32(4, 5, 6, 7, 0, 1, 2, 3);
    keys = exchange<0x99>(keys, swap1);  // pairs into alternating runs of 2
    keys = exchange<0xC3>(keys, swap2);  // runs of 4, alternating
    keys = exchange<0xA5>(keys, swap1);
    keys = exchange<0x0F>(keys, swap4);  // one run of 8, largest first
    keys = exchange<0x33>(keys, swap2);
    keys = exchange<0x55>(keys, swap1);
    return _mm256_and_si256(keys, _mm256_set1_epi32(7));
}

inline int Float8::lane_of_smallest(Float8 values, Mask8 chosen) {
    // The keys lanes_by_value_descending sorts by; a lane not chosen holds the largest key.
    __m256i keys = float8_detail::chosen_keys(values.v, _mm256_castps_si256(chosen.v), _mm256_set1_epi32(0x7fffffff));
    keys = _mm256_min_epi32(keys, _mm256_permute2x128_si256(keys, keys, 1));
    keys = _mm256_min_epi32(keys, _mm256_shuffle_epi32(keys, 0x4E));
    keys = _mm256_min_epi32(keys, _mm256_shuffle_epi32(keys, 0xB1));
    return _mm_cvtsi128_si32(_mm256_castsi256_si128(keys)) & 7;
}

// Stores `source[order[k]]` to `target[k]` for the eight lanes; target need not be aligned.
inline void store_in_order(const std::uint32_t* source_aligned, __m256i order, std::uint32_t* target) {
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(source_aligned));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), _mm256_permutevar8x32_epi32(v, order));
}
inline void store_in_order(const float* source_aligned, __m256i order, float* target) {
    _mm256_storeu_ps(target, _mm256_permutevar8x32_ps(_mm256_load_ps(source_aligned), order));
}

inline void store(float* aligned, Float8 a) { _mm256_store_ps(aligned, a.v); }

[[nodiscard]] inline Float8 operator+(Float8 a, Float8 b) { return {_mm256_add_ps(a.v, b.v)}; }
[[nodiscard]] inline Float8 operator-(Float8 a, Float8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
[[nodiscard]] inline Float8 operator*(Float8 a, Float8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
[[nodiscard]] inline Float8 operator/(Float8 a, Float8 b) { return {_mm256_div_ps(a.v, b.v)}; }
[[nodiscard]] inline Float8 abs_lanes(Float8 a) {
    return {_mm256_and_ps(a.v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)))};
}
[[nodiscard]] inline Float8 min_lanes(Float8 a, Float8 b) { return {_mm256_min_ps(a.v, b.v)}; }
[[nodiscard]] inline Float8 max_lanes(Float8 a, Float8 b) { return {_mm256_max_ps(a.v, b.v)}; }

[[nodiscard]] inline Mask8 operator<(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
[[nodiscard]] inline Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
[[nodiscard]] inline Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
[[nodiscard]] inline Mask8 not_less(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_NLT_UQ)}; }
[[nodiscard]] inline Mask8 equal_or_nan(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_UQ)}; }
[[nodiscard]] inline Mask8 operator&(Mask8 a, Mask8 b) { return {_mm256_and_ps(a.v, b.v)}; }
[[nodiscard]] inline Mask8 operator|(Mask8 a, Mask8 b) { return {_mm256_or_ps(a.v, b.v)}; }
[[nodiscard]] inline Mask8 and_not(Mask8 a, Mask8 b) { return {_mm256_andnot_ps(b.v, a.v)}; }
[[nodiscard]] inline int bits(Mask8 m) { return _mm256_movemask_ps(m.v); }

#pragma GCC pop_options

#endif
