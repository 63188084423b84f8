/*
 * Tests UserSettings, the player's own settings file, and applySettings, which turns a
 * configuration into the game's globals. UserSettings finds its file from XDG_CONFIG_HOME and then
 * HOME. It holds and saves only the root keys set on it, and reads comments, byte order marks and
 * CRLF ends. It refuses keys and values it could not write back, and sets an unreadable file aside
 * as ".broken" with one stderr line. The start-up tests run init with the user's file laid over
 * the game folder's config.txt. The fixture restores HOME, XDG_CONFIG_HOME, the working directory
 * and the applied globals after each test, so the tests do not depend on one another.
 */
#include "UserSettings.h"

#include "Pipeline.h"
#include "PipelineValues.h"
#include "System/KeyCode.h"
#include "support/FolderContents.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace KeyCode = dun::System::KeyCode;
using String = UserSettings::String;

namespace {

// The engine string of a test text.
String str(const std::string& text) {
    return String(std::string_view(text));
}

using test::bytesOf;
using test::namesIn;

// The held keys and values as plain strings.
std::map<std::string, std::string> entriesOf(const UserSettings& settings) {
    // A std::map keeps the keys sorted, so the comparisons below do not depend on the order in
    // which getEntries yields them.
    std::map<std::string, std::string> entries;
    for (const auto& [key, value] : settings.getEntries()) {
        entries[key.toStdString()] = value.toStdString();
    }
    return entries;
}

// A configuration from a text, as the game folder's file would give it.
dun::Media::Config configFrom(const std::string& text) {
    dun::Media::Config config;
    // The text's characters are copied into a byte vector and parsed by dataToConfig, the same way
    // a file's bytes would be.
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    return config;
}

// The message applySettings raises for the text, or "no exception".
std::string settingsError(const std::string& text) {
    dun::Media::Config config = configFrom(text);
    try {
        // Catching std::exception takes the engine's own messages, which begin with the key and
        // then give the section and value in brackets.
        applySettings(config);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no exception";
}

// The line UserSettings writes when it sets the file at `path` aside.
std::string setAsideLine(const fs::path& path, const std::string& reason) {
    // For example, path /t/config.txt and reason "File too large" give "Your settings
    // /t/config.txt could not be read and were set aside as config.txt.broken: File too large" and
    // a newline.
    return "Your settings " + path.string() + " could not be read and were set aside as " +
           path.filename().string() + ".broken: " + reason + "\n";
}

// Sets the variable to the value, or unsets it for nothing.
void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        // The overwrite flag 1 replaces a value the variable already has.
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// The variable's value, or nothing when it is unset.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// A temporary folder; puts back HOME, XDG_CONFIG_HOME, the working directory and the settings applySettings
// fills, as start-up leaves them.
class UserSettingsTest : public testing::Test {
protected:
    // An unset variable is kept as nullopt, so the destructor unsets it again instead of setting
    // it to an empty string.
    UserSettingsTest()
        : home(variable("HOME")), configHome(variable("XDG_CONFIG_HOME")),
          workingDirectory(fs::current_path()) {}
    ~UserSettingsTest() override {
        setVariable("HOME", home);
        setVariable("XDG_CONFIG_HOME", configHome);
        // The destructor body runs before the members are destroyed, so the process leaves the
        // temporary folder before `dir` goes away.
        fs::current_path(workingDirectory);
        dun::Media::Config defaults;
        // An empty Config makes applySettings fill in every default, so musicVolume, fullscreen
        // and the key bindings are back at their start values for the next test.
        applySettings(defaults);
    }

    // The user's file where start-up looks for it, with config.txt in the working directory, which a data
    // package (never opened by the settings) makes the game folder.
    fs::path prepareStart(const std::string& gameConfig, const std::string& userConfig) {
        // The empty data package only marks the folder; its contents are never read here.
        dir.write("game/config.txt", gameConfig);
        dir.write("game/dunmoor.dp", "");
        fs::current_path(dir.path() / "game");
        // An absolute XDG_CONFIG_HOME makes defaultPath resolve to xdg/dunmoor/config.txt inside
        // the temporary folder, which is the path returned below.
        setenv("XDG_CONFIG_HOME", (dir.path() / "xdg").c_str(), 1);
        return dir.write("xdg/dunmoor/config.txt", userConfig);
    }

    // Each test's files live under dir.path().
    test::TempDir dir;

private:
    std::optional<std::string> home;
    std::optional<std::string> configHome;
    fs::path workingDirectory;
};

} // namespace

// ---- Where the file lives ----

TEST_F(UserSettingsTest, AnAbsoluteXdgConfigHomeThenHomeThenNoFile) {
    // An absolute XDG_CONFIG_HOME wins, with a trailing slash dropped. An empty or relative one
    // falls back to HOME/.config. With no usable base the path is empty.
    const struct {
        const char* configHome; // nullptr: unset
        const char* home;
        const char* path;
    } cases[] = {
        {"/xdg", "/home/ann", "/xdg/dunmoor/config.txt"},
        {"/xdg/", "/home/ann", "/xdg/dunmoor/config.txt"},
        {"/xdg", nullptr, "/xdg/dunmoor/config.txt"},
        {"", "/home/ann", "/home/ann/.config/dunmoor/config.txt"},
        {"xdg", "/home/ann", "/home/ann/.config/dunmoor/config.txt"},
        {nullptr, "/home/ann", "/home/ann/.config/dunmoor/config.txt"},
        {nullptr, nullptr, ""},
        {"xdg", "", ""},
    };
    for (const auto& c : cases) {
        setVariable("XDG_CONFIG_HOME",
                    c.configHome ? std::optional<std::string>(c.configHome) : std::nullopt);
        setVariable("HOME", c.home ? std::optional<std::string>(c.home) : std::nullopt);
        // The streamed values name the failing case.
        EXPECT_EQ(UserSettings::defaultPath().toStdString(), c.path)
            << (c.configHome ? c.configHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST_F(UserSettingsTest, WithoutAFileNothingIsHeldAndSavingSaysWhy) {
    // A missing file gives nothing held, and reading it creates no folder.
    UserSettings none(str((dir.path() / "missing/config.txt").string()));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>());

    // A default-constructed UserSettings has no path, so save throws.
    UserSettings homeless;
    homeless.set("musicVolume", "10");
    try {
        homeless.save();
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        // rfind with position 0 only matches at the start, so this checks a prefix and leaves the
        // location text after it free.
        EXPECT_EQ(std::string(e.what()).rfind("Settings error, no folder for your settings!", 0), 0U)
            << e.what();
    }
}

// ---- Holding, saving and reading ----

TEST_F(UserSettingsTest, SavedSettingsHoldOnlyTheChangedKeysSortedAndReadBack) {
    const fs::path path = dir.path() / "xdg/dunmoor/config.txt";
    UserSettings settings(str(path.string()));
    settings.set("musicVolume", "40");
    // The key and value are trimmed: " keyPause " is saved as keyPause and "\tP " as P.
    settings.set(" keyPause ", "\tP ");
    settings.set("fullscreen", "1");
    // An empty value is still held and is written as "savePath = ".
    settings.set("savePath", "");
    settings.remove("fullscreen");
    // A later set replaces the earlier value, and the removed fullscreen never reaches the file.
    settings.set("musicVolume", "35");
    settings.save();

    // A header comment comes first, then the keys in sorted order.
    EXPECT_EQ(bytesOf(path),
              "; Your own settings, laid over the game folder's config.txt. Remove a line to take "
              "back its default.\n"
              "keyPause = P\n"
              "musicVolume = 35\n"
              "savePath = \n");
    // The write leaves no temporary file behind.
    EXPECT_EQ(namesIn(path.parent_path()), std::set<std::string>{"config.txt"});

    const UserSettings read(str(path.string()));
    EXPECT_EQ(entriesOf(read), (std::map<std::string, std::string>{
                                   {"keyPause", "P"}, {"musicVolume", "35"}, {"savePath", ""}}));
    EXPECT_TRUE(read.has("savePath"));
    EXPECT_FALSE(read.has("fullscreen"));
    // get returns an empty string for a missing key, the same as for savePath's empty value; only
    // has tells the two apart.
    EXPECT_EQ(read.get("fullscreen").toStdString(), "");

    // Saving after clear writes a file that reads back with no entries.
    settings.clear();
    settings.save();
    EXPECT_TRUE(UserSettings(str(path.string())).isEmpty());
}

TEST_F(UserSettingsTest, CommentsBlankLinesLineEndsAndAByteOrderMarkAreRead) {
    // The BOM and the CRLF ends are stripped, comment and blank lines are skipped, tabs around '='
    // are trimmed, and the last line counts without a newline. A ';' after the '=' stays part of
    // the value.
    const fs::path path = dir.write("config.txt", "\xEF\xBB\xBFmusicVolume = 20\r\n"
                                                  "; a comment = not a key\n"
                                                  "\n"
                                                  "   \t\n"
                                                  "  keyPause\t=  Pad1 ; and [more]  \r\n"
                                                  "fullscreen=1");
    // An empty stderr shows that the file was read and not set aside.
    testing::internal::CaptureStderr();
    const UserSettings read(str(path.string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entriesOf(read),
              (std::map<std::string, std::string>{
                  {"musicVolume", "20"}, {"keyPause", "Pad1 ; and [more]"}, {"fullscreen", "1"}}));
}

TEST_F(UserSettingsTest, KeysAndValuesThatCannotBeWrittenBackAreRefused) {
    UserSettings settings(str((dir.path() / "config.txt").string()));
    // The keys are empty, blank (empty once trimmed), or contain '=', ';', brackets, a newline or
    // a NUL. The length 3 keeps the embedded NUL in the string.
    const std::string keys[] = {"", "  ", "a=b", "a;b", "[a]", "a\nb", std::string("a\0b", 3)};
    for (const auto& key : keys) {
        EXPECT_THROW(settings.set(str(key), "1"), std::exception) << key;
    }
    // Line breaks and NULs are refused in values, while ';' is accepted, as the test above shows.
    const std::string values[] = {"1\n2", "1\r", std::string("1\0", 2)};
    for (const auto& value : values) {
        EXPECT_THROW(settings.set("musicVolume", str(value)), std::exception) << value;
    }
    // A refused set leaves nothing held.
    EXPECT_TRUE(settings.isEmpty());
}

TEST_F(UserSettingsTest, LayOverReplacesTheBaseRootKeysAndKeepsTheRest) {
    // layOver writes only into the root section "", so [Sound]'s musicVolume keeps 5 and the root
    // updateRate stays 30.
    dun::Media::Config base = configFrom("musicVolume = 80\nupdateRate = 30\n[Sound]\nmusicVolume = 5\n");
    UserSettings settings;
    settings.set("musicVolume", "20");
    settings.set("keyPause", "P");
    settings.layOver(base);
    EXPECT_EQ(base[""]["musicVolume"].toStdString(), "20");
    EXPECT_EQ(base[""]["keyPause"].toStdString(), "P");
    EXPECT_EQ(base[""]["updateRate"].toStdString(), "30");
    EXPECT_EQ(base["Sound"]["musicVolume"].toStdString(), "5");
}

// ---- Files that do not read ----

TEST_F(UserSettingsTest, AFileThatDoesNotReadIsSetAsideWithOneLine) {
    // A section header, a line without '=', an empty key, a '[' in a key, NULs after the last
    // newline and a CR inside a value each fail the line they are on. One byte over maxBytes fails
    // on size, even though every byte is a comment.
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"[Sound]\nmusicVolume = 20\n", "line 1 is not a \"key = value\" line"},
        {"musicVolume = 20\r\nloud\n", "line 2 is not a \"key = value\" line"},
        {"= 5\n", "line 1 is not a \"key = value\" line"},
        {"a[b = 5\n", "line 1 is not a \"key = value\" line"},
        {std::string("musicVolume = 20\n\0\0\0\0", 21), "line 2 is not a \"key = value\" line"},
        {"musicVolume = 2\r0\n", "line 1 is not a \"key = value\" line"},
        {std::string(UserSettings::maxBytes + 1, ';'), "File too large"},
    };
    for (const auto& c : cases) {
        // Each case writes a fresh folder and removes it at the end, so the next case starts
        // without a leftover .broken.
        const fs::path path = dir.write("settings/config.txt", c.bytes);
        testing::internal::CaptureStderr();
        const UserSettings read(str(path.string()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), setAsideLine(path, c.reason));
        EXPECT_TRUE(read.isEmpty());
        // Kept whole beside the file for the player to look at, and never read again.
        EXPECT_EQ(namesIn(path.parent_path()), std::set<std::string>{"config.txt.broken"});
        EXPECT_EQ(bytesOf(path.string() + ".broken"), c.bytes);
        fs::remove_all(path.parent_path());
    }
}

TEST_F(UserSettingsTest, AFolderWhereTheFileShouldBeIsSetAside) {
    const fs::path path = dir.path() / "config.txt";
    // A folder with contents stands where the file should be; it is renamed whole, contents
    // included.
    fs::create_directories(path / "inside");
    testing::internal::CaptureStderr();
    const UserSettings read(str(path.string()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), setAsideLine(path, "Is a directory"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "config.txt.broken/inside"));
    EXPECT_FALSE(fs::exists(path));
}

// ---- What applySettings reads ----

TEST_F(UserSettingsTest, VolumesFullscreenAndKeysHaveTheirDefaults) {
    // An empty config gets both the globals and, as text, the default values written into its root
    // section.
    dun::Media::Config config;
    applySettings(config);
    EXPECT_EQ(musicVolume, 1.0F);
    EXPECT_EQ(effectsVolume, 1.0F);
    EXPECT_FALSE(fullscreen);
    const struct {
        const char* key;
        std::int16_t code;
        std::int16_t expected;
    } bindings[] = {
        {"keyMoveLeft", keyMoveLeft, KeyCode::A},
        {"keyMoveRight", keyMoveRight, KeyCode::D},
        {"keyMoveUp", keyMoveUp, KeyCode::W},
        {"keyMoveDown", keyMoveDown, KeyCode::S},
        {"keyInventory", keyInventory, KeyCode::Tab},
        {"keyCameraReset", keyCameraReset, KeyCode::Space},
        {"keyWeaponPrevious", keyWeaponPrevious, KeyCode::Q},
        {"keyWeaponNext", keyWeaponNext, KeyCode::E},
        {"keyPause", keyPause, KeyCode::Escape},
    };
    for (const auto& b : bindings) {
        EXPECT_EQ(b.code, b.expected) << b.key;
        // Stored as names, as a player would write them.
        EXPECT_EQ(config[""][b.key].toStdString(), KeyCode::keyName(b.expected)) << b.key;
    }
    // The config holds the volume on a 0 to 100 scale, while the global holds 0 to 1: "100"
    // becomes 1.0.
    EXPECT_EQ(config[""]["musicVolume"].toStdString(), "100");
    EXPECT_EQ(config[""]["effectsVolume"].toStdString(), "100");
    EXPECT_EQ(config[""]["fullscreen"].toStdString(), "0");
}

TEST_F(UserSettingsTest, VolumesFullscreenAndKeysAreRead) {
    // 37.5 is divided by 100 to give 0.375. The name "left" matches Left whatever its case, and
    // "0" is the key name of Digit0, not a number.
    dun::Media::Config config = configFrom("musicVolume = 0\neffectsVolume = 37.5\nfullscreen = 1\n"
                                           "keyMoveLeft = left\nkeyMoveRight = Right\nkeyPause = P\n"
                                           "keyInventory = 0\n");
    applySettings(config);
    EXPECT_EQ(musicVolume, 0.0F);
    EXPECT_FLOAT_EQ(effectsVolume, 0.375F);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(keyMoveLeft, KeyCode::Left);
    EXPECT_EQ(keyMoveRight, KeyCode::Right);
    EXPECT_EQ(keyPause, KeyCode::P);
    EXPECT_EQ(keyInventory, KeyCode::Digit0);

    // Two bindings may trade keys: only the bindings as they end up must differ.
    ASSERT_EQ(settingsError("keyMoveLeft = D\nkeyMoveRight = A\n"), "no exception");
    EXPECT_EQ(keyMoveLeft, KeyCode::D);
    EXPECT_EQ(keyMoveRight, KeyCode::A);
}

TEST_F(UserSettingsTest, ValuesThatDoNotFitThrowMessagesNamingTheKey) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"musicVolume = loud", "\"musicVolume\" is not a valid number! [section=][value=loud]config\n"},
        {"effectsVolume = 101", "\"effectsVolume\" must be from 0 to 100! [section=][value=101]config\n"},
        {"musicVolume = -0.5", "\"musicVolume\" must be from 0 to 100! [section=][value=-0.5]config\n"},
        {"musicVolume = nan", "\"musicVolume\" must be from 0 to 100! [section=][value=nan]config\n"},
        {"fullscreen = 2", "\"fullscreen\" must be 0 or 1! [section=][value=2]config\n"},
        {"fullscreen = yes", "\"fullscreen\" is not a valid number! [section=][value=yes]config\n"},
        {"keyInventory = Esc", "\"keyInventory\" is not a key name! [section=][value=Esc]config\n"},
        {"keyPause =", "\"keyPause\" is not a key name! [section=][value=]config\n"},
        {"keyPause = Q",
         "\"keyWeaponPrevious\" and \"keyPause\" are bound to the same key! [section=][key=Q]config\n"},
        {"keyMoveUp = left\nkeyMoveDown = Left",
         "\"keyMoveUp\" and \"keyMoveDown\" are bound to the same key! [section=][key=Left]config\n"},
    };
    for (const auto& c : cases) {
        const std::string error = settingsError(c.text);
        EXPECT_EQ(error.rfind(c.message, 0), 0U) << c.text << "\n" << error;
    }
}

// ---- Start-up ----

TEST_F(UserSettingsTest, AtStartTheUsersSettingsWinOverConfigTxt) {
    // The user's musicVolume 20 replaces 80 and is applied as 0.2. config.txt's updateRate and
    // keyPause, absent from the user's file, still apply, and the user's file is left in place.
    const fs::path user = prepareStart("musicVolume = 80\nupdateRate = 30\nkeyPause = P\n",
                                       "musicVolume = 20\nkeyMoveLeft = Left\n");
    testing::internal::CaptureStderr();
    // Start-up runs with no command-line arguments.
    init(0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FLOAT_EQ(musicVolume, 0.2F);
    EXPECT_EQ(keyMoveLeft, KeyCode::Left);
    EXPECT_EQ(keyPause, KeyCode::P);
    EXPECT_EQ(updateRate, 30.0F);
    EXPECT_TRUE(fs::exists(user));
}

TEST_F(UserSettingsTest, AtStartAUserFileThatDoesNotFitIsSetAsideAndConfigTxtApplies) {
    // A file that parses but whose values applySettings refuses is set aside too. The reason is
    // the message's first line, which ends at "config".
    const struct {
        const char* user;
        const char* reason;
    } cases[] = {
        {"musicVolume = loud\n", "\"musicVolume\" is not a valid number! [section=][value=loud]config"},
        {"keyMoveLeft = Esc\n", "\"keyMoveLeft\" is not a key name! [section=][value=Esc]config"},
        // config.txt's own pause key is taken by the player's binding.
        {"keyInventory = P\n",
         "\"keyInventory\" and \"keyPause\" are bound to the same key! [section=][key=P]config"},
        {"[Keys]\nkeyMoveLeft = Left\n", "line 1 is not a \"key = value\" line"},
    };
    for (const auto& c : cases) {
        const fs::path user = prepareStart("musicVolume = 80\nkeyPause = P\n", c.user);
        testing::internal::CaptureStderr();
        init(0, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), setAsideLine(user, c.reason)) << c.user;
        // Once the file is set aside, config.txt's 80 applies as 0.8, and keys that neither file
        // names keep their defaults.
        EXPECT_FLOAT_EQ(musicVolume, 0.8F) << c.user;
        EXPECT_EQ(keyPause, KeyCode::P) << c.user;
        EXPECT_EQ(keyMoveLeft, KeyCode::A) << c.user;
        EXPECT_EQ(keyInventory, KeyCode::Tab) << c.user;
        EXPECT_EQ(bytesOf(user.string() + ".broken"), c.user);
        EXPECT_FALSE(fs::exists(user));
        // The .broken copy is removed so each case starts without one.
        fs::remove(user.string() + ".broken");
    }
}

TEST_F(UserSettingsTest, AtStartABadConfigTxtIsNotBlamedOnTheUsersFile) {
    // A bad value in config.txt throws at start-up, while the user's file stays unchanged and
    // nothing is written to stderr.
    const fs::path user = prepareStart("updateRate = fast\n", "musicVolume = 20\n");
    testing::internal::CaptureStderr();
    try {
        init(0, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("\"updateRate\" is not a valid number!", 0), 0U) << e.what();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bytesOf(user), "musicVolume = 20\n");
}
