// The main window on the offscreen platform: loading a table fills the three pages'
// models, record ranges, dropped files, the password prompt and the file-name list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "gui/ansi_text.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/main_window.h"
#include "gui/main_window_runner.h"
#include "tests/gui/window_test_support.h"

namespace tessaly::gui {
namespace {

using window_testing::FixturePath;
using window_testing::ModalCanceller;
using window_testing::SampleTable;
using window_testing::Text;

// Model row of the General Information label, or -1.
int GeneralRow(const GridTableModel& model, const char* label) {
  // Scans column 0 from the top and returns the first row whose text equals the label, so a
  // duplicated label resolves to its upper row.
  for (int row = 0; row < model.rowCount(); ++row)
    if (Text(model.data(model.index(row, 0))) == label) return row;
  return -1;
}

TEST(MainWindowTest, ShowsThreePagesAndTitle) {
  // A fresh window with no table: three tabs in this order, only the normal-records range checked,
  // an empty data model, and Name/Value titles on the General Information model.
  MainWindow window;
  EXPECT_EQ(window.windowTitle().toStdString(), "Tessaly - Direct DBISAM table reading");
  EXPECT_FALSE(window.windowIcon().isNull());
  ASSERT_EQ(window.Pages().count(), 3);
  EXPECT_EQ(window.Pages().tabText(0).toStdString(), "General Information");
  EXPECT_EQ(window.Pages().tabText(1).toStdString(), "Table Structure");
  EXPECT_EQ(window.Pages().tabText(2).toStdString(), "Data Grid");
  EXPECT_TRUE(window.ViewNormalAction().isChecked());
  EXPECT_FALSE(window.ViewDeletedAction().isChecked());
  EXPECT_FALSE(window.ViewErrorsAction().isChecked());
  // Nothing is loaded yet, so the data model has no columns at all, not even a record-number
  // column.
  EXPECT_EQ(window.DataModel().columnCount(), 0);
  EXPECT_EQ(Text(window.GeneralModel().headerData(0, Qt::Horizontal)), "Name");
  EXPECT_EQ(Text(window.GeneralModel().headerData(1, Qt::Horizontal)), "Value");
}

TEST(MainWindowTest, SampleTableFillsThePages) {
  // GTEST_SKIP returns from the test body, so nothing below runs when neither the sample nor the
  // fixtures can be found.
  const std::optional<QString> path = SampleTable();
  if (!path) GTEST_SKIP() << "no sample table and no shared fixtures";
  MainWindow window;
  // LoadTable returns an optional error message; an empty optional means the table loaded.
  ASSERT_FALSE(window.LoadTable(*path).has_value());

  // What the plain document gives for the same file.
  const Locale locale = Locale::FromProcess();
  // A second, independent TableDocument loaded with default LoadOptions and the process locale is
  // the reference, so the checks follow whatever the sample holds instead of fixed numbers.
  TableDocument reference(locale);
  ASSERT_FALSE(reference.Load(path->toStdString(), LoadOptions{}).has_value());
  const RecordWindow& page = reference.Page();
  ASSERT_GT(page.rows.Count(), 0);

  const GridTableModel& data = window.DataModel();
  EXPECT_EQ(data.rowCount(), page.rows.Count());
  EXPECT_EQ(data.columnCount(), page.FieldCount());
  EXPECT_EQ(Text(data.headerData(0, Qt::Horizontal)), page.FieldName(0));
  // Vertical headers number the shown rows from 1, not from 0.
  EXPECT_EQ(Text(data.headerData(0, Qt::Vertical)), "1");
  // The expected status is built from both counts of the reference page: rows shown, then the
  // table's total record count.
  EXPECT_EQ(window.StatusText().toStdString(),
            std::to_string(page.rows.Count()) + " of " + std::to_string(page.RecordCount()) + " records loaded");

  const GridTableModel& general = window.GeneralModel();
  // The General Information page is expected to have exactly 20 rows for this table.
  EXPECT_EQ(general.rowCount(), 20);
  const int recordCountRow = GeneralRow(general, "Record Count");
  ASSERT_GE(recordCountRow, 0);
  EXPECT_EQ(Text(general.data(general.index(recordCountRow, 1))), std::to_string(page.RecordCount()));

  const GridTableModel& structure = window.StructureModel();
  EXPECT_EQ(structure.rowCount(), page.FieldCount());
  EXPECT_EQ(Text(structure.headerData(0, Qt::Horizontal)), "FieldName");
  EXPECT_EQ(Text(structure.data(structure.index(0, 0))), page.FieldName(0));

  // Document columns count from 1, and model column = document column - 1 (used at the index
  // below); the loop stops at the first Boolean field found.
  int booleanColumn = 0;
  for (int column = 1; column <= page.FieldCount() && booleanColumn == 0; ++column)
    if (reference.Data().IsBooleanColumn(column)) booleanColumn = column;
  // Skipping here comes after the earlier expectations have run, so their failures still count.
  if (booleanColumn == 0) GTEST_SKIP() << "the sample table has no Boolean field";
  const QModelIndex cell = data.index(0, booleanColumn - 1);
  // A Boolean cell carries its value only in the check-state role; its display text stays empty so
  // that only the check box is drawn.
  EXPECT_TRUE(data.data(cell, Qt::CheckStateRole).isValid());
  EXPECT_TRUE(data.data(cell, Qt::DisplayRole).toString().isEmpty());
}

// The grid pop-up's copy commands: the whole grid as delimited text, and one cell's raw
// text (a memo's content rather than its marker).
TEST(MainWindowTest, CopyCommandsPutGridAndCellOnTheClipboard) {
  const std::optional<QString> path = SampleTable();
  if (!path) GTEST_SKIP() << "no sample table and no shared fixtures";
  MainWindow window;
  QAction* copyGrid = nullptr;
  QAction* copyCell = nullptr;
  // Actions are found by their exact menu text, including the & mnemonic marker, so changing a
  // menu label breaks this lookup.
  for (QAction* action : window.findChildren<QAction*>()) {
    if (action->text() == "&Copy to clipboard") copyGrid = action;
    if (action->text() == "Copy c&ell to clipboard") copyCell = action;
  }
  ASSERT_NE(copyGrid, nullptr);
  ASSERT_NE(copyCell, nullptr);
  // Before a table is loaded, the grid copy command must be disabled.
  EXPECT_FALSE(copyGrid->isEnabled()) << "nothing to copy before a table is loaded";
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  ASSERT_TRUE(copyGrid->isEnabled());

  // trigger() runs the copy synchronously, so the clipboard can be read on the next line.
  copyGrid->trigger();
  const QString grid = QGuiApplication::clipboard()->text();
  const QStringList lines = grid.split(QStringLiteral("\r\n"));
  ASSERT_GT(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Generated by Tessaly"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral(",\""))) << "an empty record-number title, then the titles";
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"1\","))) << lines[2].toStdString();

  TableDocument& document = window.Document();
  int memoColumn = 0;
  // CellText(column, 1, false) gives the text shown in the grid for record 1, which for a memo is
  // the "[MEMO]" marker; passing true gives the raw content that the cell copy is expected to
  // produce.
  for (int column = 1; column < document.Data().ColCount() && memoColumn == 0; ++column)
    if (document.Data().IsBlobColumn(column) && document.Data().CellText(column, 1, false) == "[MEMO]")
      memoColumn = column;
  if (memoColumn == 0) GTEST_SKIP() << "no memo in the first record";
  // The data grid view is found by its object name "sgData".
  auto* data = window.findChild<GridPage*>(QStringLiteral("sgData"));
  ASSERT_NE(data, nullptr);
  // The current index picks the cell that the copy-cell command copies; the column is shifted by
  // one, as on the data model.
  data->setCurrentIndex(data->model()->index(0, memoColumn - 1));
  copyCell->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            AnsiToQString(document.Data().CellText(memoColumn, 1, true)).toStdString());
  EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("[MEMO]"));
}

TEST(MainWindowTest, AllTypesFixtureShowsValuesCheckBoxesAndWidths) {
  const std::optional<QString> path = FixturePath("alltypes.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  const GridTableModel& data = window.DataModel();
  // Only the normal range is checked by default, so two of the 16 records are not shown.
  EXPECT_EQ(data.rowCount(), 14);  // 16 records, one deleted and one damaged
  EXPECT_EQ(data.columnCount(), 20);
  EXPECT_EQ(Text(data.headerData(0, Qt::Horizontal)), "Price");
  EXPECT_EQ(Text(data.headerData(6, Qt::Horizontal)), "Active");
  // Column 6 is the Boolean "Active". Its rows show three distinct check states, and a non-Boolean
  // column such as 3 has no check-state role.
  EXPECT_EQ(data.data(data.index(0, 6), Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(data.data(data.index(1, 6), Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
  EXPECT_EQ(data.data(data.index(3, 6), Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(data.data(data.index(0, 3), Qt::CheckStateRole).isValid());
  EXPECT_EQ(Text(data.data(data.index(0, 3))), "AB");
  EXPECT_EQ(Text(data.data(data.index(0, 2))), "[MEMO]");
  // Numbers are right-aligned, strings left-aligned.
  EXPECT_TRUE(Qt::Alignment(data.data(data.index(0, 0), Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
  EXPECT_TRUE(Qt::Alignment(data.data(data.index(0, 3), Qt::TextAlignmentRole).toInt()) & Qt::AlignLeft);
  // Boolean cells cannot be selected.
  EXPECT_FALSE(data.flags(data.index(0, 6)) & Qt::ItemIsSelectable);
  EXPECT_TRUE(data.flags(data.index(0, 3)) & Qt::ItemIsSelectable);

  // Table text is Windows-1252: "M\xFCl" in the file is shown as "Mül".
  bool decoded = false;
  // The || short-circuits, so once a row matches, the remaining rows are not compared.
  for (int row = 0; row < data.rowCount(); ++row)
    decoded = decoded || data.data(data.index(row, 3)).toString() == QString::fromUtf8("M\u00fcl");
  EXPECT_TRUE(decoded);

  const GridTableModel& general = window.GeneralModel();
  EXPECT_EQ(Text(general.data(general.index(GeneralRow(general, "Record Count"), 1))), "16");
  EXPECT_EQ(Text(general.data(general.index(GeneralRow(general, "Description"), 1))), "Every field type");
  EXPECT_EQ(Text(general.data(general.index(GeneralRow(general, "Protection"), 1))), "OFF");

  // The view's widths come from the grid models.
  EXPECT_EQ(window.GeneralPage().columnWidth(1), window.Document().General().ColWidth(1));
  EXPECT_EQ(window.DataPage().columnWidth(3), window.Document().Data().ColWidth(4));
  // Each data column is expected to be at least kDefaultColumnWidth wide.
  EXPECT_GE(window.DataPage().columnWidth(3), kDefaultColumnWidth);
}

TEST(MainWindowTest, RecordRangesMarkDeletedAndDamagedRows) {
  const std::optional<QString> path = FixturePath("alltypes.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  // These are checkable actions that toggle. Normal starts checked, so triggering the deleted and
  // errors actions turns on all three ranges before the load.
  window.ViewDeletedAction().trigger();
  window.ViewErrorsAction().trigger();
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  const GridTableModel& data = window.DataModel();
  // With every range shown, all 16 records appear and the status has no "of" part.
  ASSERT_EQ(data.rowCount(), 16);
  EXPECT_EQ(window.StatusText().toStdString(), "16 records loaded");
  // Rows 7 and 8 are the deleted and damaged records: struck-out font plus a foreground colour,
  // while row 6 is drawn with a normal font.
  for (int row : {7, 8}) {
    const QVariant font = data.data(data.index(row, 3), Qt::FontRole);
    ASSERT_TRUE(font.isValid()) << row;
    EXPECT_TRUE(font.value<QFont>().strikeOut()) << row;
    EXPECT_TRUE(data.data(data.index(row, 3), Qt::ForegroundRole).isValid()) << row;
  }
  EXPECT_FALSE(data.data(data.index(6, 3), Qt::FontRole).value<QFont>().strikeOut());

  // Only deleted records.
  window.ViewNormalAction().trigger();
  window.ViewErrorsAction().trigger();
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  // The reference `data` from the first load still refers to the window's data model, which now
  // holds the single deleted record.
  EXPECT_EQ(data.rowCount(), 1);
  EXPECT_EQ(window.StatusText().toStdString(), "1 of 16 records loaded");
}

TEST(MainWindowTest, DroppingFilesOpensOnlyTheFirst) {
  const std::optional<QString> first = FixturePath("numbers.dat");
  const std::optional<QString> second = FixturePath("alltypes.dat");
  if (!first || !second) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  QMimeData mime;
  // Three URLs, the second one repeated; only the first may be opened, which the single entry in
  // the file-name box confirms.
  mime.setUrls({QUrl::fromLocalFile(*first), QUrl::fromLocalFile(*second), QUrl::fromLocalFile(*second)});
  // The drag enters first: it makes the window the target of the drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers synchronously; the drop below is only expected to work after the enter
  // event was accepted.
  QApplication::sendEvent(&window, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_EQ(window.Document().Path(), first->toStdString());
  EXPECT_EQ(window.FileNameBox().count(), 1);
  EXPECT_EQ(window.FileNameBox().currentText(), *first);
}

TEST(MainWindowTest, FileNameListKeepsOneEntryPerPathMostRecentFirst) {
  const std::optional<QString> first = FixturePath("numbers.dat");
  const std::optional<QString> second = FixturePath("alltypes.dat");
  if (!first || !second) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  // The return values are ignored. Loading the first path again moves it to the front instead of
  // adding a second entry, giving 2 entries with the latest at index 0.
  window.LoadTable(*first);
  window.LoadTable(*second);
  window.LoadTable(*first);
  QComboBox& box = window.FileNameBox();
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), *first);
  EXPECT_EQ(box.itemText(1), *second);
  EXPECT_EQ(box.currentText(), *first);
}

TEST(MainWindowTest, EnterInTheFileNameBoxLoadsTheTypedPath) {
  const std::optional<QString> path = FixturePath("alltypes.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  QComboBox& box = window.FileNameBox();
  // setEditText only fills the editable line; no load happens until Return is pressed.
  box.setEditText(*path);
  // A load resets the model twice: emptied while the table is read, then filled.
  int resets = 0;
  // `window` is the context object, so the connection is removed when the window is destroyed;
  // `resets` counts each reset of the data model.
  QObject::connect(&window.DataModel(), &QAbstractItemModel::modelReset, &window, [&resets] { ++resets; });
  // Both press and release are sent. Exactly 2 resets means a single load, and a load on each
  // event would give 4.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);  // the combo box has the focus
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&box, &release);
  EXPECT_EQ(resets, 2) << "the path was loaded more than once";
  EXPECT_EQ(window.Document().Path(), path->toStdString());
  // 14 rows, because only normal records are shown by default.
  EXPECT_EQ(window.DataModel().rowCount(), 14);
  EXPECT_EQ(box.count(), 1);
}

TEST(MainWindowTest, MissingFileGivesAnErrorAndEmptyPages) {
  // The temporary folder exists and is empty, so "missing.dat" inside it surely does not exist.
  QTemporaryDir folder;
  MainWindow window;
  const std::optional<QString> error = window.LoadTable(folder.filePath(QStringLiteral("missing.dat")));
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->contains(QStringLiteral("missing.dat"))) << error->toStdString();
  EXPECT_EQ(window.DataModel().columnCount(), 0);
  // On failure the status line shows the same error text, and no load is left marked as running.
  EXPECT_EQ(window.StatusText(), *error);
  EXPECT_FALSE(window.Loading());
}

TEST(MainWindowTest, CommandLinePasswordOpensEncryptedTableWithoutPrompt) {
  const std::optional<QString> path = FixturePath("crypt6.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  // The password is set before loading. The canceller is created before LoadTable so that its
  // timer can fire inside any modal dialog's loop; an empty title_ shows that no dialog ever
  // appeared.
  window.SetCommandLinePassword("Secret1");
  ModalCanceller canceller;
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  EXPECT_TRUE(canceller.title_.isEmpty());
  EXPECT_GT(window.DataModel().rowCount(), 0);
}

TEST(MainWindowTest, WrongPasswordAsksTheUser) {
  const std::optional<QString> path = FixturePath("crypt6.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  window.SetCommandLinePassword("wrong");
  ModalCanceller canceller;
  // The wrong password brings up the prompt, the canceller rejects it, and LoadTable then reports
  // an error.
  EXPECT_TRUE(window.LoadTable(*path).has_value());
  EXPECT_EQ(canceller.title_.toStdString(), "Enter password");
  EXPECT_EQ(canceller.label_.toStdString(), "Password for table:");
}

TEST(MainWindowRunnerTest, NoDisplayEndsWithAMessage) {
  // All three variables are saved, then cleared so that Qt finds no display; they are put back
  // before the expectations below.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const QByteArray display = qgetenv("DISPLAY");
  const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
  qunsetenv("QT_QPA_PLATFORM");
  qunsetenv("DISPLAY");
  qunsetenv("WAYLAND_DISPLAY");
  // argc and argv are built as writable storage, because the runner takes non-const arguments like
  // QApplication does.
  int argc = 1;
  char name[] = "tessaly";
  char* argv[] = {name, nullptr};
  // CaptureStderr collects everything written to stderr until GetCapturedStderr is called.
  testing::internal::CaptureStderr();
  Settings settings;
  const int code = RunMainWindow(argc, argv, ParsedCommandLine{}, settings, "/", "/");
  const std::string message = testing::internal::GetCapturedStderr();
  qputenv("QT_QPA_PLATFORM", platform);
  if (!display.isEmpty()) qputenv("DISPLAY", display);
  if (!wayland.isEmpty()) qputenv("WAYLAND_DISPLAY", wayland);
  // Without a display the runner returns exit code 1 and prints a hint about headless use.
  EXPECT_EQ(code, 1);
  EXPECT_NE(message.find("No display available; use --info or an export (/E FORMAT) for headless use."),
            std::string::npos);
}

}  // namespace
}  // namespace tessaly::gui
