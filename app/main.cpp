// Entry point: parses the command line, then prints, exports or opens the window.
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "base/file_replacement.h"
#include "config/command_line.h"
#include "config/command_line_text.h"
#include "config/startup_settings.h"
#include "model/locale.h"

#ifdef TESSALY_WITH_GUI
#include "gui/main_window_runner.h"
#endif

namespace {

// Prefers the folder of the /proc/self/exe link target. If that cannot be read, it uses argv[0]
// made absolute against the current folder.
std::filesystem::path ProgramDir(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0, ec).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the locale from the environment, which Locale::FromProcess reads later.
  std::setlocale(LC_ALL, "");
  tessaly::RemoveTemporaryFilesOnSignals();  // a killed export leaves the old file and no temporary one
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  const auto currentDir = std::filesystem::current_path(ec);
  const std::filesystem::path programDir = ProgramDir(argv[0]);
  tessaly::StartupSettings startup = tessaly::LoadStartupSettings(programDir);
  tessaly::Settings& settings = startup.settings;
  tessaly::ParsedCommandLine parsed =
      tessaly::ParseCommandLine(args, currentDir, programDir, tessaly::SwitchesFromSettings(settings));

  // Help and version are checked before a parse error is reported.
  if (parsed.showHelp) {
    std::cout << tessaly::CommandLineUsage("tessaly");
    return 0;
  }
  if (parsed.showVersion) {
    std::cout << tessaly::VersionText() << '\n';
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "tessaly: " << parsed.error << "\nRun \"tessaly --help\" for the usage.\n";
    return 1;
  }
  const tessaly::Locale locale = tessaly::Locale::FromProcess();
  // Command-line texts are converted to the locale's codeset before either the info or the export
  // run uses them.
  tessaly::ConvertCommandLineTexts(parsed, locale.codeset);
  // Runs before ApplySwitches, so the switches never reach the info output and nothing is saved.
  if (parsed.showInfo) return tessaly::RunTableInfo(parsed, locale, std::cout, std::cerr);
  tessaly::ApplySwitches(parsed.switches, settings);
  if (parsed.request.batch) {
    tessaly::BatchProgress progress;
    // Only a terminal gets progress, because the line is rewritten in place with "\r".
    if (isatty(STDERR_FILENO) != 0) progress.out = &std::cerr;
    const int code = tessaly::RunBatchExport(parsed, settings, locale, std::cerr, progress);
    // Settings are saved whatever the export's exit code.
    if (parsed.switches.saveSettingsAtExit) tessaly::SaveSettingsAtExit(settings, startup.file, std::cerr);
    return code;
  }
#ifdef TESSALY_WITH_GUI
  // The window's saved bounds: read only for the window.
  tessaly::ReadSettingsPhase2(settings, tessaly::LoadSettingsIni(startup.file));
  const int code = tessaly::RunMainWindow(argc, argv, parsed, settings, currentDir, programDir);
  if (parsed.switches.saveSettingsAtExit) tessaly::SaveSettingsAtExit(settings, startup.file, std::cerr);
  return code;
#else
  std::cerr << "tessaly: this build has no window; use --info or an export (/E FORMAT).\n";
  return 1;
#endif
}
