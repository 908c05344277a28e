// Registering the program as the viewer of DBISAM tables on a freedesktop.org desktop: a
// .desktop entry with actions for the export verbs, a shared-MIME-info type that knows a
// table by its header (so other ".dat" files are not claimed), and the default-application
// line of mimeapps.list. Unregistering removes exactly what registering added.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaly {

inline constexpr const char* kTableMimeType = "application/x-dbisam-table";
inline constexpr const char* kDesktopFileName = "tessaly.desktop";

// Where the files go: $XDG_DATA_HOME (else ~/.local/share) and $XDG_CONFIG_HOME (else
// ~/.config).
struct DesktopFolders {
  std::filesystem::path dataHome;
  std::filesystem::path configHome;
};
DesktopFolders CurrentDesktopFolders();

// The .desktop entry for the program at `program`: opens a table, with one action per
// export verb ("Save to CSV" runs `program FILE /e csv`, and so on).
std::string DesktopEntry(const std::filesystem::path& program);
// The shared-MIME-info package describing DBISAM tables.
std::string MimePackage();

// The files registering writes, in the order it writes them.
std::vector<std::filesystem::path> RegisteredFiles(const DesktopFolders& folders);

// Writes the .desktop entry and the MIME package, makes the program the default for the
// type, and refreshes the desktop's caches with update-mime-database and
// update-desktop-database where they are installed. Throws OutputError when a file
// cannot be written. Returns the message to show.
std::string RegisterDesktopViewer(const DesktopFolders& folders, const std::filesystem::path& program);
// Removes what RegisterDesktopViewer added (nothing else; nothing when it was never
// registered) and refreshes the caches. Returns the message to show.
std::string UnregisterDesktopViewer(const DesktopFolders& folders);

}  // namespace tessaly
