// The main window over the 1,000,000-record benchmark table, on the offscreen platform:
// how long the window adds to a load (sizing columns, filling the pages), the first paint
// of the data grid, scrolling to the last record, and sorting by a title click (an Integer
// and a String field, ascending, descending and back to file order). Prints the figures.
//   window_bench [folder]      the table is written into a temporary folder unless given
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>
#include <QTabWidget>
#include <cstdio>

#include "bench/bench_table.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/main_window.h"

namespace {

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The data grid drawn once, as the screen would show it.
void Paint(tessaly::gui::DataGridPage& page) {
  QPixmap picture(page.size());
  page.render(&picture);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  tessaly::bench::TempFolder folder("tessaly-window-bench");
  const tessaly::bench::BenchTable table = tessaly::bench::WriteBenchTable(folder.Path(), false);

  tessaly::gui::MainWindow window;
  window.resize(1000, 700);
  window.show();
  window.Pages().setCurrentIndex(2);
  QElapsedTimer timer;
  timer.start();
  if (const auto error = window.LoadTable(QString::fromStdString(table.dataPath.string()))) {
    std::fprintf(stderr, "window_bench: %s\n", error->toLocal8Bit().constData());
    return 1;
  }
  const double load = Milliseconds(timer);
  const double documentLoad = static_cast<double>(window.Document().LoadMilliseconds());
  tessaly::gui::DataGridPage& page = window.DataPage();
  timer.restart();
  Paint(page);
  const double firstPaint = Milliseconds(timer);
  std::printf("records                        %d\n", window.DataModel().rowCount());
  std::printf("load in the window             %8.1f ms (reading %.1f ms, the window %.1f ms)\n", load, documentLoad,
              load - documentLoad);
  std::printf("first paint of the data grid   %8.1f ms\n", firstPaint);

  timer.restart();
  page.scrollToBottom();
  page.setCurrentIndex(window.DataModel().index(window.DataModel().rowCount() - 1, 0));
  Paint(page);
  std::printf("scroll to the last record      %8.1f ms\n", Milliseconds(timer));

  for (int section : {0, 1}) {
    const QString title = window.DataModel().headerData(section, Qt::Horizontal).toString();
    for (const char* step : {"ascending", "descending", "file order"}) {
      timer.restart();
      emit page.horizontalHeader()->sectionClicked(section);
      Paint(page);
      std::printf("sort by %-8s %-11s       %8.1f ms\n", title.toLocal8Bit().constData(), step, Milliseconds(timer));
    }
  }
  return 0;
}
