#pragma once

#include "utilities/BasicString.h"

#include <cstdint>
#include <exception>
#include <memory>

namespace dun::Util {

// The system's one exception type. Its text is the message followed by the place it was raised:
// "message\n[File=file]\n[Function=function]\n[Line=line]\n".
class Exception : public std::exception {
public:
    Exception(const BasicString<char>& message, const BasicString<char>& file,
              const BasicString<char>& function, std::uint32_t line);
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override;

    const char* what() const noexcept override;

private:
    std::unique_ptr<BasicString<char>> text;
};

} // namespace dun::Util
