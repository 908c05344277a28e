#include "app/gui/main_window_runner.h"

#include <QApplication>
#include <QString>
#include <cstdlib>
#include <iostream>

#include "app/gui/main_window.h"

namespace tessaly {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int RunMainWindow(int& argc, char** argv, const tessaly::ParsedCommandLine& parsed, Settings& settings) {
  // Without a display Qt aborts the process; say what to do instead.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY") && !Set("QT_QPA_PLATFORM")) {
    std::cerr << "No display available; use --info or an export (/E FORMAT) for headless use.\n";
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaly"));
  QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

  gui::TfrmMain window;
  window.SetCommandLinePassword(parsed.switches.password);
  window.SetSettings(&settings);
  window.show();
  if (!parsed.request.tablePath.empty())
    window.LoadTable(QString::fromLocal8Bit(parsed.request.tablePath.data(),
                                            static_cast<qsizetype>(parsed.request.tablePath.size())));
  // Closed while the table was loading: there is no window left to run.
  if (!window.isVisible()) return 0;
  // Start-up is over: from now on failures are shown to the user.
  window.SetInteractive(true);
  return QApplication::exec();
}

}  // namespace tessaly
