#pragma once

#include "utilities/BasicString.h"

#include <vector>

namespace dun::System {

// True when the path names an existing entry, file or directory. Throws only for malformed paths:
// 260 characters or more, or a last character of '\' or '*'.
bool fileExists(const Util::BasicString<char>& path);
// The same test with messages that speak of a path.
bool pathExists(const Util::BasicString<char>& path);
// Every entry of the directory, "." and ".." and subdirectories included, as path + "/" + name, in the
// order the system lists them.
std::vector<Util::BasicString<char>> getAllFiles(const Util::BasicString<char>& path);
// The folder of the running program's file, with every link resolved and no trailing separator; empty
// when the system cannot tell.
Util::BasicString<char> executableFolder();

} // namespace dun::System
