/*
 * Builds a zip package through a single libzip archive handle. The constructor opens the archive
 * with create and truncate. addFile and addBytes each make a libzip source and pass it to add,
 * which registers the entry and stamps the fixed time. close writes the archive. If close was
 * never reached, the destructor discards the archive so that nothing is written. Every libzip
 * failure becomes an Error carrying libzip's message.
 */
#include "PackageWriter.h"

#include <zip.h>

namespace {

// Every entry gets the same date so the same sources always give the same package.
constexpr time_t fixedTime = 1577836800; // 2020-01-01 00:00:00 UTC

} // namespace

PackageWriter::PackageWriter(const std::filesystem::path& path) : path(path), archive(nullptr) {
    int error = 0;
    // With ZIP_TRUNCATE, any existing file at the path is ignored and the package starts empty.
    archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_error_t details;
        // Turns libzip's integer error code into readable text for the exception.
        zip_error_init_with_code(&details, error);
        const std::string reason = zip_error_strerror(&details);
        zip_error_fini(&details);
        throw Error("Could not create package! [file=" + path.string() + "][error=" + reason + "]");
    }
}

// Runs when close was never called; discarding leaves any existing file at the path untouched.
PackageWriter::~PackageWriter() {
    if (archive != nullptr) {
        zip_discard(archive);
    }
}

void PackageWriter::addFile(const std::string& name, const std::filesystem::path& source) {
    zip_source_t* data = zip_source_file(archive, source.c_str(), 0, -1); // -1: to the end
    if (data == nullptr) {
        throw Error(failure("Could not read file for package! [file=" + source.string() + "]"));
    }
    add(name, data);
}

void PackageWriter::addBytes(const std::string& name, std::string bytes) {
    // Each string is kept behind a unique_ptr so its data pointer stays put when the vector grows.
    // Moving a short string could move its bytes.
    buffers.push_back(std::make_unique<std::string>(std::move(bytes)));
    // The last argument 0 tells libzip not to free the buffer; buffers owns it instead.
    zip_source_t* data = zip_source_buffer(archive, buffers.back()->data(), buffers.back()->size(), 0);
    if (data == nullptr) {
        throw Error(failure("Could not add bytes to package! [entry=" + name + "]"));
    }
    add(name, data);
}

void PackageWriter::add(const std::string& name, zip_source_t* data) {
    const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // libzip takes ownership of a source only when the add succeeds, so a failed add must free
        // it here.
        zip_source_free(data);
        throw Error(failure("Could not add entry to package! [entry=" + name + "]"));
    }
    // index was checked to be non-negative, so the cast keeps its value.
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), fixedTime, 0);
}

void PackageWriter::close() {
    // The message is built before zip_discard because failure() reads the archive's error, which
    // discarding frees. archive is nulled so the destructor does not discard it a second time.
    if (zip_close(archive) != 0) {
        const std::string message = failure("Could not write package! [file=" + path.string() + "]");
        zip_discard(archive);
        archive = nullptr;
        throw Error(message);
    }
    archive = nullptr;
}

std::string PackageWriter::failure(const std::string& what) const {
    return what + "[error=" + zip_strerror(archive) + "]";
}
