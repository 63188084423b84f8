#pragma once

#include "utilities/Throw.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace dun::Util {

template <typename CharT> class BasicString;

namespace detail {
// Numbers in messages are written in decimal; kept here so the string header needs no conversion header.
template <typename CharT> BasicString<CharT> decimal(std::uint64_t value);
} // namespace detail

// The engine's owning byte string: always null-terminated, with exactly length + 1 bytes of storage.
template <typename CharT> class BasicString {
    static_assert(std::is_same_v<CharT, char>, "The engine only uses byte strings");

public:
    BasicString() : capacity(1), length(0), data(new char[1]{0}) {}

    // A character array (a literal) keeps all of its bytes but the last; a pointer counts up to its
    // terminator. One constrained template takes both so that overload resolution cannot confuse them.
    template <typename Source>
    requires(std::is_same_v<std::remove_cvref_t<Source>, std::nullptr_t> ||
             std::is_same_v<std::decay_t<Source>, const char*> || std::is_same_v<std::decay_t<Source>, char*>)
        BasicString(Source&& source) {
        using Plain = std::remove_reference_t<Source>;
        if constexpr (std::is_same_v<std::remove_cv_t<Plain>, std::nullptr_t>) {
            DUN_THROW(BasicString("Null pointer passed! [pointer=string]"));
        } else if constexpr (std::is_array_v<Plain> && std::is_const_v<std::remove_extent_t<Plain>>) {
            assign(source, static_cast<std::uint32_t>(std::extent_v<Plain> - 1));
        } else if constexpr (std::is_array_v<Plain>) {
            // A writable buffer is usually only partly filled: stop at its first terminator.
            assign(source, static_cast<std::uint32_t>(strnlen(source, std::extent_v<Plain>)));
        } else {
            if (source == nullptr) {
                DUN_THROW(BasicString("Null pointer passed! [pointer=string]"));
            }
            assign(source, static_cast<std::uint32_t>(std::strlen(source)));
        }
    }

    BasicString(const char* source, std::uint32_t count) {
        if (source == nullptr) {
            DUN_THROW(BasicString("Null pointer passed! [pointer=string]"));
        }
        assign(source, count);
    }

    explicit BasicString(std::string_view source)
        : BasicString(source.data() ? source.data() : "", static_cast<std::uint32_t>(source.size())) {}

    // A moved-from source is copied as the empty string it reads as, so every copy holds its terminator.
    BasicString(const BasicString& other)
        : capacity(other.storedCapacity()), length(other.length), data(new char[other.storedCapacity()]) {
        std::memcpy(data, other.bytes(), capacity);
    }

    BasicString(BasicString&& other) noexcept
        : capacity(other.capacity), length(other.length), data(other.data) {
        other.data = nullptr;
        other.capacity = 0;
        other.length = 0;
    }

    BasicString& operator=(const BasicString& other) {
        if (this == &other) {
            return *this;
        }
        if (capacity != other.storedCapacity() || data == nullptr) {
            char* fresh = new char[other.storedCapacity()];
            delete[] data;
            data = fresh;
            capacity = other.storedCapacity();
        }
        std::memcpy(data, other.bytes(), capacity);
        length = other.length;
        return *this;
    }

    BasicString& operator=(BasicString&& other) noexcept {
        if (this != &other) {
            delete[] data;
            capacity = other.capacity;
            length = other.length;
            data = other.data;
            other.data = nullptr;
            other.capacity = 0;
            other.length = 0;
        }
        return *this;
    }

    virtual ~BasicString() { delete[] data; }

    // Leading and trailing bytes below 33 (as signed bytes, so 128..255 too) and 127 are dropped.
    virtual BasicString trim() const {
        if (length == 0) {
            return BasicString();
        }
        if (length == 1) {
            return isBlank(data[0]) ? BasicString() : *this;
        }
        std::uint32_t first = 0;
        while (first < length - 1 && isBlank(data[first])) {
            ++first;
        }
        std::uint32_t last = length;
        while (last > first && isBlank(data[last - 1])) {
            --last;
        }
        if (last == first) {
            return BasicString();
        }
        return substring(first, last - first);
    }

    char& operator[](std::uint32_t index) const {
        if (index >= capacity) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(index) +
                      ", capacity=" + detail::decimal<CharT>(capacity) + "]");
        }
        return data[index];
    }

    long indexOf(char c, std::uint32_t from = 0) const {
        if (from >= length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(from) +
                      ", length=" + detail::decimal<CharT>(length) + "]");
        }
        for (std::uint32_t p = from; p < length; ++p) {
            if (data[p] == c) {
                return static_cast<long>(p);
            }
        }
        return -1;
    }

    long indexOf(const BasicString& s, std::uint32_t from = 0) const {
        if (static_cast<std::uint64_t>(from) + s.length > length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(from) +
                      ", length=" + detail::decimal<CharT>(length) +
                      ", tofind::length=" + detail::decimal<CharT>(s.length) + "]");
        }
        for (std::uint32_t p = from; p + s.length <= length; ++p) {
            if (std::memcmp(data + p, s.data, s.length) == 0) {
                return static_cast<long>(p);
            }
        }
        return -1;
    }

    long lastIndexOf(char c, std::uint32_t from) const {
        if (from >= length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(from) +
                      ", length=" + detail::decimal<CharT>(length) + "]");
        }
        for (long p = from; p >= 0; --p) {
            if (data[p] == c) {
                return p;
            }
        }
        return -1;
    }
    long lastIndexOf(char c) const { return lastIndexOf(c, length - 1); }

    long lastIndexOf(const BasicString& s, std::uint32_t from) const {
        if (static_cast<std::uint64_t>(from) + s.length > length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(from) +
                      ", length=" + detail::decimal<CharT>(length) +
                      ", tofind::length=" + detail::decimal<CharT>(s.length) + "]");
        }
        for (long p = from; p >= 0; --p) {
            if (std::memcmp(data + p, s.data, s.length) == 0) {
                return p;
            }
        }
        return -1;
    }
    long lastIndexOf(const BasicString& s) const {
        return lastIndexOf(s, length >= s.length ? length - s.length : length);
    }

    BasicString substring(std::uint32_t start, std::uint32_t count) const {
        if (static_cast<std::uint64_t>(start) + count > length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(start) +
                      ", length=" + detail::decimal<CharT>(count) +
                      ", this::length=" + detail::decimal<CharT>(length) + "]");
        }
        return BasicString(data + start, count);
    }

    BasicString substring(std::uint32_t start) const {
        if (start >= length) {
            DUN_THROW(BasicString("Index out of range! [index=") + detail::decimal<CharT>(start) +
                      ", length=" + detail::decimal<CharT>(length) + "]");
        }
        return BasicString(data + start, length - start);
    }

    bool startsWith(const BasicString& prefix) const {
        return prefix.length <= length && std::memcmp(data, prefix.data, prefix.length) == 0;
    }
    bool endsWith(const BasicString& suffix) const {
        return suffix.length <= length &&
               std::memcmp(data + length - suffix.length, suffix.data, suffix.length) == 0;
    }

    BasicString& operator+=(const BasicString& other) { return *this = *this + other; }
    BasicString& operator+=(char c) { return *this = *this + c; }

    friend BasicString operator+(const BasicString& a, const BasicString& b) {
        return join(a.bytes(), a.length, b.bytes(), b.length);
    }
    template <std::size_t N> friend BasicString operator+(const BasicString& a, const char (&b)[N]) {
        return join(a.bytes(), a.length, b, static_cast<std::uint32_t>(N - 1));
    }
    template <std::size_t N> friend BasicString operator+(const char (&a)[N], const BasicString& b) {
        return join(a, static_cast<std::uint32_t>(N - 1), b.bytes(), b.length);
    }
    // A writable buffer, as in construction, is read up to its first terminator: a literal's overload
    // would take all of it, the garbage after the text included.
    template <std::size_t N> friend BasicString operator+(const BasicString& a, char (&b)[N]) {
        return join(a.bytes(), a.length, b, static_cast<std::uint32_t>(strnlen(b, N)));
    }
    template <std::size_t N> friend BasicString operator+(char (&a)[N], const BasicString& b) {
        return join(a, static_cast<std::uint32_t>(strnlen(a, N)), b.bytes(), b.length);
    }
    friend BasicString operator+(const BasicString& a, char c) { return join(a.bytes(), a.length, &c, 1); }

    // Equal lengths and bytes; a zero byte that both hold at the same place ends the comparison as equal.
    friend bool operator==(const BasicString& a, const BasicString& b) {
        if (a.length != b.length) {
            return false;
        }
        for (std::uint32_t i = 0; i < a.length; ++i) {
            if (a.data[i] != b.data[i]) {
                return false;
            }
            if (a.data[i] == 0) {
                return true;
            }
        }
        return true;
    }

    // Byte-wise with signed bytes, a prefix first: the order of every keyed table in the system.
    friend bool operator<(const BasicString& a, const BasicString& b) {
        const std::uint32_t common = a.length < b.length ? a.length : b.length;
        for (std::uint32_t i = 0; i < common; ++i) {
            const auto x = static_cast<signed char>(a.data[i]);
            const auto y = static_cast<signed char>(b.data[i]);
            if (x != y) {
                return x < y;
            }
        }
        return a.length < b.length;
    }
    friend bool operator>(const BasicString& a, const BasicString& b) { return b < a; }
    friend bool operator<=(const BasicString& a, const BasicString& b) { return !(b < a); }
    friend bool operator>=(const BasicString& a, const BasicString& b) { return !(a < b); }

    const char* c_str() const { return bytes(); }
    std::string_view view() const { return {bytes(), length}; }
    std::string toStdString() const { return std::string(bytes(), length); }
    std::uint32_t getLength() const { return length; }
    std::uint32_t getCapacity() const { return capacity; }
    bool isEmpty() const { return length == 0; }

private:
    // A moved-from string has given its buffer away; it reads as the empty string.
    static constexpr char emptyText[1] = {0};
    const char* bytes() const { return data != nullptr ? data : emptyText; }
    std::uint32_t storedCapacity() const { return data != nullptr ? capacity : 1; }

    static bool isBlank(char c) {
        const auto b = static_cast<signed char>(c);
        return b < 33 || b == 127;
    }

    void assign(const char* source, std::uint32_t count) {
        data = new char[static_cast<std::size_t>(count) + 1];
        capacity = count + 1;
        length = count;
        std::memcpy(data, source, count);
        data[count] = 0;
    }

    struct Sized {};
    // A buffer for `count` characters and the terminator, to be filled by the caller.
    BasicString(std::uint32_t count, Sized)
        : capacity(count + 1), length(count), data(new char[static_cast<std::size_t>(count) + 1]) {
        data[count] = 0;
    }

    static BasicString join(const char* a, std::uint32_t aLength, const char* b, std::uint32_t bLength) {
        BasicString result(aLength + bLength, Sized{});
        std::memcpy(result.data, a, aLength);
        std::memcpy(result.data + aLength, b, bLength);
        return result;
    }

    std::uint32_t capacity;
    std::uint32_t length;
    char* data;
};

using String = BasicString<char>;

namespace detail {
template <typename CharT> BasicString<CharT> decimal(std::uint64_t value) {
    char digits[21];
    int position = 20;
    digits[position] = 0;
    do {
        digits[--position] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return BasicString<CharT>(digits + position, static_cast<std::uint32_t>(20 - position));
}
} // namespace detail

// Splits at every separator found scanning from the front: a separator at position 0 yields no piece,
// two adjacent separators yield an empty one, and the rest after the last separator, if any, is the last.
// The first search refuses an empty text (or one shorter than a string separator) with its range error.
template <typename Separator>
std::vector<BasicString<char>> splitWith(const BasicString<char>& text, const Separator& separator,
                                         std::uint32_t separatorLength) {
    std::vector<BasicString<char>> pieces;
    std::uint32_t start = 0;
    long found = text.indexOf(separator, 0);
    while (found >= 0 && separatorLength > 0) {
        const auto p = static_cast<std::uint32_t>(found);
        if (p > 0) {
            pieces.push_back(text.substring(start, p - start));
        }
        start = p + separatorLength;
        // What is left cannot hold another separator: it is the last piece.
        if (static_cast<std::uint64_t>(start) + separatorLength > text.getLength()) {
            break;
        }
        found = text.indexOf(separator, start);
    }
    if (start < text.getLength()) {
        pieces.push_back(text.substring(start));
    }
    return pieces;
}

inline std::vector<BasicString<char>> split(const BasicString<char>& text, char separator) {
    return splitWith(text, separator, 1);
}

inline std::vector<BasicString<char>> split(const BasicString<char>& text,
                                            const BasicString<char>& separator) {
    return splitWith(text, separator, separator.getLength());
}

} // namespace dun::Util

template <> struct std::hash<dun::Util::BasicString<char>> {
    std::size_t operator()(const dun::Util::BasicString<char>& s) const noexcept {
        return std::hash<std::string_view>()(s.view());
    }
};
