/*
 * Checks that the statistics overlay builds its rate text from an update count, and that the
 * Application draws the overlay's title and rate only in developer mode. The second test runs a
 * real engine session on a 640 by 480 window with a room that draws nothing. It renders once with
 * developer mode off and expects an empty overlay canvas. It then renders twice with developer
 * mode on. On the first frame the title is placed using a width of 0, and from the second frame on
 * it is placed using its measured width.
 */
#include "Rooms/StatisticsOverlay.h"

#include "Application.h"
#include "Pipeline.h"
#include "support/EngineSession.h"

#include <gtest/gtest.h>
#include <memory>

using dun::Graphics::Text;
using dun::Util::Vec2f;

namespace {

// A room that draws nothing, so the overlay canvas holds only what the Application adds.
struct EmptyRoom : IRoom {
    void unload() override {}
    void update(float) override {}
    void render() override {}
};

// Runs the application until a pass has updated the room and so will draw.
void updateUntilDrawn() {
    // The 400-pass cap makes a room that never becomes current fail the test instead of hanging
    // it. A step above 0 is taken to mean that an update has run on the current room.
    for (int pass = 0; pass < 400; ++pass) {
        application->update();
        if (application->getCurrentRoom() != nullptr && application->getStep() > 0) {
            return;
        }
    }
    FAIL() << "no pass updated the room";
}

std::vector<const void*> overlayItems() {
    return overlayCanvas->getItems();
}

} // namespace

TEST(StatisticsOverlay, TheRateTextNamesTheUpdatesOfTheLastSecond) {
    StatisticsOverlay overlay;
    EXPECT_TRUE(overlay.getRateText().isEmpty());
    overlay.setUpdateCount(60);
    EXPECT_EQ(overlay.getRateText().toStdString(), "UPS 60");
    overlay.setUpdateCount(0);
    EXPECT_EQ(overlay.getRateText().toStdString(), "UPS 0");
    EXPECT_EQ(overlay.getRate().position, Vec2f(5.0F, 28.0F));
    EXPECT_EQ(overlay.getRate().colour, (dun::Util::Vec4f(1.0F, 0.7F, 0.0F, 1.0F)));
    EXPECT_EQ(overlay.getTitle().text.toStdString(), "Dunmoor Beta [Version 1.0]");
    EXPECT_EQ(overlay.getTitle().colour, (dun::Util::Vec4f(1.0F, 1.0F, 1.0F, 1.0F)));
}

TEST(StatisticsOverlay, OnlyDeveloperModeDrawsTheTitleRightAlignedThenTheRate) {
    test::EngineSession engine("windowDimensions = { 640, 480 }\nresolution = { 640, 480 }\n");
    application->requestRoom(std::make_unique<EmptyRoom>());

    updateUntilDrawn();
    application->render();
    EXPECT_TRUE(overlayItems().empty());

    developerMode = true;
    // The references are taken once so that the canvas items, which are compared by address, can
    // be matched to these two objects on every frame.
    const Text& title = application->getStatistics().getTitle();
    const Text& rate = application->getStatistics().getRate();
    updateUntilDrawn();
    application->render();
    // Never laid out before: the first frame places the title by a width of 0.
    ASSERT_EQ(overlayItems(), (std::vector<const void*>{&title, &rate}));
    // With a width of 0 the right alignment gives 640 - 0 - 5 = 635.
    EXPECT_EQ(title.position.x(), 635.0F);
    EXPECT_GT(title.width, 100.0F);
    EXPECT_GT(title.height, 5.0F);

    updateUntilDrawn();
    application->render();
    ASSERT_EQ(overlayItems(), (std::vector<const void*>{&title, &rate}));
    // The title is right-aligned with a 5-pixel margin: x = 640 - width - 5 and y = height + 5.
    // Its baseline therefore sits one text height below the top.
    EXPECT_EQ(title.position, Vec2f(640.0F - title.width - 5.0F, title.height + 5.0F));
    EXPECT_EQ(rate.position, Vec2f(5.0F, 28.0F));
    EXPECT_EQ(rate.font, &fontManager[dataPackage + "fonts/lucon.ttf"](30, mipmapTextures).getFont());
    EXPECT_EQ(title.font, &fontManager[dataPackage + "fonts/lucon.ttf"](17, mipmapTextures).getFont());
}
