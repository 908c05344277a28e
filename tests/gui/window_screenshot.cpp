// Writes a picture of the main window with a table open, drawn on the offscreen platform:
//   window_screenshot <table.dat> <picture.png> [page]
// The README's screenshot is made with it (scripts/screenshot.sh).
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/main_window.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_screenshot TABLE PICTURE [PAGE]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  tessaly::gui::MainWindow window;
  window.resize(960, 560);
  window.show();
  if (const auto error = window.LoadTable(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "window_screenshot: %s\n", error->toLocal8Bit().constData());
    return 1;
  }
  window.Pages().setCurrentIndex(argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 2);
  auto& data = window.DataPage();
  data.setCurrentIndex(data.model()->index(2, 1));
  QApplication::processEvents();
  if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
