#include "SaveWriter.h"

#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SaveWriter, TheLastTextPostedIsWhatTheFileHoldsOnceFlushedOrGone) {
    test::TempDir dir;
    const std::string file = (dir.path() / "saves" / "Crypt.save").string();
    {
        SaveWriter writer;
        for (int i = 0; i < 50; ++i) {
            writer.post(file.c_str(), ("round " + std::to_string(i) + "\n").c_str());
        }
        writer.flush();
        EXPECT_EQ(contents(file), "round 49\n");
        // A newer text replaces one still waiting; at least the first and the last were written.
        EXPECT_GE(writer.getWritten(), 1u);
        EXPECT_LE(writer.getWritten(), 50u);
        EXPECT_EQ(writer.getFailed(), 0u);
        // Posted and left: the writer's end still writes it.
        writer.post(file.c_str(), "last\n");
    }
    EXPECT_EQ(contents(file), "last\n");
}

TEST(SaveWriter, AWriteThatFailsIsCountedAndTheWriterGoesOn) {
    test::TempDir dir;
    // A file where the saves folder should be: the folder cannot be made.
    const auto blocker = dir.write("saves", "not a folder");
    const std::string good = (dir.path() / "elsewhere" / "Crypt.save").string();
    SaveWriter writer;
    testing::internal::CaptureStderr();
    writer.post((blocker / "Crypt.save").string().c_str(), "lost\n");
    writer.flush();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(writer.getFailed(), 1u);
    EXPECT_EQ(said.rfind("The game could not be saved; the save before stays. Save error", 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    writer.post(good.c_str(), "kept\n");
    writer.flush();
    EXPECT_EQ(writer.getWritten(), 1u);
    EXPECT_EQ(contents(good), "kept\n");
}
