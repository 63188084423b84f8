/*
 * Tests the text entity: how its message is split into lines at the two-character sequence
 * backslash-n, how a font measures those lines, which configuration errors it reports, and how
 * firing shows a shared box that later updates hide. Entities are built either from a
 * configuration section through test::KindMap or by hand with the note helper. The hand-made lines
 * have fixed widths and a 20-pixel height, so layout numbers can be checked without a font. The
 * box state (shownLines, background, drawnThisFrame) is static on TextEntity, so whichever text
 * fired last decides what any text's render draws.
 */
#include "Entities/TextEntity.h"

#include "KindMap.h"
#include "Pipeline.h"
#include "support/EngineSession.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns each line into a std::string so a whole layout can be compared against a vector in one
// EXPECT_EQ.
std::vector<std::string> lineTexts(const TextEntity& text) {
    std::vector<std::string> texts;
    for (const auto& line : text.lines) {
        texts.push_back(line.text.toStdString());
    }
    return texts;
}

} // namespace

TEST(TextEntity, SplitsItsMessageAtBackslashN) {
    // In these C++ literals "\\n" is a backslash followed by n, not a newline. Each separator ends
    // a line, so "ends\\n" gives a trailing empty line, "\\n" alone gives two empty lines and an
    // empty message still gives one empty line. A backslash not followed by n stays in the text.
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
        // A fresh map for each case registers Note under id 1; hoverTime is given because the
        // Messages test shows it is a required key.
        test::KindMap crypt("Note = 1\n",
                            "[Note]\ntype = text\nmessage = " + c.message + "\nhoverTime = 0\n");
        auto& note = crypt.init<TextEntity>("Note");
        EXPECT_EQ(lineTexts(note), c.lines) << c.message;
        // The message keeps its raw form with the separators; only the lines are split.
        EXPECT_EQ(note.message.toStdString(), c.message);
    }

    test::KindMap crypt("Note = 1\n", "[Note]\ntype = text\nmessage = one\\ntwo\nhoverTime = 2500\n");
    auto& note = crypt.init<TextEntity>("Note");
    EXPECT_EQ(note.hoverTime, 2500.0f);
    EXPECT_FALSE(note.showing);
    // Run state is set before copying so the checks below can show that copyEntity carries the
    // message, lines and hover time but starts the copy hidden with a zero timer.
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

TEST(TextEntity, LinesMeasuredWithTheFontLeaveRoomForTheirCapitalsAndDescenders) {
    // Inside an engine session each configured line gets a font and is measured by it, unlike the
    // hand-made lines of the later tests.
    test::EngineSession session("windowDimensions = { 320, 240 }\n");
    // The message ends with a separator before the section's newline, so it has a third, empty
    // line, which must measure 0 wide.
    test::KindMap crypt("Note = 1\n", "[Note]\ntype = text\nmessage = Quietly, gently\\nJumping yaks\\n"
                                      "\nhoverTime = 0\n");
    const auto& note = crypt.init<TextEntity>("Note");
    ASSERT_EQ(note.lines.size(), 3u);
    for (const dun::Graphics::Text& line : note.lines) {
        ASSERT_NE(line.font, nullptr);
        // Lines are stacked by their heights from baseline to baseline: at least the 20-pixel font's size,
        // or a line's descenders would meet the capitals of the line below.
        EXPECT_GE(line.height, 20.0f) << line.text.toStdString();
    }
    EXPECT_GT(note.lines[0].width, note.lines[1].width);
    EXPECT_EQ(note.lines[2].width, 0.0f);
}

TEST(TextEntity, Messages) {
    // Each case leaves out or spoils one key. The expected text carries the section and bad value
    // as bracketed tags, then the map and entity names; the second argument of initError gives the
    // source the message is expected from.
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
    // The ending key is optional and only 0 or 1.
    for (const std::string value : {"yes", "2", ""}) {
        test::KindMap crypt("Note = 1\n",
                            "[Note]\ntype = text\nmessage = hi\nhoverTime = 1\nendsMap = " + value + "\n");
        EXPECT_EQ(crypt.initError("Note", "src/Entity"),
                  "A text's endsMap must be 0 or 1! [endsMap=" + value + "][map=Crypt][entity=Note]");
    }
    // Without the key endsMap is false.
    for (const auto& [line, ends] :
         {std::pair<std::string, bool>{"", false}, {"endsMap = 0\n", false}, {"endsMap = 1\n", true}}) {
        test::KindMap crypt("Note = 1\n", "[Note]\ntype = text\nmessage = hi\nhoverTime = 1\n" + line);
        EXPECT_EQ(crypt.init<TextEntity>("Note").endsMap, ends) << line;
    }
}

namespace {

// A text entity with lines of known size, as a font would measure them.
std::unique_ptr<TextEntity> note(const std::vector<std::pair<std::string, float>>& lines, float hoverTime) {
    // Every line gets height 20, so two lines add up to a total height of 40 in the layout checks.
    auto text = std::make_unique<TextEntity>();
    for (const auto& [words, width] : lines) {
        dun::Graphics::Text line;
        line.text = words.c_str();
        line.width = width;
        line.height = 20.0f;
        text->lines.push_back(line);
    }
    text->hoverTime = hoverTime;
    return text;
}

// Only a TRIGGERED event shows a text; the touch check in the next test confirms a touch does not.
void fire(TextEntity& text) {
    EntityEvent event;
    event.type = EntityEvent::TRIGGERED;
    text.event(event);
}

// Reads the static shownLines shared by all text entities, so it reflects the text that fired
// last.
std::vector<std::string> shownTexts() {
    std::vector<std::string> texts;
    for (const auto& line : TextEntity::shownLines) {
        texts.push_back(line.text.toStdString());
    }
    return texts;
}

} // namespace

TEST(TextEntity, TheNewestMessageReplacesTheBoxAndItHidesAfterItsTime) {
    auto first = note({{"one", 100.0f}, {"two", 300.0f}}, 1000.0f);
    auto second = note({{"three", 200.0f}}, 0.0f);
    fire(*first);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"one", "two"}));
    // maxLineWidth is the widest line (300) and totalHeight is the sum of the heights, 20 + 20 =
    // 40.
    EXPECT_EQ(first->maxLineWidth, 300.0f);
    EXPECT_EQ(first->totalHeight, 40.0f);
    fire(*second);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"three"})
        << "the second one fired in the same update wins";

    EntityEvent touch;
    touch.type = EntityEvent::TOUCHED;
    auto quiet = note({{"never", 10.0f}}, 1000.0f);
    quiet->event(touch);
    EXPECT_FALSE(quiet->showing) << "only a trigger shows a text";

    // With a hover time of 1000, 999 ms keeps the first text shown and one more millisecond,
    // reaching 1000, hides it.
    first->update(999.0f);
    second->update(16.0f);
    EXPECT_TRUE(first->showing);
    EXPECT_FALSE(second->showing) << "a hover time of 0 hides the box on the next update";
    first->update(1.0f);
    EXPECT_FALSE(first->showing);
}

// Worked layout for an 800 by 600 screen: the widest line is 300, so the box starts at 400 − 150 −
// 10 = 240 and is 300 + 2 × 10 = 320 wide and 40 + 2 × 10 = 60 tall, with its top at 30. Each line
// is centred on its own: 400 − 50 = 350 for the 100-wide line and 400 − 150 = 250 for the 300-wide
// one. Their y values are 30 + 10 + 20 = 60, then 20 lower at 80.
TEST(TextEntity, TheBoxIsCentredAtTheTopAndDrawnOncePerFrame) {
    // resolution is global, so it is saved here and put back at the end for later tests.
    const auto savedResolution = resolution;
    resolution = {800, 600};
    auto text = note({{"a short line", 100.0f}, {"a rather longer line", 300.0f}}, 1000.0f);
    auto other = note({{"other", 50.0f}}, 1000.0f);
    // other fires first and text last, so text's lines fill the box even though the render call
    // goes through other.
    fire(*other);
    fire(*text);
    DrawQueue queue;
    // A zero-length update uses up none of the hover time, so text is still shown when the box is
    // drawn.
    text->update(0.0f);
    other->render(queue);
    EXPECT_EQ(TextEntity::background.first, dun::Util::Vec2f(400.0f - 150.0f - 10.0f, 30.0f));
    EXPECT_EQ(TextEntity::background.second, dun::Util::Vec2f(320.0f, 60.0f));
    ASSERT_EQ(TextEntity::shownLines.size(), 2u);
    EXPECT_EQ(TextEntity::shownLines[0].position, dun::Util::Vec2f(350.0f, 60.0f));
    EXPECT_EQ(TextEntity::shownLines[1].position, dun::Util::Vec2f(250.0f, 80.0f));
    EXPECT_TRUE(TextEntity::drawnThisFrame);
    resolution = savedResolution;
}
