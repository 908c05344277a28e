// Entry point: parses the command line, then prints, exports or opens the window.
#include <clocale>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/command_line.h"
#include "app/locale.h"

#ifdef TESSALY_WITH_GUI
#include "app/gui/main_window_runner.h"
#endif

namespace {

std::filesystem::path ProgramDir(const char* argv0) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return self.parent_path();
  return std::filesystem::absolute(argv0, ec).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::error_code ec;
  const auto currentDir = std::filesystem::current_path(ec);
  const tessaly::ParsedCommandLine parsed = tessaly::ParseCommandLine(args, currentDir, ProgramDir(argv[0]));

  if (parsed.showHelp) {
    std::cout << tessaly::CommandLineUsage("tessaly");
    return 0;
  }
  if (parsed.showVersion) {
    std::cout << tessaly::VersionText() << '\n';
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "tessaly: " << parsed.error << '\n';
    return 1;
  }
  const tessaly::Locale locale = tessaly::Locale::FromProcess();
  if (parsed.showInfo) return tessaly::RunTableInfo(parsed, locale, std::cout, std::cerr);
  if (parsed.request.batch) return tessaly::RunBatchExport(parsed, locale, std::cerr);
#ifdef TESSALY_WITH_GUI
  return tessaly::RunMainWindow(argc, argv, parsed);
#else
  std::cerr << "tessaly: this build has no window; use --info or an export (/E FORMAT).\n";
  return 1;
#endif
}
