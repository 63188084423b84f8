#include "Utilities/Exception.h"

#include "utilities/StringConvert.h"

#include <new>

namespace dun::Util {

Exception::Exception(const BasicString<char>& message, const BasicString<char>& file,
                     const BasicString<char>& function, std::uint32_t line)
    : text(std::make_unique<BasicString<char>>(message + "\n[File=" + file + "]\n[Function=" + function +
                                               "]\n[Line=" + toString(line) + "]\n")) {}

// Each copy owns its own text, so a copy outlives the exception it came from. A copy that cannot get
// memory for its text still exists and reports an empty text rather than failing to be thrown.
Exception::Exception(const Exception& other)
    : std::exception(other), text(other.text ? new (std::nothrow) BasicString<char>(*other.text) : nullptr) {}

Exception& Exception::operator=(const Exception& other) {
    if (this != &other) {
        text.reset(other.text ? new (std::nothrow) BasicString<char>(*other.text) : nullptr);
    }
    return *this;
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept {
    return text ? text->c_str() : "";
}

void throwException(const BasicString<char>& message, const char* file, const char* function,
                    std::uint32_t line) {
    throw Exception(message, BasicString<char>(file), BasicString<char>(function), line);
}

} // namespace dun::Util
