/*
 * Tests where saves live, how they are framed, how they are written in one piece and read back,
 * and how a bad save is renamed aside with a reason. The SaveFolder fixture records HOME,
 * XDG_DATA_HOME and the settings globals before each test and puts them back afterwards, so each
 * case can change them freely. The write and read tests work in temporary folders and check both
 * the file names left behind and the reason text. The crash test forks a child that writes two
 * large texts in turn, kills it at random moments, and checks that the file always holds one whole
 * text.
 */
#include "SaveFile.h"

#include "Pipeline.h"
#include "PipelineValues.h"
#include "Utilities/Exception.h"
#include "support/FolderContents.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using String = SaveFile::String;

namespace {

const char* const campaign = "MoorKeep";
const char* const checksum = "c0ffee";

// The engine string of a test text.
String str(const std::string& text) {
    // Building the string from a string_view keeps the text's full size, so an embedded NUL, as in
    // the nine-byte "Moor\0Keep", reaches SaveFile instead of ending the name.
    return String(std::string_view(text));
}

// A save of MoorKeep with the given body between the framing.
std::string saveOf(const std::string& body, const char* map = campaign, const char* sum = checksum) {
    // The framing is taken from SaveFile itself, so these tests follow its format. Passing another
    // map or checksum produces a save that is well formed but belongs elsewhere.
    return SaveFile::header(map, sum).toStdString() + body + SaveFile::footer().toStdString();
}

using test::bytesOf;
using test::namesIn;

// The text of the exception the action raises.
std::string errorOf(const std::function<void()>& action) {
    // Only dun::Util::Exception is caught, so any other exception still fails the test. When
    // nothing is thrown, the fixed text "no exception" makes the prefix checks below fail visibly.
    try {
        action();
    } catch (const dun::Util::Exception& e) {
        return e.what();
    }
    return "no exception";
}

// Reads the file as a save of MoorKeep with its checksum.
std::optional<dun::Media::Config> readSave(const fs::path& path, String& why) {
    // Every read expects the MoorKeep map with checksum c0ffee. The why parameter receives the
    // reason whenever no save comes back.
    return SaveFile::read(str(path.string()), campaign, checksum, why);
}

// Puts back what decides the saves folder: HOME, XDG_DATA_HOME and the settings applySettings fills.
class SaveFolder : public testing::Test {
protected:
    SaveFolder()
        : home(variable("HOME")), dataHome(variable("XDG_DATA_HOME")), keptSavePath(savePath),
          keptMapsPath(mapsPath), keptDeveloperCode(developerCode), keptResolution(resolution),
          keptWindowDimensions(windowDimensions), keptUpdateRate(updateRate),
          keptUpdateInterval(updateInterval) {
        // savePath is cleared so that the folder is chosen from the environment unless a test sets
        // savePath itself.
        savePath = String();
    }
    // Restoring happens in the destructor, so it also runs when a fatal assertion ends a test
    // early.
    ~SaveFolder() override {
        restore("HOME", home);
        restore("XDG_DATA_HOME", dataHome);
        savePath = keptSavePath;
        mapsPath = keptMapsPath;
        developerCode = keptDeveloperCode;
        resolution = keptResolution;
        windowDimensions = keptWindowDimensions;
        updateRate = keptUpdateRate;
        updateInterval = keptUpdateInterval;
    }

    // The variable's value, or nothing when it is unset.
    static std::optional<std::string> variable(const char* name) {
        const char* value = std::getenv(name);
        // An unset variable is kept apart from an empty one, because the cases treat an empty
        // XDG_DATA_HOME as unusable and fall back to HOME.
        return value == nullptr ? std::nullopt : std::optional<std::string>(value);
    }
    // Sets the variable to the value, or unsets it for nothing.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::optional<std::string> home;
    std::optional<std::string> dataHome;
    String keptSavePath;
    String keptMapsPath;
    String keptDeveloperCode;
    dun::Util::Vector<int, 2> keptResolution;
    dun::Util::Vector<int, 2> keptWindowDimensions;
    float keptUpdateRate;
    float keptUpdateInterval;
};

} // namespace

// ---- Where saves live ----

TEST_F(SaveFolder, SavePathThenAbsoluteXdgDataHomeThenHome) {
    // The cases give the precedence. A non-empty savePath is used as given, even when it is
    // relative. Otherwise XDG_DATA_HOME is used only when it is absolute, with any trailing slash
    // dropped, followed by dunmoor/saves. Otherwise HOME followed by .local/share/dunmoor/saves is
    // used.
    const struct {
        const char* savePath;
        const char* dataHome; // nullptr: unset
        const char* home;
        const char* folder;
    } cases[] = {
        {"/srv/saves", "/xdg", "/home/ann", "/srv/saves"},
        {"saves", nullptr, "/home/ann", "saves"},
        {"", "/xdg", "/home/ann", "/xdg/dunmoor/saves"},
        {"", "/xdg/", "/home/ann", "/xdg/dunmoor/saves"},
        {"", "", "/home/ann", "/home/ann/.local/share/dunmoor/saves"},
        {"", "relative/data", "/home/ann", "/home/ann/.local/share/dunmoor/saves"},
        {"", nullptr, "/home/ann", "/home/ann/.local/share/dunmoor/saves"},
        {"", nullptr, "/home/ann/", "/home/ann/.local/share/dunmoor/saves"},
    };
    for (const auto& c : cases) {
        savePath = c.savePath;
        restore("XDG_DATA_HOME",
                c.dataHome == nullptr ? std::nullopt : std::optional<std::string>(c.dataHome));
        // HOME is set on every round because the fixture only puts it back at the end.
        setenv("HOME", c.home, 1);
        EXPECT_EQ(SaveFile::folder().toStdString(), c.folder) << c.savePath << " | " << c.home;
        EXPECT_EQ(SaveFile::pathFor(campaign).toStdString(), std::string(c.folder) + "/MoorKeep.save")
            << c.savePath << " | " << c.home;
    }
    // A trailing slash on savePath is not doubled when the file name is joined to it.
    savePath = "/srv/saves/";
    EXPECT_EQ(SaveFile::pathFor(campaign).toStdString(), "/srv/saves/MoorKeep.save");
}

TEST_F(SaveFolder, SavePathIsReadFromTheConfigurationAndIsEmptyByDefault) {
    dun::Media::Config config;
    const std::string text = "savePath = /srv/dunmoor saves/\n";
    // The value is taken as written, including its inner space and trailing slash, and pathFor
    // joins it without adding a second slash.
    config.dataToConfig(std::vector<std::uint8_t>(text.begin(), text.end()));
    applySettings(config);
    EXPECT_EQ(savePath.toStdString(), "/srv/dunmoor saves/");
    EXPECT_EQ(SaveFile::pathFor(campaign).toStdString(), "/srv/dunmoor saves/MoorKeep.save");

    dun::Media::Config defaults;
    // Applying a default configuration resets savePath to empty, and the defaults themselves carry
    // the key with an empty value.
    applySettings(defaults);
    EXPECT_EQ(savePath.toStdString(), "");
    EXPECT_TRUE(defaults.hasKey("", "savePath"));
    EXPECT_EQ(defaults[""]["savePath"].toStdString(), "");
}

TEST_F(SaveFolder, CampaignNamesThatCouldLeaveTheFolderAreRefused) {
    savePath = "/srv/saves";
    const struct {
        std::string name;
        // shown is the name as the error message prints it: control bytes and DEL appear as a
        // backslash, x, and two lowercase hex digits.
        std::string shown;
    } refused[] = {
        {"", ""},
        {"/", "/"},
        {"\\", "\\"},
        {".", "."},
        {"..", ".."},
        {"../MoorKeep", "../MoorKeep"},
        {"maps/MoorKeep", "maps/MoorKeep"},
        {"maps\\MoorKeep", "maps\\MoorKeep"},
        {"Moor\nKeep", "Moor\\x0aKeep"},
        {"\t", "\\x09"},
        {"Moor\x7f", "Moor\\x7f"},
        {std::string("Moor\0Keep", 9), "Moor\\x00Keep"},
    };
    for (const auto& c : refused) {
        // The name is passed through str so that the embedded NUL in the last case is not cut off.
        const std::string error = errorOf([&] { SaveFile::pathFor(str(c.name)); });
        EXPECT_EQ(
            error.rfind("Save error, the campaign name cannot name a save file! [campaign=" + c.shown + "]\n",
                        0),
            0u)
            << error;
        EXPECT_NE(error.find("SaveFile.cpp"), std::string::npos) << error;
    }
    // Names that only start with dots, or that contain a space, a further dot or a non-ASCII
    // letter, are accepted and joined as name plus ".save".
    for (const char* accepted : {"Moor Keep", "..hidden", "MoorKeep.v2", "Mörkeep"}) {
        EXPECT_EQ(SaveFile::pathFor(accepted).toStdString(), std::string("/srv/saves/") + accepted + ".save");
    }
}

// ---- Framing ----

TEST(SaveFileFraming, HeaderAndFooterTexts) {
    EXPECT_EQ(SaveFile::header("MoorKeep", "9e107d9d").toStdString(),
              "[Save]\nversion = 1\nmap = MoorKeep\nchecksum = 9e107d9d\n");
    EXPECT_EQ(SaveFile::footer().toStdString(), "[End]\n");
    // A newline in the map and a carriage return in the checksum are both refused, since either
    // would break the line framing.
    const std::pair<std::string, std::string> refused[] = {{"Moor\nKeep", "1"}, {"MoorKeep", "1\r2"}};
    for (const auto& c : refused) {
        const std::string error = errorOf([&] { SaveFile::header(str(c.first), str(c.second)); });
        EXPECT_EQ(error.rfind("Save error, a save header cannot hold control characters! [map=", 0), 0u)
            << error;
    }
}

// ---- Writing and reading back ----

TEST(SaveFileWrite, WritesMakeTheFolderAndReadBack) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "data" / "dunmoor" / "saves";
    const fs::path path = folder / "MoorKeep.save";
    // why starts out stale to show that a missing file resets it to empty instead of leaving the
    // old text.
    String why = "stale";
    EXPECT_FALSE(readSave(path, why));
    EXPECT_EQ(why.toStdString(), "");

    // The folder chain data/dunmoor/saves does not exist yet, so this write also creates it.
    SaveFile::write(str(path.string()), str(saveOf("[Player]\nhealth = 7\nposition = { 3, 4 }\n")));
    auto save = readSave(path, why);
    ASSERT_TRUE(save) << why.toStdString();
    EXPECT_EQ(why.toStdString(), "");
    EXPECT_EQ((*save)["Player"]["health"].toStdString(), "7");
    EXPECT_EQ((*save)["Player"]["position"].toStdString(), "{ 3, 4 }");
    EXPECT_EQ((*save)["Save"]["map"].toStdString(), "MoorKeep");

    // The second write replaces the whole file, which is why the position key is gone afterwards.
    SaveFile::write(str(path.string()), str(saveOf("[Player]\nhealth = 3\n")));
    save = readSave(path, why);
    ASSERT_TRUE(save) << why.toStdString();
    EXPECT_EQ((*save)["Player"]["health"].toStdString(), "3");
    EXPECT_FALSE(save->hasKey("Player", "position"));
    // A finished write leaves only the save itself, with no temporary file next to it.
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"MoorKeep.save"});
}

TEST(SaveFileWrite, SavesWrittenByHandInOtherLineEndsStillRead) {
    test::TempDir dir;
    for (const std::string& text : {
             // Hand-written saves with CRLF line ends, spaces around the section name, no spaces
             // around "=", and a tab or trailing space in a value are still read.
             std::string("[Save]\r\nversion = 1\r\nmap = MoorKeep\r\nchecksum = c0ffee\r\n[End]\r\n"),
             std::string("  [Save]  \nversion=1\nmap =\tMoorKeep \nchecksum = c0ffee\n[End]\n\n\n"),
         }) {
        const fs::path path = dir.write("MoorKeep.save", text);
        String why;
        EXPECT_TRUE(readSave(path, why)) << why.toStdString();
        EXPECT_EQ(why.toStdString(), "");
    }
}

TEST(SaveFileWrite, AWriteClearsOnlyTheLeftoversOfItsOwnInterruptedWrites) {
    test::TempDir dir;
    // Only a name made of this save's name, ".tmp-" and six characters counts as this write's
    // leftover. The seven-character suffix and the other campaign's file survive.
    for (const char* name :
         {"MoorKeep.save.tmp-Ab12Cd", "MoorKeep.save.tmp-Ab12Cde", "Cellar.save.tmp-Ab12Cd"}) {
        dir.write(name, "half a save");
    }
    SaveFile::write(str((dir.path() / "MoorKeep.save").string()), str(saveOf("")));
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"MoorKeep.save", "MoorKeep.save.tmp-Ab12Cde",
                                                          "Cellar.save.tmp-Ab12Cd"}));
}

TEST(SaveFileWrite, FailuresNameTheFileAndStepAndLeaveNoTemporaryFile) {
    test::TempDir dir;
    // A file where the folder should be.
    const fs::path blocked = dir.write("blocked", "a file") / "MoorKeep.save";
    std::string error = errorOf([&] { SaveFile::write(str(blocked.string()), "text"); });
    EXPECT_EQ(error.rfind("Save error, could not write the save file! [file=" + blocked.string() +
                              "][step=create the folder][error=",
                          0),
              0u)
        << error;

    // A folder full of entries where the save should be: nothing can be renamed over it.
    const fs::path occupied = dir.path() / "saves" / "MoorKeep.save";
    // A non-empty folder at the save's own path makes the final rename fail, after the temporary
    // file has already been written.
    dir.write("saves/MoorKeep.save/keep.txt", "x");
    error = errorOf([&] { SaveFile::write(str(occupied.string()), "text"); });
    EXPECT_EQ(error.rfind("Save error, could not write the save file! [file=" + occupied.string() +
                              "][step=replace the save][error=",
                          0),
              0u)
        << error;
    EXPECT_NE(error.find("SaveFile.cpp"), std::string::npos) << error;
    // The failed write removed its temporary file, leaving only the blocking folder.
    EXPECT_EQ(namesIn(dir.path() / "saves"), std::set<std::string>{"MoorKeep.save"});
}

// ---- Bad saves ----

TEST(SaveFileRead, BadSavesAreSetAsideWithTheirReason) {
    // Each case below lands in one of two groups: damage the reader cannot parse gives "could not
    // be read", and a file missing its end gives "cut short".
    const std::string good = saveOf("[Player]\nhealth = 7\n");
    const std::string unreadable = "The save of MoorKeep could not be read";
    const std::string cutShort = "The save of MoorKeep was cut short";
    const struct {
        const char* what;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), unreadable},
        {"empty file", "", unreadable},
        {"no save header", "[Player]\nhealth = 7\n[End]\n", unreadable},
        {"header without version", "[Save]\nmap = MoorKeep\nchecksum = c0ffee\n[End]\n", unreadable},
        {"header without checksum", "[Save]\nversion = 1\nmap = MoorKeep\n[End]\n", unreadable},
        {"zeroed block", good.substr(0, 30) + std::string(512, '\0') + good.substr(30), unreadable},
        {"truncated body", good.substr(0, good.size() - 8), cutShort},
        {"truncated header", good.substr(0, 20), cutShort},
        {"only the first line", "[Save]\n", cutShort},
        {"footer not last",
         SaveFile::header(campaign, checksum).toStdString() + "[End]\n[Player]\nhealth = 7\n", cutShort},
        {"version 2", "[Save]\nversion = 2\nmap = MoorKeep\nchecksum = c0ffee\n[End]\n",
         "The save of MoorKeep has a save format this game does not know"},
        {"version not a number", "[Save]\nversion = one\nmap = MoorKeep\nchecksum = c0ffee\n[End]\n",
         "The save of MoorKeep has a save format this game does not know"},
        {"other map", saveOf("[Player]\nhealth = 7\n", "Cellar"),
         "The save of MoorKeep belongs to another map"},
        {"other checksum", saveOf("[Player]\nhealth = 7\n", campaign, "deadbeef"),
         "The save of MoorKeep was made for another version of the map"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // An older broken file already exists, and the later check shows that the new one replaces
        // it.
        dir.write("MoorKeep.save.broken", "an older broken save");
        const fs::path path = dir.write("MoorKeep.save", c.bytes);
        String why;
        EXPECT_FALSE(readSave(path, why)) << c.what;
        // The reason is always followed by the name the file was renamed to, and the original path
        // is gone afterwards.
        EXPECT_EQ(why.toStdString(), c.reason + " and was set aside as MoorKeep.save.broken") << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        EXPECT_EQ(bytesOf(dir.path() / "MoorKeep.save.broken"), c.bytes) << c.what;
    }
}

TEST(SaveFileRead, WhatIsNoRegularFileIsUnreadableAndNeverWaitedOn) {
    test::TempDir dir;
    const fs::path path = dir.path() / "MoorKeep.save";
    const fs::path broken = dir.path() / "MoorKeep.save.broken";
    const std::string setAside =
        "The save of MoorKeep could not be read and was set aside as MoorKeep.save.broken";
    // A pipe with no writer would block an ordinary open for ever.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    String why;
    EXPECT_FALSE(readSave(path, why));
    EXPECT_EQ(why.toStdString(), setAside);
    EXPECT_TRUE(fs::is_fifo(broken));
    EXPECT_FALSE(fs::exists(path));

    fs::remove(broken);
    // A directory at the save's path is treated in the same way and renamed whole.
    fs::create_directory(path);
    EXPECT_FALSE(readSave(path, why));
    EXPECT_EQ(why.toStdString(), setAside);
    EXPECT_TRUE(fs::is_directory(broken));
    EXPECT_FALSE(fs::exists(path));
}

TEST(SaveFileRead, ASaveThatCannotBeSetAsideSaysWhyAndStays) {
    test::TempDir dir;
    // A non-empty folder holds the .broken name, so renaming fails. The reason then carries the
    // system's error text in parentheses, and the save stays where it was.
    dir.write("MoorKeep.save.broken/note.txt", "kept");
    const fs::path path = dir.write("MoorKeep.save", "[Save]\nversion = 1\n");
    String why;
    EXPECT_FALSE(readSave(path, why));
    EXPECT_EQ(why.toStdString(), "The save of MoorKeep was cut short and could not be set aside as "
                                 "MoorKeep.save.broken (Is a directory)");
    EXPECT_EQ(bytesOf(path), "[Save]\nversion = 1\n");
}

// ---- Crashes while writing ----

namespace {

// Writes the two texts in turn for ever, one byte down `done` after each finished write. Runs in a forked
// child: it must leave by _exit only, never back into the test program.
[[noreturn]] void writeForever(const String& path, const String (&texts)[2], int done) {
    // Every exception is caught so the child never unwinds into the test program. It exits with 1
    // after a throw and with 2 when the pipe cannot be written.
    try {
        for (std::size_t i = 0;; ++i) {
            SaveFile::write(path, texts[i % 2]);
            // One byte is sent per finished write, and the parent counts these bytes.
            const char mark = 1;
            if (::write(done, &mark, 1) != 1) {
                _exit(2);
            }
        }
    } catch (...) {
    }
    _exit(1);
}

// A forked writer, killed and reaped when the test leaves early.
class Writer {
public:
    Writer(const String& path, const String (&texts)[2]) {
        int channel[2];
        if (pipe(channel) != 0) {
            // If the pipe cannot be made, pid and notes stay at -1, so started() reports false.
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(channel[0]);
            // writeForever never returns, so the child never runs the parent's code below.
            writeForever(path, texts, channel[1]);
        }
        // The parent closes its copy of the write end so that, once the child is dead, reads on
        // notes reach end of file instead of blocking.
        close(channel[1]);
        notes = channel[0];
    }
    ~Writer() {
        kill();
        if (notes >= 0) {
            close(notes);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid > 0 && notes >= 0; }
    // Waits up to half a minute for the first finished write; false when the writer stopped or hung.
    bool waitForOneWrite() {
        pollfd wait{notes, POLLIN, 0};
        char mark = 0;
        // 30,000 ms is the half minute. A hung writer and a writer that exited both give false.
        if (poll(&wait, 1, 30'000) != 1 || ::read(notes, &mark, 1) != 1) {
            return false;
        }
        ++finished;
        return true;
    }
    // Kills the writer and returns its status.
    int kill() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // The child is reaped so that its status is known. Setting pid to -1 makes later
            // calls, including the one in the destructor, return the stored status.
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    // The writes the writer finished, all of them once it is dead.
    long countFinished() {
        char marks[256];
        // This loop ends only at end of file, so it must be called after kill(). While the child
        // lives, read would block.
        for (ssize_t got; (got = ::read(notes, marks, sizeof marks)) > 0;) {
            finished += got;
        }
        return finished;
    }

private:
    pid_t pid = -1;
    int notes = -1;
    int status = 0;
    long finished = 0;
};

// A save of about 200 KB whose body repeats the fill byte.
std::string largeSave(char fill) {
    std::string body = "[Player]\n";
    // Each line is about 70 bytes ("lineN = ", 60 fill bytes and a newline), so roughly 3,000
    // lines reach 200 KB. The two texts then differ throughout their bodies.
    for (int line = 0; body.size() < 200 * 1024; ++line) {
        body += "line" + std::to_string(line) + " = " + std::string(60, fill) + "\n";
    }
    return saveOf(body);
}

} // namespace

// The writer runs in a forked child rather than a helper program: the child only allocates and does file
// IO, which glibc keeps working across fork even when earlier tests of this process left threads behind.
// Each round kills a writer at a random moment, reaching into any step of a write; the writes it reported
// finished say exactly which of the two texts the file may hold.
TEST(SaveFileCrash, AKilledWriterLeavesTheOldSaveOrTheNewOneNeverABrokenFile) {
    test::TempDir dir;
    const fs::path path = dir.path() / "saves" / "MoorKeep.save";
    const std::string texts[2] = {largeSave('A'), largeSave('B')};
    const String saves[2] = {str(texts[0]), str(texts[1])};
    const String target = str(path.string());
    // The seed is printed through SCOPED_TRACE, so a failing round can be rerun with the same kill
    // times.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    std::chrono::microseconds oneWrite{0};
    std::optional<std::string> onDisk;
    long finished = 0;
    for (int round = 0; round < 200; ++round) {
        Writer writer(target, saves);
        ASSERT_TRUE(writer.started());
        if (round == 0) {
            // The first round learns how long one write takes here, so the kills spread over a write.
            const auto start = std::chrono::steady_clock::now();
            // Round 0 waits for one finished write, so at least one write always completes and its
            // duration gives the time scale for later rounds.
            ASSERT_TRUE(writer.waitForOneWrite()) << "the writer stopped: a write threw";
            oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
        } else {
            // The kill comes between 0 and twice one write's duration, so it can land in any step
            // of a write or between writes.
            std::uniform_int_distribution<long> delay(0, 2 * oneWrite.count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        }
        const int status = writer.kill();
        // Only a death by SIGKILL is acceptable. Any other ending means the child left
        // writeForever because a write threw.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself, a write threw";
        const long done = writer.countFinished();
        const std::optional<std::string> now = bytesOf(path);
        // The write under way at the kill may or may not have reached its rename.
        const std::optional<std::string> before = done == 0 ? onDisk : texts[(done - 1) % 2];
        const std::string& after = texts[done % 2];
        const auto describe = [&](const std::optional<std::string>& bytes) {
            return !bytes              ? std::string("nothing")
                   : bytes == texts[0] ? std::string("text A")
                   : bytes == texts[1] ? std::string("text B")
                                       : std::to_string(bytes->size()) + " bytes of neither text";
        };
        ASSERT_TRUE(now == before || now == after)
            << "round " << round << " after " << done << " finished writes: the file holds " << describe(now)
            << ", not " << describe(before) << " or " << describe(after);
        // Each new writer starts again from text A, so what the file holds now becomes the
        // "before" for the next round.
        onDisk = now;
        finished += done;
    }
    EXPECT_GT(finished, 0);

    // The next write clears what killed writers left behind, and the last save reads.
    SaveFile::write(target, saves[1]);
    // This write also removes the temporary files that killed writers left behind.
    EXPECT_EQ(namesIn(path.parent_path()), std::set<std::string>{"MoorKeep.save"});
    String why;
    auto save = readSave(path, why);
    ASSERT_TRUE(save) << why.toStdString();
    EXPECT_EQ((*save)["Player"]["line0"].toStdString(), std::string(60, 'B'));
}
