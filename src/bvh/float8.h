// Eight f32 lanes in AVX registers: the operations of Float4 (bvh/float4.h) on twice the lanes,
// each the same IEEE operation (no FMA). Compiled for AVX whatever the build's own target, so
// only code that has checked the processor (__builtin_cpu_supports("avx")) may run it; GCC on
// x86-64 only (VX_HAS_FLOAT8).
#pragma once
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VX_HAS_FLOAT8 1
#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx")

struct Mask8 {
    __m256 v;
};

struct Float8 {
    static constexpr int width = 8;
    __m256 v;
    [[nodiscard]] static Float8 load(const float* aligned) { return {_mm256_load_ps(aligned)}; }
    [[nodiscard]] static Float8 splat(float x) { return {_mm256_set1_ps(x)}; }
};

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

[[nodiscard]] inline Mask8 operator<=(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
[[nodiscard]] inline Mask8 operator>(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
[[nodiscard]] inline Mask8 not_less(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_NLT_UQ)}; }
[[nodiscard]] inline Mask8 not_greater(Float8 a, Float8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_NGT_UQ)}; }
[[nodiscard]] inline Mask8 operator&(Mask8 a, Mask8 b) { return {_mm256_and_ps(a.v, b.v)}; }
[[nodiscard]] inline int bits(Mask8 m) { return _mm256_movemask_ps(m.v); }

#pragma GCC pop_options

#endif
