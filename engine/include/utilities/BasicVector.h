/*
 * Fixed-size vectors of N plain numbers, with element-wise arithmetic, a dot product, a length and
 * a parser from text. The text constructor splits at commas, numberText cuts each piece down to
 * its run of number bytes, toDecimal reads that run as a double, and fromNumber narrows it to T.
 * Binary operators take their left side by value and reuse the compound forms, so each result is a
 * fresh copy. The checks at the end fix the layout at exactly N packed elements.
 */
#pragma once

#include "utilities/BasicString.h"
#include "utilities/StringConvert.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace dun::Util {

// N plain numbers and nothing else; written in files as '{ x, y }'.
template <typename T, std::size_t N> struct Vector {
    static_assert(std::is_arithmetic_v<T> && N >= 1);

    // Value-initialised, so a default vector is all zeros; the text constructor relies on this for
    // missing pieces.
    T elements[N]{};

    constexpr Vector() = default;

    // Exactly N arithmetic arguments are required, and only for N > 1; a one-element vector uses
    // the explicit constructor below, so a bare number never turns into a vector silently.
    template <typename... Values>
    requires(sizeof...(Values) == N && N > 1 &&
             (std::is_arithmetic_v<Values> && ...)) constexpr Vector(Values... values)
        : elements{static_cast<T>(values)...} {}

    template <typename Value>
    requires(N == 1 && std::is_arithmetic_v<Value>) constexpr explicit Vector(Value value)
        : elements{static_cast<T>(value)} {}

    // Integer vectors widen to float ones implicitly; every other conversion is spelled out.
    template <typename U>
    requires(!std::is_same_v<U, T>) constexpr explicit(!(std::is_floating_point_v<T> &&
                                                         std::is_integral_v<U>))
        Vector(const Vector<U, N>& other) {
        for (std::size_t i = 0; i < N; ++i) {
            elements[i] = static_cast<T>(other.elements[i]);
        }
    }

    // Pieces split at ','; each piece's number starts at its first digit, '.' or '-' and ends before the
    // next byte that is none of them. Missing pieces stay 0, extra pieces are ignored, int truncates.
    explicit Vector(const BasicString<char>& text) {
        // An empty text makes split throw its range error before any parsing. Example: "{ 3.7, -2
        // }" into Vec2i splits into "{ 3.7" and " -2 }", then reads 3.7 and -2, and truncation
        // gives { 3, -2 }.
        const auto pieces = split(text, ',');
        for (std::size_t i = 0; i < N && i < pieces.size(); ++i) {
            const BasicString<char> number = numberText(pieces[i]);
            double value = 0;
            // A failed conversion is reported with both the whole text and the piece that failed.
            try {
                value = toDecimal<double>(number);
            } catch (const std::exception&) {
                DUN_THROW("Could not convert String to Vector, invalid number value! [String=" + text +
                          "][value=" + number + "]");
            }
            elements[i] = fromNumber(value);
        }
    }

    constexpr T& operator[](std::size_t i) { return elements[i]; }
    constexpr const T& operator[](std::size_t i) const { return elements[i]; }

    constexpr T& x() { return elements[0]; }
    constexpr const T& x() const { return elements[0]; }
    constexpr T& y() requires(N >= 2) { return elements[1]; }
    constexpr const T& y() const requires(N >= 2) { return elements[1]; }
    constexpr T& z() requires(N >= 3) { return elements[2]; }
    constexpr const T& z() const requires(N >= 3) { return elements[2]; }
    constexpr T& w() requires(N >= 4) { return elements[3]; }
    constexpr const T& w() const requires(N >= 4) { return elements[3]; }

    constexpr Vector& operator+=(const Vector& o) {
        for (std::size_t i = 0; i < N; ++i) {
            elements[i] += o.elements[i];
        }
        return *this;
    }
    constexpr Vector& operator-=(const Vector& o) {
        for (std::size_t i = 0; i < N; ++i) {
            elements[i] -= o.elements[i];
        }
        return *this;
    }
    constexpr Vector& operator*=(T s) {
        for (auto& e : elements) {
            e *= s;
        }
        return *this;
    }
    // Integer vectors divide with truncation: { 7, -7 } / 2 gives { 3, -3 }.
    constexpr Vector& operator/=(T s) {
        for (auto& e : elements) {
            e /= s;
        }
        return *this;
    }

    friend constexpr Vector operator+(Vector a, const Vector& b) { return a += b; }
    friend constexpr Vector operator-(Vector a, const Vector& b) { return a -= b; }
    friend constexpr Vector operator-(Vector a) {
        for (auto& e : a.elements) {
            e = -e;
        }
        return a;
    }
    friend constexpr Vector operator*(Vector a, T s) { return a *= s; }
    friend constexpr Vector operator*(T s, Vector a) { return a *= s; }
    friend constexpr Vector operator/(Vector a, T s) { return a /= s; }
    // Element-wise product, as used for scaling by per-axis factors.
    friend constexpr Vector operator*(Vector a, const Vector& b) {
        for (std::size_t i = 0; i < N; ++i) {
            a.elements[i] *= b.elements[i];
        }
        return a;
    }
    friend constexpr bool operator==(const Vector& a, const Vector& b) {
        for (std::size_t i = 0; i < N; ++i) {
            if (a.elements[i] != b.elements[i]) {
                return false;
            }
        }
        return true;
    }

    constexpr T dot(const Vector& o) const {
        T sum{};
        for (std::size_t i = 0; i < N; ++i) {
            sum += elements[i] * o.elements[i];
        }
        return sum;
    }
    // The dot product is summed in T and only then widened to double for the square root.
    float length() const { return static_cast<float>(std::sqrt(static_cast<double>(dot(*this)))); }

private:
    // Integer elements truncate toward zero; values beyond the type's range stop at its ends.
    static T fromNumber(double value) {
        // The value passes through float first, so an int field reading 16777217 gets 16777216;
        // 1e10 stops at 2147483647.
        if constexpr (std::is_integral_v<T>) {
            constexpr double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
            constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
            return static_cast<T>(
                std::trunc(std::clamp(static_cast<double>(static_cast<float>(value)), lowest, highest)));
        } else {
            return static_cast<T>(static_cast<float>(value));
        }
    }

    static bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

    // "x=-1.5y" gives "-1.5", and "1-2" gives the whole run "1-2", which strtod reads as 1.
    static BasicString<char> numberText(const BasicString<char>& piece) {
        std::uint32_t begin = 0;
        while (begin < piece.getLength() && !isNumberByte(piece[begin])) {
            ++begin;
        }
        // With no number byte at all, the scan restarts at 0 and yields an empty run; toDecimal
        // then fails, and the constructor raises its invalid-number error.
        if (begin == piece.getLength()) {
            begin = 0;
        }
        std::uint32_t end = begin;
        while (end < piece.getLength() && isNumberByte(piece[end])) {
            ++end;
        }
        return piece.substring(begin, end - begin);
    }
};

using Vec2f = Vector<float, 2>;
using Vec2i = Vector<int, 2>;
using Vec3f = Vector<float, 3>;
using Vec4f = Vector<float, 4>;

// No padding: a Vec2f takes exactly the bytes of two floats.
static_assert(sizeof(Vector<float, 2>) == 2 * sizeof(float));
static_assert(sizeof(Vector<float, 4>) == 4 * sizeof(float));

} // namespace dun::Util
