#pragma once

#include "Media/Config.h"
#include "utilities/BasicString.h"

#include <cstdint>
#include <map>

// The settings a player changed, kept in a file of their own and laid over the game folder's config.txt,
// so that the game folder can be shared or replaced without losing them. Only the changed keys are held:
// every other key keeps following config.txt and its defaults. The file is the root section of the
// configuration format, one "key = value" line each.
class UserSettings {
public:
    using String = dun::Util::BasicString<char>;
    using Entries = std::map<String, String>;

    // A file larger than this is no settings file; it is set aside rather than read.
    static constexpr std::uintmax_t maxBytes = 1024 * 1024;

    // "$XDG_CONFIG_HOME/dunmoor/config.txt" when that variable holds an absolute path, else
    // "$HOME/.config/dunmoor/config.txt"; empty when HOME is unset or empty, and then there is no user file.
    static String defaultPath();

    // Nothing changed and no file: save throws.
    UserSettings() = default;
    // The settings of the file at `path`, read as load reads them.
    explicit UserSettings(const String& path);

    // Forgets what was held and reads the file at `path`, which later saves replace. A missing file holds
    // nothing. A file that cannot be read, or is not "key = value" lines, is set aside (see setAside).
    void load(const String& path);

    // The file load read and save writes; empty when there is none.
    const String& getPath() const { return path; }
    bool isEmpty() const { return entries.empty(); }
    bool has(const String& key) const;
    // The held value, or empty when the key is not held.
    String get(const String& key) const;
    // Sorted by key.
    const Entries& getEntries() const { return entries; }

    // Key and value lose their blanks at either end, as the file would lose them. Throws for a key that
    // cannot be read back as one (empty, or holding '=', ';', '[', a line break or NUL) and for a value
    // holding a line break or NUL.
    void set(const String& key, const String& value);
    // Gives the key back to config.txt and its default.
    void remove(const String& key);
    // Gives every key back: the defaults apply.
    void clear();

    // Copies the held keys over the base's root section, replacing what was there.
    void layOver(dun::Media::Config& base) const;

    // Replaces the file atomically with the held keys, sorted, creating its folder when missing. Throws,
    // naming the file, when there is no path or the file cannot be written; the old file is then kept.
    void save() const;

    // For a file that could not be read or whose values do not fit: renames it to "<file>.broken" beside it,
    // so that it is neither read again nor lost, writes one line to standard error saying so with the first
    // line of `reason`, and forgets what was held.
    void setAside(const String& reason);

private:
    String path;
    Entries entries;
};
