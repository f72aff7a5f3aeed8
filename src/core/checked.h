#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <type_traits>
#include <vector>

#include "core/game_error.h"

namespace kv {

using i32 = int32_t;
using u8 = uint8_t;
using f64 = double;

[[noreturn]] void RaiseRangeError();
[[noreturn]] void RaiseOverflowError();
[[noreturn]] void RaiseInvalidOp();

// Integer arithmetic that raises GameError on overflow, as the game's compiled checks did.
template <class T> inline T CheckedAdd(T a, T b) {
    T r;
    if (__builtin_add_overflow(a, b, &r)) RaiseOverflowError();
    return r;
}
template <class T> inline T CheckedSub(T a, T b) {
    T r;
    if (__builtin_sub_overflow(a, b, &r)) RaiseOverflowError();
    return r;
}
template <class T> inline T CheckedMul(T a, T b) {
    T r;
    if (__builtin_mul_overflow(a, b, &r)) RaiseOverflowError();
    return r;
}
// Truncating division ("div"); division by zero and MIN / -1 raise.
template <class T> inline T CheckedDiv(T a, T b) {
    if (b == 0) RaiseInvalidOp();
    if constexpr (std::is_signed_v<T>) {
        if (a == std::numeric_limits<T>::min() && b == -1) RaiseOverflowError();
    }
    return a / b;
}
// "mod": the sign follows the dividend.
template <class T> inline T CheckedMod(T a, T b) {
    if (b == 0) RaiseInvalidOp();
    if constexpr (std::is_signed_v<T>) {
        if (b == -1) return 0;
    }
    return a % b;
}

// Narrowing that raises when the value does not fit.
template <class To, class From> inline To CheckedCast(From v) {
    if (!std::in_range<To>(v)) RaiseRangeError();
    return static_cast<To>(v);
}

// Float to integer, toward zero. NaN and values outside i32 raise.
inline i32 Trunc(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) RaiseRangeError();
    return static_cast<i32>(v);
}
// Float to integer, halves to even. NaN and values outside i32 raise.
inline i32 Round(double v) {
    if (!(v >= -2147483648.5 && v <= 2147483647.5)) RaiseRangeError();
    double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    if (r < -2147483648.0 || r > 2147483647.0) RaiseRangeError();
    return static_cast<i32>(r);
}

// Checked element access for C arrays, std::array and std::vector.
template <class T, std::size_t N, class I> inline T& At(T (&a)[N], I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= N) RaiseRangeError();
    return a[i];
}
template <class T, std::size_t N, class I> inline const T& At(const T (&a)[N], I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= N) RaiseRangeError();
    return a[i];
}
template <class T, std::size_t N, class I> inline T& At(std::array<T, N>& a, I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= N) RaiseRangeError();
    return a[static_cast<std::size_t>(i)];
}
template <class T, std::size_t N, class I> inline const T& At(const std::array<T, N>& a, I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= N) RaiseRangeError();
    return a[static_cast<std::size_t>(i)];
}
template <class T, class A, class I> inline T& At(std::vector<T, A>& v, I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= v.size()) RaiseRangeError();
    return v[static_cast<std::size_t>(i)];
}
template <class T, class A, class I> inline const T& At(const std::vector<T, A>& v, I i) {
    static_assert(std::is_integral_v<I>);
    if (i < 0 || static_cast<std::make_unsigned_t<I>>(i) >= v.size()) RaiseRangeError();
    return v[static_cast<std::size_t>(i)];
}

// Degrees to radians with pi/180 as one constant: stored angles depend on the exact bits.
inline double DegToRad(double d) { return d * (M_PI / 180.0); }

} // namespace kv
