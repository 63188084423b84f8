#include "Entities/TextEntity.h"

#include "KindMap.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lineTexts(const TextEntity& text) {
    std::vector<std::string> texts;
    for (const auto& line : text.lines) {
        texts.push_back(line.text.toStdString());
    }
    return texts;
}

} // namespace

TEST(TextEntity, SplitsItsMessageAtBackslashN) {
    const struct {
        std::string message;
        std::vector<std::string> lines;
    } cases[] = {
        {"The door is locked.", {"The door is locked."}},
        {"Find the key\\nin the cellar", {"Find the key", "in the cellar"}},
        {"a\\n\\nb", {"a", "", "b"}},
        {"ends\\n", {"ends", ""}},
        {"\\n", {"", ""}},
        {"", {""}},
        {"back\\slash n\\", {"back\\slash n\\"}},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Note = 1\n",
                            "[Note]\ntype = text\nmessage = " + c.message + "\nhoverTime = 0\n");
        auto& note = crypt.init<TextEntity>("Note");
        EXPECT_EQ(lineTexts(note), c.lines) << c.message;
        EXPECT_EQ(note.message.toStdString(), c.message);
    }

    test::KindMap crypt("Note = 1\n", "[Note]\ntype = text\nmessage = one\\ntwo\nhoverTime = 2500\n");
    auto& note = crypt.init<TextEntity>("Note");
    EXPECT_EQ(note.hoverTime, 2500.0f);
    EXPECT_FALSE(note.showing);
    note.showing = true;
    note.timer = 10.0f;
    TextEntity copy;
    copyEntity(copy, note);
    EXPECT_EQ(copy.message, note.message);
    EXPECT_EQ(lineTexts(copy), lineTexts(note));
    EXPECT_EQ(copy.hoverTime, 2500.0f);
    EXPECT_FALSE(copy.showing);
    EXPECT_EQ(copy.timer, 0.0f);
}

TEST(TextEntity, Messages) {
    const struct {
        std::string section, message;
    } cases[] = {
        {"hoverTime = 10\n",
         "Could not find \"message\" key in configuration! [section=Note][map=Crypt][entity=Note]"},
        {"message = hi\n",
         "Could not find \"hoverTime\" key in configuration! [section=Note][map=Crypt][entity=Note]"},
        {"message = hi\nhoverTime = long\n",
         "\"hoverTime\" is not a valid number! [section=Note][value=long][map=Crypt][entity=Note]"},
    };
    for (const auto& c : cases) {
        test::KindMap crypt("Note = 1\n", "[Note]\ntype = text\n" + c.section);
        EXPECT_EQ(crypt.initError("Note", "src/Managers/ConfigManager"), c.message) << c.section;
    }
}
