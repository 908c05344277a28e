// The settings file: where it lives, reading it into the settings record in the two
// start-up phases, and writing the record back at exit.
#pragma once

#include <filesystem>
#include <string>

#include "base/atomic_file_write.h"
#include "config/ini_file.h"
#include "model/settings.h"

namespace tessaly {

// The per-user file, which is read first and always written, and the all-users file, read
// only while the per-user file does not exist.
struct SettingsFileLocation {
  std::filesystem::path userFile;
  std::filesystem::path allUsersFile;
};

// The environment the location is taken from; empty means unset.
struct SettingsEnvironment {
  std::string xdgConfigHome;
  std::string home;
  std::string xdgConfigDirs;
};

SettingsEnvironment CurrentSettingsEnvironment();

// Korvath/tessaly/tessaly.ini under $XDG_CONFIG_HOME (else $HOME/.config) and under the
// first entry of $XDG_CONFIG_DIRS (else /etc/xdg). Relative paths do not count, as the XDG
// rules say; a folder that cannot be determined gives tessaly.ini in the program folder.
SettingsFileLocation SettingsFileLocationFor(const SettingsEnvironment& environment,
                                             const std::filesystem::path& programDir);

// The per-user file when it exists, else the all-users file; empty when neither can be
// read, which leaves every setting at its default.
IniFile LoadSettingsIni(const SettingsFileLocation& location);

// Every section except the window position. A key that is absent or unreadable keeps the
// record's value, which at start-up is the key's default. Clears the changed flag.
void ReadSettingsPhase1(Settings& settings, const IniFile& ini);
// Window state, bounds and tool-bar band widths, only when SaveFormPosition is on; absent
// keys keep the record's values (the window's current ones). Clears the changed flag.
void ReadSettingsPhase2(Settings& settings, const IniFile& ini);

// The record put into the file's contents: the preference sections only when the changed
// flag is set, the lists and the last export choices always. Keys and sections this
// program does not know are kept.
void StoreSettings(const Settings& settings, IniFile& ini);

// Rewrites the file with the record stored into what it holds now, creating its folders.
// The new text replaces the old one whole or not at all; a file there that cannot be read
// is left alone. Throws OutputError. The caller clears the changed flag afterwards.
void WriteSettings(const Settings& settings, const std::filesystem::path& file);
// Writes the per-user file. While it does not exist yet, the all-users file is its starting
// point, so the values read from there are not lost once the per-user file exists.
void WriteSettings(const Settings& settings, const SettingsFileLocation& location);

}  // namespace tessaly
