// Four f32 lanes for the ray query's wide tests: SSE where the compiler offers it, plain arrays
// elsewhere. Every lane does exactly the IEEE operation the scalar code does (no FMA, no
// reciprocal estimates), so a lane's result is bit-identical to the scalar one. Float8
// (bvh/float8.h) offers the same operations on eight lanes.
#pragma once
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>

#if defined(__SSE2__)

// A lane of a Mask4 is all ones where a comparison held.
struct Mask4 {
    __m128 v;
};

struct Float4 {
    static constexpr int width = 4;
    __m128 v;
    [[nodiscard]] static Float4 load(const float* aligned) { return {_mm_load_ps(aligned)}; }
    [[nodiscard]] static Float4 splat(float x) { return {_mm_set1_ps(x)}; }
};

inline void store(float* aligned, Float4 a) { _mm_store_ps(aligned, a.v); }

[[nodiscard]] inline Float4 operator+(Float4 a, Float4 b) { return {_mm_add_ps(a.v, b.v)}; }
[[nodiscard]] inline Float4 operator-(Float4 a, Float4 b) { return {_mm_sub_ps(a.v, b.v)}; }
[[nodiscard]] inline Float4 operator*(Float4 a, Float4 b) { return {_mm_mul_ps(a.v, b.v)}; }
[[nodiscard]] inline Float4 operator/(Float4 a, Float4 b) { return {_mm_div_ps(a.v, b.v)}; }
[[nodiscard]] inline Float4 abs_lanes(Float4 a) {
    return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)))};
}
// `a < b ? a : b` and `a > b ? a : b` per lane: a NaN in either gives b, so an accumulator passed
// as b is never replaced by a NaN.
[[nodiscard]] inline Float4 min_lanes(Float4 a, Float4 b) { return {_mm_min_ps(a.v, b.v)}; }
[[nodiscard]] inline Float4 max_lanes(Float4 a, Float4 b) { return {_mm_max_ps(a.v, b.v)}; }

[[nodiscard]] inline Mask4 operator<(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
[[nodiscard]] inline Mask4 operator<=(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
[[nodiscard]] inline Mask4 operator>(Float4 a, Float4 b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
// !(a < b): true for NaN lanes, as the scalar `if (a < b) reject` lets NaN through.
[[nodiscard]] inline Mask4 not_less(Float4 a, Float4 b) { return {_mm_cmpnlt_ps(a.v, b.v)}; }
// a == b, or either is NaN.
[[nodiscard]] inline Mask4 equal_or_nan(Float4 a, Float4 b) {
    return {_mm_or_ps(_mm_cmpeq_ps(a.v, b.v), _mm_cmpunord_ps(a.v, b.v))};
}
[[nodiscard]] inline Mask4 operator&(Mask4 a, Mask4 b) { return {_mm_and_ps(a.v, b.v)}; }
[[nodiscard]] inline Mask4 operator|(Mask4 a, Mask4 b) { return {_mm_or_ps(a.v, b.v)}; }
// a & ~b
[[nodiscard]] inline Mask4 and_not(Mask4 a, Mask4 b) { return {_mm_andnot_ps(b.v, a.v)}; }
// Bit k set where lane k is set.
[[nodiscard]] inline int bits(Mask4 m) { return _mm_movemask_ps(m.v); }

#else

struct Mask4 {
    bool v[4];
};

struct Float4 {
    static constexpr int width = 4;
    float v[4];
    [[nodiscard]] static Float4 load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
    [[nodiscard]] static Float4 splat(float x) { return {{x, x, x, x}}; }
};

namespace float4_detail {
template <typename Op>
[[nodiscard]] inline Float4 map(Float4 a, Float4 b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
template <typename Op>
[[nodiscard]] inline Mask4 test(Float4 a, Float4 b, Op op) {
    return {{op(a.v[0], b.v[0]), op(a.v[1], b.v[1]), op(a.v[2], b.v[2]), op(a.v[3], b.v[3])}};
}
}  // namespace float4_detail

inline void store(float* p, Float4 a) {
    for (int k = 0; k < 4; ++k) p[k] = a.v[k];
}

[[nodiscard]] inline Float4 operator+(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x + y; }); }
[[nodiscard]] inline Float4 operator-(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x - y; }); }
[[nodiscard]] inline Float4 operator*(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x * y; }); }
[[nodiscard]] inline Float4 operator/(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x / y; }); }
[[nodiscard]] inline Float4 abs_lanes(Float4 a) {
    return float4_detail::map(a, a, [](float x, float) { return std::fabs(x); });
}
[[nodiscard]] inline Float4 min_lanes(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x < y ? x : y; }); }
[[nodiscard]] inline Float4 max_lanes(Float4 a, Float4 b) { return float4_detail::map(a, b, [](float x, float y) { return x > y ? x : y; }); }

[[nodiscard]] inline Mask4 operator<(Float4 a, Float4 b) { return float4_detail::test(a, b, [](float x, float y) { return x < y; }); }
[[nodiscard]] inline Mask4 operator<=(Float4 a, Float4 b) { return float4_detail::test(a, b, [](float x, float y) { return x <= y; }); }
[[nodiscard]] inline Mask4 operator>(Float4 a, Float4 b) { return float4_detail::test(a, b, [](float x, float y) { return x > y; }); }
[[nodiscard]] inline Mask4 not_less(Float4 a, Float4 b) { return float4_detail::test(a, b, [](float x, float y) { return !(x < y); }); }
[[nodiscard]] inline Mask4 equal_or_nan(Float4 a, Float4 b) {
    return float4_detail::test(a, b, [](float x, float y) { return !(x < y) && !(x > y); });
}
[[nodiscard]] inline Mask4 operator&(Mask4 a, Mask4 b) {
    return {{a.v[0] && b.v[0], a.v[1] && b.v[1], a.v[2] && b.v[2], a.v[3] && b.v[3]}};
}
[[nodiscard]] inline Mask4 operator|(Mask4 a, Mask4 b) {
    return {{a.v[0] || b.v[0], a.v[1] || b.v[1], a.v[2] || b.v[2], a.v[3] || b.v[3]}};
}
[[nodiscard]] inline Mask4 and_not(Mask4 a, Mask4 b) {
    return {{a.v[0] && !b.v[0], a.v[1] && !b.v[1], a.v[2] && !b.v[2], a.v[3] && !b.v[3]}};
}
[[nodiscard]] inline int bits(Mask4 m) { return int(m.v[0]) | int(m.v[1]) << 1 | int(m.v[2]) << 2 | int(m.v[3]) << 3; }

#endif
