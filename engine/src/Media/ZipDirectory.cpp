/*
 * Refuses any file name holding '/' before the creating access makes an entry, and answers lookups
 * by exact name.
 */
#include "Media/ZipDirectory.h"

#include "utilities/Throw.h"

namespace dun::Media {

ZipDirectory::Bytes& ZipDirectory::operator[](const String& name) {
    // An empty name passes, so a directory can hold a file named "".
    if (name.getLength() != 0 && name.view().find('/') != std::string_view::npos) {
        DUN_THROW("Zip error, illegal directory path symbol in file name!");
    }
    return files[name];
}

bool ZipDirectory::hasFile(const String& name) const {
    return files.find(name) != files.end();
}

} // namespace dun::Media
