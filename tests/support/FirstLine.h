#pragma once

#include <exception>
#include <functional>
#include <string>

namespace test {

// The first line of a message: what a player reads first, before the source location lines.
std::string firstLine(const std::string& text);
std::string firstLine(const std::exception& e);

// The first line of the dun::Util::Exception the action throws, or "<no exception>". When `origin` is
// given (say "[File=src/Media/Zip"), the whole text must contain it too.
std::string firstLine(const std::function<void()>& action, const std::string& origin = "");

} // namespace test
