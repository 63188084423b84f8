#pragma once

#include "utilities/BasicString.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fmt/format.h>
#include <type_traits>

namespace dun::Util {

enum class IntegralBase { Binary = 0, Decimal = 1, Octal = 2, Hexadecimal = 3 };

// Base 10: leading white space and a sign, then digits up to the first other byte; no digits, or a value
// outside the 64-bit range, fails. The result is narrowed to T.
template <typename T> T toIntegral(const BasicString<char>& text) {
    static_assert(std::is_integral_v<T>);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE) {
        DUN_THROW("Failed to convert string to integral! Invalid argument. [string=" + text + "]");
    }
    return static_cast<T>(value);
}

// The standard string-to-double rules (so '12abc' gives 12 and '1e2' gives 100), narrowed to T.
template <typename T> T toDecimal(const BasicString<char>& text) {
    static_assert(std::is_floating_point_v<T>);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) {
        DUN_THROW("Failed to convert string to decimal! Invalid argument. [string=" + text + "]");
    }
    return static_cast<T>(value);
}

template <typename T> BasicString<char> toString(T value, IntegralBase base = IntegralBase::Decimal) {
    static_assert(std::is_integral_v<T>);
    switch (base) {
    case IntegralBase::Decimal: {
        // Digits from the least significant end; the magnitude is taken unsigned so the minimum fits.
        using Unsigned = std::make_unsigned_t<T>;
        const bool negative = value < 0;
        Unsigned magnitude =
            negative ? Unsigned(0) - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
        char buffer[24];
        int position = 24;
        do {
            buffer[--position] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) {
            buffer[--position] = '-';
        }
        return BasicString<char>(buffer + position, static_cast<std::uint32_t>(24 - position));
    }
    case IntegralBase::Binary:
        return BasicString<char>(fmt::format("{0:b}", value));
    case IntegralBase::Octal:
        return BasicString<char>(fmt::format("{0:o}", value));
    case IntegralBase::Hexadecimal:
        return BasicString<char>(fmt::format("{0:x}", value));
    }
    DUN_THROW("Failed to convert integral to string! Invalid base.");
}

// Decimal numbers in messages, in the shortest general form ("{:g}").
inline BasicString<char> toString(double value) {
    return BasicString<char>(fmt::format("{:g}", value));
}
inline BasicString<char> toString(float value) {
    return toString(static_cast<double>(value));
}

} // namespace dun::Util
