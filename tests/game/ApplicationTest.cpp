#include "Application.h"

#include "Pipeline.h"
#include "Rooms/GameRoom.h"
#include "utilities/Throw.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using dun::Util::Vector;

namespace {

// A clock of whole counts that the test moves by hand; sleeps are recorded, not taken.
struct ManualClock {
    std::int64_t now = 0;
    std::vector<float> sleeps;

    Application::Clock make(std::int64_t frequency) {
        return Application::Clock{
            .count = [this] { return now; },
            .frequency = frequency,
            .sleep = [this](float ms) { sleeps.push_back(ms); },
        };
    }
};

struct RoomLog {
    std::vector<float> updates;
    int renders = 0;
    bool deleted = false;
};

class LoggedRoom : public IRoom {
public:
    explicit LoggedRoom(RoomLog& log) : log(log) {}
    ~LoggedRoom() override { log.deleted = true; }
    void unload() override {}
    void update(float step) override {
        log.updates.push_back(step);
        updateSawEvents = inputEvents.size();
    }
    void render() override { ++log.renders; }

    std::size_t updateSawEvents = 0;

private:
    RoomLog& log;
};

class ApplicationTest : public testing::Test {
protected:
    ApplicationTest() {
        setRate(60);
        inputEvents.clear();
    }
    ~ApplicationTest() override { inputEvents.clear(); }

    static void setRate(float rate) {
        updateRate = rate;
        updateInterval = 1000.0F / rate;
    }

    // Milliseconds on a clock of 1 000 000 counts per second.
    std::unique_ptr<Application> microsecondApplication() {
        return std::make_unique<Application>(clock.make(1'000'000));
    }

    // A due pass without a room opens the main menu, which needs the window and the data package: timing
    // tests give the application a room of their own, switched to on the pass at the given count.
    void switchToRoom(Application& app, std::int64_t count) {
        app.requestRoom(std::make_unique<LoggedRoom>(roomLog));
        clock.now = count;
        app.update();
        ASSERT_NE(app.getCurrentRoom(), nullptr);
    }

    ManualClock clock;
    RoomLog roomLog;
};

} // namespace

TEST_F(ApplicationTest, APassFortyMillisecondsLateUpdatesTwoIntervalsAndKeepsTheRest) {
    auto app = microsecondApplication();
    switchToRoom(*app, 20'000);
    clock.now = 60'000;
    app->update();
    EXPECT_NEAR(app->getStep(), 33.333F, 0.001F);
    EXPECT_NEAR(app->getAccumulator(), 6.667F, 0.001F);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(app->getUpdateCount(), 1);

    // The remainder counts towards the next update.
    clock.now = 65'000;
    app->update();
    EXPECT_EQ(app->getStep(), 0.0F);
    EXPECT_NEAR(app->getAccumulator(), 11.667F, 0.001F);
    clock.now = 80'000;
    app->update();
    EXPECT_NEAR(app->getStep(), 16.667F, 0.001F);
    EXPECT_NEAR(app->getAccumulator(), 10.0F, 0.001F);
}

TEST_F(ApplicationTest, WaitingPassesSleepAMillisecondButNeverPastTheDueUpdate) {
    const struct {
        std::int64_t microseconds;
        float sleep;
    } cases[] = {
        {0, 1.0F},         // nothing gathered
        {5'400, 1.0F},     // below a third of 16.667 ms
        {5'600, 1.0F},     // above a third, far from due
        {16'000, 0.6667F}, // only the rest of the interval
        {16'660, 0.0067F},
    };
    for (const auto& c : cases) {
        ManualClock local;
        Application app(local.make(1'000'000));
        local.now = c.microseconds;
        app.update();
        ASSERT_EQ(local.sleeps.size(), 1U) << c.microseconds;
        EXPECT_NEAR(local.sleeps[0], c.sleep, 0.001F) << c.microseconds;
        EXPECT_EQ(app.getStep(), 0.0F);
        EXPECT_EQ(app.getUpdateCount(), 0);
    }
}

TEST_F(ApplicationTest, UpdateRateIsCountedOverEachWholeSecond) {
    setRate(50);
    Application app(clock.make(1000));
    EXPECT_TRUE(app.getRateText().isEmpty());
    // The first pass switches to the room and counts no update.
    switchToRoom(app, 20);
    for (int pass = 2; pass <= 49; ++pass) {
        clock.now += 20;
        app.update();
    }
    EXPECT_TRUE(app.getRateText().isEmpty());
    EXPECT_EQ(app.getUpdateCount(), 48);
    // The 50th pass closes the second before its own update counts.
    clock.now += 20;
    app.update();
    EXPECT_EQ(app.getRateText().toStdString(), "UPS 48");
    EXPECT_EQ(app.getUpdateCount(), 1);
    for (int pass = 0; pass < 50; ++pass) {
        clock.now += 20;
        app.update();
    }
    EXPECT_EQ(app.getRateText().toStdString(), "UPS 50");
    // Late passes merge updates, so fewer are counted.
    for (int pass = 0; pass < 25; ++pass) {
        clock.now += 40;
        app.update();
        EXPECT_FLOAT_EQ(app.getStep(), 40.0F);
    }
    EXPECT_EQ(app.getRateText().toStdString(), "UPS 25");
}

TEST_F(ApplicationTest, AZeroClockFrequencyIsRefused) {
    try {
        Application app(clock.make(0));
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Failed to initalise performance timer! ", 0), 0U) << e.what();
    }
}

TEST_F(ApplicationTest, APendingRoomBecomesCurrentOnADuePassAndUpdatesOneIntervalLater) {
    setRate(50);
    Application app(clock.make(1000));
    RoomLog log;
    auto room = std::make_unique<LoggedRoom>(log);
    LoggedRoom* raw = room.get();
    app.requestRoom(std::move(room));

    clock.now = 10;
    app.update();
    EXPECT_EQ(app.getCurrentRoom(), nullptr);

    inputEvents.push_back(dun::System::WindowEvent{});
    clock.now = 30;
    app.update();
    EXPECT_EQ(app.getCurrentRoom(), raw);
    EXPECT_EQ(app.getPendingRoom(), nullptr);
    EXPECT_EQ(app.getStep(), 0.0F);
    EXPECT_EQ(app.getAccumulator(), 0.0F);
    EXPECT_TRUE(inputEvents.empty());
    app.render();
    EXPECT_EQ(log.renders, 0);
    EXPECT_TRUE(log.updates.empty());

    inputEvents.push_back(dun::System::WindowEvent{});
    clock.now = 50;
    app.update();
    ASSERT_EQ(log.updates.size(), 1U);
    EXPECT_FLOAT_EQ(log.updates[0], 20.0F);
    EXPECT_EQ(raw->updateSawEvents, 1U);
    EXPECT_TRUE(inputEvents.empty());
    app.render();
    EXPECT_EQ(log.renders, 1);

    // A pass that does not update draws nothing.
    clock.now = 55;
    app.update();
    app.render();
    EXPECT_EQ(log.renders, 1);
}

TEST_F(ApplicationTest, ALaterRequestReplacesAndDeletesAnEarlierOne) {
    Application app(clock.make(1000));
    RoomLog first;
    RoomLog second;
    app.requestRoom(std::make_unique<LoggedRoom>(first));
    app.requestRoom(std::make_unique<LoggedRoom>(second));
    EXPECT_TRUE(first.deleted);
    EXPECT_FALSE(second.deleted);
    // A game room asked for and then replaced is no game room any more.
    app.startMap("maps/Crypt.dmap");
    EXPECT_NE(app.getGameRoom(), nullptr);
    app.requestRoom(std::make_unique<LoggedRoom>(first));
    EXPECT_TRUE(second.deleted);
    EXPECT_EQ(app.getGameRoom(), nullptr);
}

TEST_F(ApplicationTest, StartMapAsksForAGameRoomWithTheAddress) {
    Application app(clock.make(1000));
    app.startMap("maps/Crypt.dmap");
    EXPECT_EQ(app.getMapAddress().toStdString(), "maps/Crypt.dmap");
    ASSERT_NE(app.getGameRoom(), nullptr);
    EXPECT_EQ(app.getPendingRoom(), app.getGameRoom());
    EXPECT_EQ(app.getGameRoom()->getMap(), nullptr);
}

TEST_F(ApplicationTest, CentreOffsetPutsTheProjectedTargetInTheMiddle) {
    const Vector<float, 2> topLeft(0.0F, 0.0F);
    const Vector<float, 2> bottomRight(800.0F, 600.0F);
    const struct {
        Vector<float, 2> scale, target, tile, offset;
    } cases[] = {
        {{1.0F, 1.0F}, {0.0F, 0.0F}, {1.0F, 1.0F}, {400.0F, 300.0F}},
        // px = (cx + cy) / 2, py = (cy - cx) / 4
        {{1.0F, 1.0F}, {2.0F, 2.0F}, {1.0F, 1.0F}, {398.0F, 300.0F}},
        {{1.0F, 1.0F}, {0.0F, 4.0F}, {1.0F, 1.0F}, {398.0F, 299.0F}},
        {{1.0F, 1.0F}, {0.0F, 4.0F}, {32.0F, 32.0F}, {336.0F, 268.0F}},
        {{2.0F, 0.5F}, {4.0F, 0.0F}, {1.0F, 1.0F}, {796.0F, 150.5F}},
    };
    for (const auto& c : cases) {
        const auto offset = Application::centreOffset(topLeft, bottomRight, c.scale, c.target, c.tile);
        EXPECT_NEAR(offset.x(), c.offset.x(), 1e-3F);
        EXPECT_NEAR(offset.y(), c.offset.y(), 1e-3F);
    }
}
