/*
 * Turns the argument list into a ParsedCommandLine in fixed stages. ScanLongOptions first pulls
 * out every GNU long option and rewrites the switch-like ones to their slash spelling. When
 * --export, --output or --settings appeared, SlashLayout rebuilds the remaining parameters into
 * the slash order (table, then /E or /F). ReadLayout then reads the table path and the mode,
 * ApplySlashSwitches applies every slash switch, and the remaining long options, the encoding and
 * dialect, and the batch checks follow, each only while no error is recorded. Errors thrown as
 * CommandLineError or returned as strings all end in the result's error field.
 */
#include "config/command_line.h"
#include "base/ascii_text.h"

#include <optional>

#include "config/export_choices.h"
#include "config/export_settings_file.h"

namespace tessaly {

namespace {

using ApplySwitchFn = void (*)(std::string_view rest, const std::filesystem::path& programDir, StartupRequest& request,
                               StartupSwitches& switches);

// A slash switch. Switches ending in "=" (and "/NORECNO") are recognised by their start;
// the rest of the parameter, as typed, is their value.
struct SlashSwitch {
  // Compared with the upper-cased parameter, so it must be written in upper case here or it never
  // matches.
  std::string_view name;  // upper case
  // True: the parameter need only start with the name, and the text after it goes to apply; false:
  // the whole parameter must equal the name.
  bool byPrefix;
  // Receives the text after the name as it was typed, and writes into the request or the switches.
  ApplySwitchFn apply;
};

// In the order they are compared; the first match wins.
constexpr SlashSwitch kSlashSwitches[] = {
    {"/T", false,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       // Only clears the flag; no slash switch here sets it back to true.
       s.addHeaderToExport = false;
     }},
    {"/NOCREATE", false,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       s.createTableStatement = false;
     }},
    {"/ANSI", false,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       // /ANSI and /OEM write the same field, so the later of the two on the command line wins.
       s.codePage = DisplayCodePage::Ansi;
     }},
    {"/OEM", false,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       // The chosen code page also decides the charset the filter is converted to in
       // ConvertCommandLineTexts.
       s.codePage = DisplayCodePage::Oem;
     }},
    {"/PASS=", true,
     [](std::string_view rest, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       // rest keeps its typed case, e.g. "/pass=Secret" gives "Secret", although the name was
       // matched in upper case.
       s.password = rest;
     }},
    {"/NOINI", false,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       s.saveSettingsAtExit = false;
     }},
    {"/LANG=", true,
     [](std::string_view rest, const std::filesystem::path& programDir, StartupRequest&, StartupSwitches& s) {
       // The file name is resolved against programDir, not against the current folder as table and
       // output paths are.
       s.languageFile = LanguageFilePath(programDir, rest);
     }},
    {"/NORECNO", true,
     [](std::string_view, const std::filesystem::path&, StartupRequest&, StartupSwitches& s) {
       // Matched by prefix, so any parameter starting with /NORECNO in any case sets it; whatever
       // follows is ignored.
       s.includeRecordNumber = false;
     }},
    {"/ROWFIRST=", true,
     [](std::string_view rest, const std::filesystem::path&, StartupRequest& r, StartupSwitches&) {
       // Replaces any firstRow set earlier, for example by an export-settings file in ReadLayout,
       // since switches are applied after it.
       r.firstRow = RequireRowNumber(rest, "/ROWFIRST=");
     }},
    {"/ROWLAST=", true,
     [](std::string_view rest, const std::filesystem::path&, StartupRequest& r, StartupSwitches&) {
       // Like /ROWFIRST=, this overrides a value set earlier in ReadLayout.
       r.lastRow = RequireRowNumber(rest, "/ROWLAST=");
     }},
};

// Linear scan in table order: returns the first entry whose name equals the upper-cased parameter,
// or starts it for prefix entries, else nullptr. Example: "/lang=de" becomes "/LANG=DE", which no
// exact name equals, but it starts with "/LANG=", so that entry is found.
const SlashSwitch* FindSlashSwitch(std::string_view param) {
  const std::string upper = AsciiUpper(param);
  for (const SlashSwitch& s : kSlashSwitches) {
    if (s.byPrefix ? upper.starts_with(s.name) : upper == s.name) return &s;
  }
  return nullptr;
}

// Paths begin with "/" too, so only the known switches count as switches.
bool IsSlashSwitch(std::string_view param) { return FindSlashSwitch(param) != nullptr; }

// Case-insensitive exact comparison; mode must be given in upper case, so "/e" matches "/E".
bool IsMode(std::string_view param, std::string_view mode) { return AsciiUpper(param) == mode; }

// How a long option is handled: Switch options become slash parameters, every other role fills its
// own field of LongOptionScan.
enum class LongOptionRole {
  Switch,
  Export,
  Output,
  Settings,
  Help,
  Version,
  Info,
  Filter,
  Fields,
  Sort,
  Source,
  Encoding,
  SqlDialect
};

// A GNU long option. Those with role Switch are rewritten to their slash spelling (plus the
// value), so both spellings run through the same code.
struct LongOption {
  // Without the leading "--", compared exactly and case-sensitively, unlike the slash switches.
  std::string_view name;
  // Options without a value reject an inline "=value"; options with one take it inline or from the
  // next argument.
  bool takesValue;
  LongOptionRole role;
  // Used only for role Switch; the value, if any, is appended to it, e.g. "/ROWFIRST=" plus "10".
  std::string_view slashSpelling;
};

// Names are unique, so the order of the entries does not change what FindLongOption returns.
constexpr LongOption kLongOptions[] = {
    {"export", true, LongOptionRole::Export, ""},
    {"output", true, LongOptionRole::Output, ""},
    {"settings", true, LongOptionRole::Settings, ""},
    {"password", true, LongOptionRole::Switch, "/PASS="},
    {"lang", true, LongOptionRole::Switch, "/LANG="},
    {"row-first", true, LongOptionRole::Switch, "/ROWFIRST="},
    {"row-last", true, LongOptionRole::Switch, "/ROWLAST="},
    {"no-ini", false, LongOptionRole::Switch, "/NOINI"},
    {"no-recno", false, LongOptionRole::Switch, "/NORECNO"},
    {"no-create", false, LongOptionRole::Switch, "/NOCREATE"},
    {"no-header", false, LongOptionRole::Switch, "/T"},
    {"ansi", false, LongOptionRole::Switch, "/ANSI"},
    {"oem", false, LongOptionRole::Switch, "/OEM"},
    {"help", false, LongOptionRole::Help, ""},
    {"version", false, LongOptionRole::Version, ""},
    {"info", false, LongOptionRole::Info, ""},
    {"filter", true, LongOptionRole::Filter, ""},
    {"fields", true, LongOptionRole::Fields, ""},
    {"sort", true, LongOptionRole::Sort, ""},
    {"source", true, LongOptionRole::Source, ""},
    {"encoding", true, LongOptionRole::Encoding, ""},
    {"sql-dialect", true, LongOptionRole::SqlDialect, ""},
};

// Linear, exact match; nullptr for an unknown name, which ScanLongOption reports as an error.
const LongOption* FindLongOption(std::string_view name) {
  for (const LongOption& option : kLongOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The arguments with every long option taken out: switches rewritten in place, the export
// and settings-file options kept aside, since they may stand anywhere.
struct LongOptionScan {
  // Arguments that are no long option, plus the rewritten switches, in the order they were typed.
  std::vector<std::string> params;
  std::optional<std::string> exportFormat;
  std::optional<std::string> outputFile;
  std::optional<std::string> settingsFile;
  bool help = false;
  bool version = false;
  bool info = false;
  // Parts of the export request that otherwise only an export-settings file gives.
  std::optional<std::string> filter;
  std::optional<std::string> fields;
  std::optional<std::string> sort;
  std::optional<std::string> source;
  std::optional<std::string> encoding;
  std::optional<std::string> sqlDialect;
  // The first error found; once set, ScanLongOptions stops and ParseCommandLine returns without
  // running the later stages.
  std::string error;

  // True when any option of the --export or --settings form was given, so SlashLayout must
  // rearrange the parameters.
  bool NamesMode() const { return exportFormat || outputFile || settingsFile; }
};

// Stores the value in the field for the option's role, so a repeated option overwrites the earlier
// value; Switch options instead add one parameter per occurrence, which ApplySlashSwitches applies
// in order.
void TakeLongOption(const LongOption& option, std::string value, LongOptionScan& scan) {
  switch (option.role) {
    case LongOptionRole::Switch: scan.params.push_back(std::string(option.slashSpelling) + value); break;
    case LongOptionRole::Export: scan.exportFormat = std::move(value); break;
    case LongOptionRole::Output: scan.outputFile = std::move(value); break;
    case LongOptionRole::Settings: scan.settingsFile = std::move(value); break;
    case LongOptionRole::Help: scan.help = true; break;
    case LongOptionRole::Version: scan.version = true; break;
    case LongOptionRole::Info: scan.info = true; break;
    case LongOptionRole::Filter: scan.filter = std::move(value); break;
    case LongOptionRole::Fields: scan.fields = std::move(value); break;
    case LongOptionRole::Sort: scan.sort = std::move(value); break;
    case LongOptionRole::Source: scan.source = std::move(value); break;
    case LongOptionRole::Encoding: scan.encoding = std::move(value); break;
    case LongOptionRole::SqlDialect: scan.sqlDialect = std::move(value); break;
  }
}

// One "--name" or "--name=value" argument; a value may also be the next argument.
void ScanLongOption(const std::vector<std::string>& args, std::size_t& i, LongOptionScan& scan) {
  const std::string_view arg = args[i];
  // Only the first '=' splits, so a value may contain '=' itself: "--filter=(A = 1)" gives the
  // name "filter" and the value "(A = 1)".
  const auto equals = arg.find('=');
  const bool hasInlineValue = equals != std::string_view::npos;
  // Drops the leading "--"; without '=' the name is the rest of the argument. Example: in
  // "--export=csv" the '=' is at 8, so the name is the 6 characters "export".
  const std::string name(arg.substr(2, hasInlineValue ? equals - 2 : std::string_view::npos));
  const LongOption* option = FindLongOption(name);
  if (option == nullptr) {
    scan.error = "Unknown option --" + name + ".";
  } else if (!option->takesValue) {
    if (hasInlineValue)
      scan.error = "Option --" + name + " takes no value.";
    else
      TakeLongOption(*option, {}, scan);
  } else if (hasInlineValue) {
    TakeLongOption(*option, std::string(arg.substr(equals + 1)), scan);
  } else if (i + 1 < args.size()) {
    // Takes the next argument as the value and advances the caller's index past it, so the loop
    // does not scan it again; it is taken even if it starts with "--".
    TakeLongOption(*option, args[++i], scan);
  } else {
    // Reached only when a value-taking option is the last argument and has no inline value.
    scan.error = "Option --" + name + " needs a value.";
  }
}

// One pass over the arguments that stops at the first error; anything not starting with "--" is
// kept as a parameter unchanged.
LongOptionScan ScanLongOptions(const std::vector<std::string>& args) {
  LongOptionScan scan;
  for (std::size_t i = 0; i < args.size() && scan.error.empty(); ++i) {
    if (args[i].starts_with("--")) {
      ScanLongOption(args, i, scan);
    } else {
      scan.params.push_back(args[i]);
    }
  }
  return scan;
}

// Puts the table path, the --export or --settings mode and the output file where the slash
// layout expects them: table, "/E" format [output] or "/F" file, then everything else.
std::vector<std::string> SlashLayout(LongOptionScan& scan) {
  // The two modes exclude each other, and --output works only with --export; the layout below
  // assumes exactly one mode.
  if (scan.exportFormat && scan.settingsFile) {
    scan.error = "--export and --settings cannot be used together.";
    return {};
  }
  if (scan.outputFile && !scan.exportFormat) {
    scan.error = "--output needs --export.";
    return {};
  }
  // scan.params is moved out and is empty afterwards; the returned layout takes its place.
  std::vector<std::string> rest = std::move(scan.params);
  for (const std::string& param : rest) {
    // A slash mode beside a long mode would give two modes, so it is refused before any parameter
    // is moved.
    if (IsMode(param, "/E") || IsMode(param, "/F")) {
      scan.error = "/E and /F cannot be combined with --export or --settings.";
      return {};
    }
  }
  // Removes and returns the first non-empty parameter that is no known slash switch, so a path may
  // stand anywhere among the switches.
  auto takeFirstPath = [&rest]() -> std::optional<std::string> {
    for (auto it = rest.begin(); it != rest.end(); ++it) {
      if (!it->empty() && !IsSlashSwitch(*it)) {
        std::string path = std::move(*it);
        rest.erase(it);
        return path;
      }
    }
    return std::nullopt;
  };
  // Slot 0 is always present, empty when no path was found, so the mode lands at index 1 where
  // ReadLayout looks. Example: --export=csv /NOINI t.dat out.csv gives t.dat, /E, csv, out.csv,
  // /NOINI.
  std::vector<std::string> layout{takeFirstPath().value_or(std::string())};
  if (scan.settingsFile) {
    layout.insert(layout.end(), {"/F", *scan.settingsFile});
  } else {
    // Reached only with --export set: NamesMode held, --settings is absent and --output alone was
    // refused above.
    layout.insert(layout.end(), {"/E", *scan.exportFormat});
    // An explicit --output wins; otherwise the next path-like parameter is the output, as in the
    // slash form.
    if (auto output = scan.outputFile ? scan.outputFile : takeFirstPath()) {
      layout.push_back(*output);
    }
  }
  // The remaining parameters follow, switches or not, so ApplySlashSwitches still sees all of
  // them.
  layout.insert(layout.end(), rest.begin(), rest.end());
  return layout;
}

// Export mode: "/E", the format and optionally the output file after the table path.
void ReadExportMode(const std::vector<std::string>& params, const std::filesystem::path& currentDir,
                    StartupRequest& request) {
  // A format after /E always means a run without the window.
  request.batch = true;
  // params[2] is the format; ReadLayout calls this only with at least three parameters.
  request.formatExtension = FormatExtensionOf(params[2]);
  // The output file keeps the case it was typed in: on Linux another case is another file.
  const bool namesOutput = params.size() >= 4 && !params[3].empty() && !IsSlashSwitch(params[3]);
  // Without an output file one is derived from the table path and the format's extension, so
  // tablePath must already be set, as ReadLayout does first.
  request.outputFile = namesOutput ? OutputTarget(params[3], request.formatExtension, currentDir)
                                   : DefaultOutputFile(request.tablePath, request.formatExtension);
}

// The table path and the /F or /E mode. Throws CommandLineError for an unreadable
// export-settings file.
void ReadLayout(const std::vector<std::string>& params, const std::filesystem::path& currentDir,
                const std::filesystem::path& programDir, bool settingsOption, ParsedCommandLine& result) {
  // The first parameter is the table unless it is empty or a known slash switch; otherwise
  // tablePath stays empty and CheckBatch reports it for an export.
  if (!params.empty() && !params[0].empty() && !IsSlashSwitch(params[0])) {
    result.request.tablePath = AbsolutePath(params[0], currentDir);
  }
  // The "/F" form stands alone: with anything after the file it is not read. --settings
  // takes switches beside it (--no-ini above all, or every run rewrites the settings).
  const bool settingsForm = settingsOption ? params.size() >= 3 : params.size() == 3;
  // ApplyExportSettings writes into both the request and the switches before ApplySlashSwitches
  // runs, so a slash switch typed on the line overrides what the file says.
  if (settingsForm && IsMode(params[1], "/F")) {
    const ExportSettings settings = ReadExportSettingsFile(AbsolutePath(params[2], currentDir));
    ApplyExportSettings(settings, currentDir, programDir, result.request, result.switches);
    // Set after ApplyExportSettings, so nothing the file holds can leave the run interactive.
    result.request.batch = true;
  } else if (params.size() >= 3 && IsMode(params[1], "/E")) {
    // An /E with a format but no table also lands here; CheckBatch then reports the missing table.
    ReadExportMode(params, currentDir, result.request);
  }
}

// A word after a slash, like "/NOHEADER": no path (those hold a further slash or a dot,
// or name an existing file) and no mode.
bool LooksLikeUnknownSwitch(const std::string& param) {
  // Example: "/NOHEADER" passes this test, while "/home/a" (a further slash) and "/x.dat" (a dot)
  // are taken as paths.
  if (param.size() < 2 || param[0] != '/' || param.find_first_of("/.", 1) != std::string::npos) return false;
  // The error_code overload of exists does not throw; when the check fails it returns false, so
  // the word is reported as an unknown switch.
  std::error_code ec;
  return !IsMode(param, "/E") && !IsMode(param, "/F") && !std::filesystem::exists(param, ec);
}

// Every parameter is compared with the switches, so they may stand anywhere and a later one
// overrides an earlier one. A switch that is none of them is an error, as an unknown long
// option is; other parameters are the layout's.
void ApplySlashSwitches(const std::vector<std::string>& params, const std::filesystem::path& programDir,
                        ParsedCommandLine& result) {
  // Runs over all parameters, the table path, mode and format included; those match no switch and
  // fail LooksLikeUnknownSwitch, so they are skipped.
  for (const std::string& param : params) {
    if (const SlashSwitch* s = FindSlashSwitch(param)) {
      // rest is cut from the parameter as typed, not from the upper-cased copy, so values keep
      // their case.
      s->apply(std::string_view(param).substr(s->name.size()), programDir, result.request, result.switches);
    } else if (LooksLikeUnknownSwitch(param)) {
      // Thrown rather than returned, so ParseCommandLine's catch turns it into the result's error.
      throw CommandLineError("Unknown switch " + param + ".");
    }
  }
}

// --filter, --fields, --sort and --source override what an export-settings file says.
std::string ApplyRequestOptions(const LongOptionScan& scan, StartupRequest& request) {
  // Each option replaces its request field only when given; absent ones keep what an
  // export-settings file set in ReadLayout.
  if (scan.filter) request.filter = *scan.filter;
  if (scan.fields) request.fieldList = *scan.fields;
  // The field name is stored upper-cased, e.g. "name" becomes "NAME".
  if (scan.sort) request.sort = AsciiUpper(*scan.sort);
  if (scan.source) {
    // Case-insensitive: "Data" and "DATA" both select ExportSource::Data; the error message quotes
    // the value as typed.
    const std::string source = AsciiUpper(*scan.source);
    if (source == "DATA")
      request.source = ExportSource::Data;
    else if (source == "STRUCTURE")
      request.source = ExportSource::Structure;
    else if (source == "GENERAL")
      request.source = ExportSource::General;
    else
      return "--source takes data, structure or general, not \"" + *scan.source + "\".";
  }
  const bool given = scan.filter || scan.fields || scan.sort || scan.source;
  // Uses request.batch as ReadLayout set it, so these options are an error unless /E, --export, /F
  // or --settings started an export.
  if (given && !request.batch) return "--filter, --fields, --sort and --source need an export (--export or /E).";
  return {};
}

// --encoding and --sql-dialect override an export-settings file and the settings file.
std::string ApplyEncodingAndDialect(const LongOptionScan& scan, StartupSwitches& switches) {
  if (scan.encoding) {
    // The looked-up value is stored before it is tested; for an unknown name it tests false and
    // the error is returned.
    switches.exportCodePage = ExportCodePageNamed(*scan.encoding);
    if (!switches.exportCodePage)
      return "--encoding takes " + ExportCodePageNames() + ", not \"" + *scan.encoding + "\".";
  }
  if (scan.sqlDialect) {
    switches.sqlDialect = SqlDialectNamed(*scan.sqlDialect);
    if (!switches.sqlDialect) return "--sql-dialect takes " + SqlDialectNames() + ", not \"" + *scan.sqlDialect + "\".";
  }
  return {};
}

// A batch run needs a table, and must not write its output over it.
std::string CheckBatch(const StartupRequest& request) {
  // Opening the viewer needs none of these checks.
  if (!request.batch) return {};
  if (request.tablePath.empty()) return "No table file given for the export.";
  // Only an export-settings file can leave the format out (empty, or "Format=" alone).
  if (request.formatExtension.empty())
    return "The export-settings file names no format; it needs a line such as \"Format=csv\".";
  // Equal values would make the export write over the table it reads.
  if (request.outputFile == request.tablePath) {
    return "The output file \"" + request.outputFile + "\" is the table itself.";
  }
  return {};
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const std::filesystem::path& currentDir,
                                   const std::filesystem::path& programDir, const StartupSwitches& defaults) {
  ParsedCommandLine result;
  // The command line changes only what it names; everything else keeps the caller's defaults.
  result.switches = defaults;
  LongOptionScan scan = ScanLongOptions(args);
  // Copied before any error check, so help, version and info reflect the options scanned before a
  // failure.
  result.showHelp = scan.help;
  result.showVersion = scan.version;
  result.showInfo = scan.info;
  std::vector<std::string> params;
  // Only the long-mode forms are rearranged; a plain slash command line is used as typed.
  // SlashLayout may set scan.error itself, hence the check that follows.
  if (scan.error.empty()) params = scan.NamesMode() ? SlashLayout(scan) : std::move(scan.params);
  if (!scan.error.empty()) {
    result.error = scan.error;
    return result;
  }
  try {
    // ReadLayout must come first: settings-file values are written before the switches override
    // them, and request.batch and tablePath are known for the checks below.
    ReadLayout(params, currentDir, programDir, scan.settingsFile.has_value(), result);
    ApplySlashSwitches(params, programDir, result);
  } catch (const CommandLineError& e) {
    result.error = e.what();
    return result;
  }
  // Each later step runs only while no error is recorded, so the first message wins.
  result.error = ApplyRequestOptions(scan, result.request);
  if (result.error.empty()) result.error = ApplyEncodingAndDialect(scan, result.switches);
  if (result.error.empty()) result.error = CheckBatch(result.request);
  // --info reads a table, so it needs one even without an export.
  if (result.error.empty() && result.showInfo && result.request.tablePath.empty())
    result.error = "No table file given for --info.";
  return result;
}

// Only builds the text; the program name is put at the start of each usage line.
std::string CommandLineUsage(std::string_view programName) {
  const std::string name(programName);
  return "Usage: " + name +
         " [TABLE] [OPTIONS]\n"
         "       " +
         name +
         " TABLE /E FORMAT [OUTPUT] [OPTIONS]\n"
         "       " +
         name +
         " TABLE /F SETTINGS-FILE\n"
         "       " +
         name +
         " TABLE --settings=SETTINGS-FILE [OPTIONS]\n"
         "\n"
         "Opens a DBISAM table (.dat) in the viewer, or exports it without a window.\n"
         "\n"
         "Export:\n"
         "  /E FORMAT [OUTPUT], --export=FORMAT   export TABLE to FORMAT (csv, txt, htm, xml,\n"
         "                                        json, xlw, xlsx, xmls, sql, msql, sav, dbf,\n"
         "                                        wk1, pdf, ...) and exit; OUTPUT defaults to\n"
         "                                        TABLE with the format's extension\n"
         "  --output=FILE                         output file of --export\n"
         "  /F FILE, --settings=FILE              export as the export-settings FILE says\n"
         "  --filter=EXPRESSION                   export only the records that match, e.g.\n"
         "                                        '(Country = \"Germany\") AND (Orders > 10)'\n"
         "  --fields=NAME;NAME...                 export only these fields\n"
         "  --sort=FIELD                          export the records ordered by FIELD\n"
         "  --source=data|structure|general       the grid to export (default: data)\n"
         "  --encoding=NAME                       code page of the exported text: utf-8\n"
         "                                        (default), utf-8-bom, ansi (Windows-1252),\n"
         "                                        oem (CP437), ebcdic or utf-16\n"
         "  --sql-dialect=NAME                    SQL of the sql and msql formats: sql92,\n"
         "                                        oracle, mssql, postgresql, mysql, firebird,\n"
         "                                        db2 or access\n"
         "\n"
         "Switches:\n"
         "  /T, --no-header                       no header line in the exported file\n"
         "  /NOCREATE, --no-create                no CREATE TABLE statement in SQL exports\n"
         "  /NORECNO, --no-recno                  no record-number column in exports\n"
         "  /ROWFIRST=N, --row-first=N            first record to export\n"
         "  /ROWLAST=N, --row-last=N              last record to export\n"
         "  /PASS=PASSWORD, --password=PASSWORD   password of an encrypted table\n"
         "  /ANSI, --ansi                         show text in the ANSI code page (default)\n"
         "  /OEM, --oem                           show text in the OEM (DOS) code page\n"
         "  /LANG=FILE, --lang=FILE               language file, relative to the program's\n"
         "                                        folder\n"
         "  /NOINI, --no-ini                      do not save the settings at exit\n"
         "  --info                                print the table's General Information and\n"
         "                                        structure, without a window, and exit\n"
         "  --help                                show this text and exit\n"
         "  --version                             show the version and exit\n"
         "\n"
         "Slash switches are accepted in any case. An export that fails prints the error\n"
         "and exits with status 1.\n";
}

std::string VersionText() { return std::string("Tessaly ") + TESSALY_VERSION; }

}  // namespace tessaly
