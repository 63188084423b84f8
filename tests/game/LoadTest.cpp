#include "Load.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using dun::Util::BasicString;

namespace {

std::string messageOf(const BasicString<char>& address, dun::Media::Config& config) {
    try {
        loadConfig(address, config);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(LoadConfig, MergesADiskFileIntoTheConfiguration) {
    test::TempDir dir;
    const auto path = dir.write("config.txt", "updateRate = 30\n[Extra]\nkey = value\n");
    dun::Media::Config config;
    config[""]["mapsPath"] = "kept";
    loadConfig(path.string().c_str(), config);
    EXPECT_EQ(config[""]["updateRate"].toStdString(), "30");
    EXPECT_EQ(config[""]["mapsPath"].toStdString(), "kept");
    EXPECT_EQ(config["Extra"]["key"].toStdString(), "value");
}

TEST(LoadConfig, AMissingFileNamesItsPath) {
    test::TempDir dir;
    const std::string path = (dir.path() / "config.txt").string();
    dun::Media::Config config;
    const auto message = messageOf(path.c_str(), config);
    EXPECT_EQ(message.rfind("Could not find config! [filepath=" + path + "]\n[File=src/Load.cpp]", 0), 0U)
        << message;
}

TEST(LoadConfig, AnAddressWithoutAFileNameIsRefused) {
    for (const char* address : {"", "configs/", "data.dp:"}) {
        dun::Media::Config config;
        const auto message = messageOf(address, config);
        EXPECT_EQ(message.rfind("Empty filepath!\n", 0), 0U) << address << ": " << message;
    }
}
