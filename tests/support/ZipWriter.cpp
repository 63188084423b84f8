#include "support/ZipWriter.h"

#include <fstream>
#include <stdexcept>
#include <zip.h>

namespace test {

void writeZip(const std::filesystem::path& path, const ZipEntries& entries, bool store) {
    if (entries.empty()) {
        // libzip writes no file for an archive without entries: lay down the bare end record.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string endRecord = std::string("PK\5\6") + std::string(18, '\0');
        out.write(endRecord.data(), static_cast<std::streamsize>(endRecord.size()));
        if (!out) {
            throw std::runtime_error("could not write zip " + path.string());
        }
        return;
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("could not create zip " + path.string());
    }
    for (const auto& [name, bytes] : entries) {
        zip_int64_t index = -1;
        if (!name.empty() && name.back() == '/') {
            index = zip_dir_add(archive, name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
            index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
            if (index < 0) {
                zip_source_free(source);
            } else if (store) {
                zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
            }
        }
        if (index < 0) {
            zip_discard(archive);
            throw std::runtime_error("could not add " + name + " to zip " + path.string());
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("could not write zip " + path.string());
    }
}

} // namespace test
