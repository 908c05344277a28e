#include "gui/main_window_runner.h"

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <iostream>

#include "config/startup_settings.h"
#include "gui/main_window.h"

namespace tessaly {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int RunMainWindow(int& argc, char** argv, const tessaly::ParsedCommandLine& parsed, Settings& settings,
                  const std::filesystem::path& currentDir, const std::filesystem::path& programDir) {
  // Without a display Qt aborts the process; say what to do instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::cerr << "No display available; use --info or an export (/E FORMAT) for headless use.\n";
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaly"));
  QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

  const auto local = [](const std::string& path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
  };
  gui::MainWindow window;
  window.SetCommandLinePassword(parsed.switches.password);
  window.SetProgramDir(local(programDir.string()));
  window.SetSettings(&settings);
  window.SetOemCodePage(parsed.switches.codePage == DisplayCodePage::Oem);
  window.ApplyLanguage(local(settings.langFile));
  // Choosing nothing at start-up is no change of the settings.
  settings.changed = false;
  window.PlaceWindow();
  window.show();
  if (!parsed.request.tablePath.empty()) {
    window.LoadTable(local(parsed.request.tablePath));
  } else {
    window.SetFileNameText(local(InitialFileName(settings, currentDir, programDir)));
    if (settings.lastOpened && !settings.recent.empty()) window.LoadTable(local(settings.recent.front()));
  }
  // Closed while the table was loading: there is no window left to run.
  if (!window.isVisible()) return 0;
  // Start-up is over: from now on failures are shown to the user.
  window.SetInteractive(true);
  return QApplication::exec();
}

}  // namespace tessaly
