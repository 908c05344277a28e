/*
 * Writes and removes the files that make the program a desktop viewer for its table type: a
 * desktop entry, a shared-MIME-info package and a default-application line in mimeapps.list.
 * RegisterDesktopViewer builds the entry and package text with DesktopEntry and MimePackage,
 * writes each file atomically after creating its folder, edits mimeapps.list line by line, and
 * then asks the cache tools to rebuild. UnregisterDesktopViewer deletes the two written files and
 * takes back only the exact default line that registering adds. All paths come from a
 * DesktopFolders value, so the same code works on the user's real folders or on any other pair
 * given to it.
 */
#include "config/desktop_integration.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/atomic_file_write.h"
#include "base/child_process.h"
#include "model/settings.h"

namespace tessaly {

namespace {

// The export verbs of the desktop entry: action id, caption, batch format.
struct ExportVerb {
  // The action id appears both in the Actions= list and in the "[Desktop Action id]" header, so
  // the two stay in step.
  const char* id;
  const char* caption;
  const char* format;
};
// The order of this table is the order of the Actions= list and of the action sections.
constexpr ExportVerb kExportVerbs[] = {
    {"savecsv", "Save to CSV", "csv"}, {"savexls", "Save to XLS", "xlw"},  {"savesql", "Save to SQL", "sql"},
    {"savexml", "Save to XML", "xml"}, {"savehtm", "Save to HTML", "htm"},
};

// MD5 of "DBISAM_SIG": the signature that version codes 6 and 7 keep at offset 9.
constexpr const char* kSignatureBytes =
    "\\x8a\\xbe\\x8e\\x59\\x23\\x64\\xcb\\x40\\x3d\\x71\\xd2\\xe3\\xbc\\x64\\xd0\\x01";

constexpr const char* kDefaultsSection = "[Default Applications]";

// Only an absolute value is taken, since a relative one is ignored; with XDG_DATA_HOME unset and
// HOME=/home/u this gives /home/u/.local/share, and with HOME unset it gives /.local/share.
std::filesystem::path FromEnvironment(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "/") / underHome;
}

// An Exec argument quoted as desktop entries require.
std::string QuotedExecArgument(const std::string& argument) {
  // Each of the four characters the desktop-entry rules reserve inside quotes gets a backslash,
  // and a percent sign is doubled so it is not read as a field code; for example, /opt/a$b becomes
  // "/opt/a\$b" and 100% becomes "100%%".
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::filesystem::path DesktopFile(const DesktopFolders& folders) {
  return folders.dataHome / "applications" / kDesktopFileName;
}
std::filesystem::path MimeFile(const DesktopFolders& folders) {
  return folders.dataHome / "mime" / "packages" / "tessaly.xml";
}
std::filesystem::path MimeAppsFile(const DesktopFolders& folders) { return folders.configHome / "mimeapps.list"; }

// The exact text searched for when unregistering: "application/x-dbisam-table=tessaly.desktop;".
std::string DefaultLine() { return std::string(kTableMimeType) + "=" + kDesktopFileName + ";"; }

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each LF but keeps a CR, so CR LF lines round-trip; a file that cannot be opened
  // reads as no lines, which makes registering create the file.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, gets an LF, so the rewritten file always ends with a line
  // break.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// mimeapps.list with the program as the default for tables: the line goes under
// [Default Applications], replacing another default for the type.
void AddDefaultApplication(const DesktopFolders& folders) {
  std::vector<std::string> lines = Lines(ReadText(MimeAppsFile(folders)));
  const std::string key = std::string(kTableMimeType) + "=";
  // lines.size() marks "no section"; the loop keeps going, so the last [Default Applications]
  // header in the file is the one used.
  std::size_t section = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == kDefaultsSection) section = i;
  if (section == lines.size()) {
    lines.emplace_back(kDefaultsSection);
    lines.push_back(DefaultLine());
  } else {
    // The section runs up to the next line starting with "[" or to the end of the file.
    std::size_t end = section + 1;
    while (end < lines.size() && !lines[end].starts_with("[")) ++end;
    bool replaced = false;
    // Every line for the type inside the section is replaced, so a default set twice ends up
    // pointing at this program twice rather than once at another.
    for (std::size_t i = section + 1; i < end; ++i) {
      if (lines[i].starts_with(key)) {
        lines[i] = DefaultLine();
        replaced = true;
      }
    }
    // A new line goes at the end of the section, just before the next header, after any blank
    // lines the section ends with.
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), DefaultLine());
  }
  // The config folder may not exist yet on a fresh account.
  CreateFolderChain(folders.configHome);
  WriteFileAtomically(MimeAppsFile(folders), Joined(lines));
}

// Takes out the default line registering added; a default the user chose since stays.
void RemoveDefaultApplication(const DesktopFolders& folders) {
  std::error_code error;
  // Nothing to undo when the file is absent, and no empty file is created.
  if (!std::filesystem::exists(MimeAppsFile(folders), error)) return;
  std::vector<std::string> lines = Lines(ReadText(MimeAppsFile(folders)));
  std::vector<std::string> kept;
  for (const std::string& line : lines)
    if (line != DefaultLine()) kept.push_back(line);
  // When no line matched, the file is left untouched, not even rewritten.
  if (kept.size() == lines.size()) return;
  // A defaults section left empty was added with the line (a file too).
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // A defaults header is empty when it is the last line or is followed directly by another
    // header.
    const bool emptySection = kept[i] == kDefaultsSection && (i + 1 == kept.size() || kept[i + 1].starts_with("["));
    if (emptySection) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
  }
  while (!kept.empty() && kept.back().empty()) kept.pop_back();
  // A file left with nothing in it is deleted rather than written empty; a failed delete is
  // ignored through the error code.
  if (kept.empty()) {
    std::filesystem::remove(MimeAppsFile(folders), error);
    return;
  }
  WriteFileAtomically(MimeAppsFile(folders), Joined(kept));
}

// RunQuietly's results are not looked at, so unregistering and registering report success whether
// or not the tools ran.
void RefreshCaches(const DesktopFolders& folders) {
  // A missing tool or a failure leaves the files, which desktops also read without the
  // caches.
  RunQuietly({"update-mime-database", (folders.dataHome / "mime").string()});
  RunQuietly({"update-desktop-database", (folders.dataHome / "applications").string()});
}

}  // namespace

DesktopFolders CurrentDesktopFolders() {
  // Each variable falls back separately, so a set XDG_CONFIG_HOME does not change where the data
  // files go.
  return {FromEnvironment("XDG_DATA_HOME", ".local/share"), FromEnvironment("XDG_CONFIG_HOME", ".config")};
}

std::string DesktopEntry(const std::filesystem::path& program) {
  // %f is the field code through which the desktop passes the opened file, for example
  // "/usr/bin/tessaly" %f.
  const std::string exec = QuotedExecArgument(program.string()) + " %f";
  std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      std::string(kApplicationTitle) +
      "\n"
      "GenericName=DBISAM Table Viewer\n"
      "Comment=View, search and convert DBISAM database tables\n"
      "Exec=" +
      exec +
      "\n"
      "Icon=tessaly\n"
      "Terminal=false\n"
      "MimeType=" +
      kTableMimeType +
      ";\n"
      "Categories=Office;Database;Viewer;\n"
      "Actions=";
  // Each id is followed by ";", as the list form of the desktop-entry format requires, including
  // the last one.
  for (const ExportVerb& verb : kExportVerbs) entry += std::string(verb.id) + ";";
  entry += "\n";
  for (const ExportVerb& verb : kExportVerbs) {
    entry += std::string("\n[Desktop Action ") + verb.id + "]\n";
    entry += std::string("Name=") + verb.caption + "\n";
    // The "Save to CSV" action, for example, runs "/usr/bin/tessaly" %f /e csv.
    entry += "Exec=" + exec + " /e " + verb.format + "\n";
  }
  return entry;
}

std::string MimePackage() {
  std::string magic;
  // The string match is nested inside the byte match, so a file matches only when offset 8 holds
  // the version code and offset 9 the signature; the two versions are alternatives.
  for (const char* version : {"6", "7"}) {
    magic += std::string("      <match type=\"byte\" offset=\"8\" value=\"") + version + "\">\n";
    magic += std::string("        <match type=\"string\" offset=\"9\" value=\"") + kSignatureBytes + "\"/>\n";
    magic += "      </match>\n";
  }
  // The magic priority 80 lets this header test win over weaker guesses for the same file.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         std::string(kTableMimeType) +
         "\">\n"
         "    <comment>DBISAM table</comment>\n"
         "    <sub-class-of type=\"application/octet-stream\"/>\n"
         "    <magic priority=\"80\">\n" +
         magic +
         "    </magic>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// RegisterDesktopViewer writes these two in this order, and UnregisterDesktopViewer deletes
// exactly these.
std::vector<std::filesystem::path> RegisteredFiles(const DesktopFolders& folders) {
  return {DesktopFile(folders), MimeFile(folders)};
}

std::string RegisterDesktopViewer(const DesktopFolders& folders, const std::filesystem::path& program) {
  // The two files come first and the default line after them, then the caches, so the rebuilt
  // caches see the new entry and type.
  CreateFolderChain(DesktopFile(folders).parent_path());
  WriteFileAtomically(DesktopFile(folders), DesktopEntry(program));
  CreateFolderChain(MimeFile(folders).parent_path());
  WriteFileAtomically(MimeFile(folders), MimePackage());
  AddDefaultApplication(folders);
  RefreshCaches(folders);
  return std::string(kApplicationTitle) + ": successfully registered as default viewer for files";
}

std::string UnregisterDesktopViewer(const DesktopFolders& folders) {
  std::error_code error;
  // Removal errors, a missing file among them, are ignored, so unregistering twice or without
  // registering does nothing harmful.
  for (const std::filesystem::path& file : RegisteredFiles(folders)) std::filesystem::remove(file, error);
  RemoveDefaultApplication(folders);
  RefreshCaches(folders);
  return std::string(kApplicationTitle) + ": successfully unregistered as default viewer for files";
}

}  // namespace tessaly
