#include "Load.h"

#include "utilities/Throw.h"

#include <filesystem>
#include <system_error>

using dun::Util::BasicString;

namespace {

// The name after the package separator and the last '/', whichever comes later.
BasicString<char> filePart(const BasicString<char>& address) {
    if (address.isEmpty()) {
        return address;
    }
    std::uint32_t start = 0;
    const long colon = address.indexOf(':');
    if (colon >= 0) {
        start = static_cast<std::uint32_t>(colon) + 1;
    }
    const long slash = address.lastIndexOf('/');
    if (slash >= 0 && static_cast<std::uint32_t>(slash) + 1 > start) {
        start = static_cast<std::uint32_t>(slash) + 1;
    }
    return start >= address.getLength() ? BasicString<char>() : address.substring(start);
}

// Stands in for dun::System::fileExists until the file-system helpers land: true for files and folders.
bool fileExists(const BasicString<char>& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(path.toStdString()), error);
}

} // namespace

void loadConfig(const BasicString<char>& address, dun::Media::Config& config) {
    if (filePart(address).isEmpty()) {
        DUN_THROW(BasicString<char>("Empty filepath!"));
    }
    if (!fileExists(address)) {
        DUN_THROW("Could not find config! [filepath=" + address + "]");
    }
    config.fileToConfig(address);
}
