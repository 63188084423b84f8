#pragma once

#include <cstdint>

namespace dun::Util {

template <typename CharT> class BasicString;

// Throws dun::Util::Exception built from the message and the place it was raised.
[[noreturn]] void throwException(const BasicString<char>& message, const char* file, const char* function,
                                 std::uint32_t line);

} // namespace dun::Util

// The one way the system raises an error: the message with the file, the full signature of the
// enclosing function and the line of the throw site.
#define DUN_THROW(message) ::dun::Util::throwException((message), __FILE__, __PRETTY_FUNCTION__, __LINE__)
