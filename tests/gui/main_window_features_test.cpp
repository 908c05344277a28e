// The main window's features on the offscreen platform: fixtures on the three pages,
// column widths, sorting by title, moving columns, the OEM switch, the blob button, the
// wheel, record details, stored passwords, cancelling a long load, languages, the Options
// dialog, Reopen, recovery of deleted records and help.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "config/settings_file.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/main_window.h"
#include "gui/options_dialog.h"
#include "gui/record_details_dialog.h"
#include "tests/gui/window_test_support.h"
#include "tests/support/fixture_writer.h"

namespace tessaly::gui {
namespace {

namespace fx = fixture;
using window_testing::FixturePath;
using window_testing::ModalAnswerer;
using window_testing::ModalCanceller;
using window_testing::Text;

// Looks an action up by its object name; findChild yields nullptr when no child of the window has
// that name, which several tests assert before using the result.
QAction* Action(const MainWindow& window, const char* name) {
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

// Reads the horizontal header with the default display role, so the result is the shown title text
// of that column.
QString Title(const GridTableModel& model, int column) { return model.headerData(column, Qt::Horizontal).toString(); }

// Reads a cell with the default display role: the text the grid shows, not the stored value.
QString Cell(const GridTableModel& model, int row, int column) {
  return model.data(model.index(row, column)).toString();
}

// A table of `records` records (Id, Name, Note memo); every third one deleted when asked.
QString WriteTable(const QTemporaryDir& folder, const char* name, int records, bool someDeleted = false) {
  // The table is written inside the temporary folder, so it disappears with the QTemporaryDir when
  // the test ends.
  const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / name;
  fx::TableSpec spec;
  spec.fields = {fx::MakeField("Id", fx::type::kInteger),
                 fx::MakeField("Name", fx::type::kString, fx::subtype::kNone, 20),
                 fx::MakeField("Note", fx::type::kBlob, fx::subtype::kMemo)};
  fx::TableWriter writer(path, spec);
  for (int i = 0; i < records; ++i) {
    // Records with i % 3 == 1 are deleted; for 9 records that is i = 1, 4 and 7, which leaves 6
    // normal rows.
    const std::uint8_t state = someDeleted && i % 3 == 1 ? fx::state::kDeleted : fx::state::kNormal;
    // Id is (i * 7) % records, a shuffled file order that still holds every id once when records
    // shares no factor with 7; for 10 records the file order is 0,7,4,1,8,5,2,9,6,3, which the
    // sorting test relies on.
    writer.AppendRecord({std::int64_t{(i * 7) % records}, fx::TextValue("name " + std::to_string(i)),
                         fx::BlobValue("line one\r\nline two")},
                        state);
  }
  // Finish must run before the path is returned, since the window opens the file right after.
  writer.Finish();
  return QString::fromStdString(path.string());
}

// Shows the window with the table open on the Data Grid page.
void ShowDataPage(MainWindow& window, const QString& path) {
  window.show();
  // An ASSERT in this helper returns only from the helper, so a failed load still lets the calling
  // test go on with an empty window.
  ASSERT_FALSE(window.LoadTable(path).has_value());
  // Page index 2 is the Data Grid page, after General Information and Structure.
  window.Pages().setCurrentIndex(2);
}

TEST(MainWindowFeaturesTest, EveryFixtureShowsGeneralInformationStructureAndTitles) {
  // The shared fixtures come from an environment variable; without it, or when it names no folder,
  // the test is skipped rather than failed.
  const char* folder = std::getenv("TESSALY_FIXTURES");
  if (folder == nullptr || !std::filesystem::is_directory(folder)) GTEST_SKIP() << "shared fixtures not found";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".dat") continue;
    std::filesystem::path expectedPath = entry.path();
    // Each foo.dat is checked only when foo.expected.json sits next to it; tables without one are
    // passed over.
    expectedPath.replace_extension(".expected.json");
    if (!std::filesystem::exists(expectedPath)) continue;
    std::ifstream in(expectedPath);
    const nlohmann::json expected = nlohmann::json::parse(in);
    SCOPED_TRACE(entry.path().filename().string());
    MainWindow window;
    // Fixtures that name a password get it on the command line, so their load needs no prompt.
    if (expected["password"].is_string()) window.SetCommandLinePassword(expected["password"].get<std::string>());
    // Any prompt that still opens is cancelled, so a fixture can never block the test waiting for
    // input.
    ModalCanceller canceller;
    const std::optional<QString> error = window.LoadTable(QString::fromStdString(entry.path().string()));
    // When the expectation holds an error, only the exact message is compared and the rest of that
    // fixture is skipped.
    if (!expected["error"].is_null()) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->toStdString(), expected["error"]["message"].get<std::string>());
      continue;
    }
    ASSERT_FALSE(error.has_value()) << error->toStdString();
    const GridTableModel& general = window.GeneralModel();
    for (int row = 0; row < general.rowCount(); ++row) {
      const std::string label = Text(general.data(general.index(row, 0)));
      // "Load time" differs from run to run, and labels missing from the expectation or not given
      // as strings are skipped too.
      if (label == "Load time" || !expected["general"].contains(label) || !expected["general"][label].is_string())
        continue;
      EXPECT_EQ(Text(general.data(general.index(row, 1))), expected["general"][label].get<std::string>()) << label;
    }
    const GridTableModel& structure = window.StructureModel();
    const nlohmann::json& fields = expected["fields"];
    // The Structure page holds one row per field and the Data page one column per field, so both
    // must match the expected field count.
    ASSERT_EQ(structure.rowCount(), static_cast<int>(fields.size()));
    ASSERT_EQ(window.DataModel().columnCount(), static_cast<int>(fields.size()));
    for (int field = 0; field < structure.rowCount(); ++field) {
      EXPECT_EQ(Text(structure.data(structure.index(field, 1))), fields[field]["type"].get<std::string>());
      EXPECT_EQ(Text(structure.data(structure.index(field, 2))), fields[field]["length"].get<std::string>());
      // The type column also carries an image in the decoration role.
      EXPECT_FALSE(structure.data(structure.index(field, 1), Qt::DecorationRole).isNull()) << "type image";
      // "Required" is a checked box, or nothing.
      const QVariant required = structure.data(structure.index(field, 3), Qt::CheckStateRole);
      // The check state is present only for required fields; otherwise the role yields an invalid
      // QVariant.
      EXPECT_EQ(required.isValid(), fields[field]["required"] == "True");
      if (required.isValid()) {
        EXPECT_EQ(required.toInt(), Qt::Checked);
      }
    }
    int normal = 0;
    for (const auto& record : expected["records"]) normal += record["state"] == "normal" ? 1 : 0;
    // The grid keeps at least one row, so a table whose records are all deleted, or empty, is
    // expected to show 1 row.
    EXPECT_EQ(window.DataModel().rowCount(), std::max(normal, 1));
    ++checked;
  }
  // More than five fixtures must get through, so a nearly empty folder cannot pass unnoticed.
  EXPECT_GT(checked, 5);
}

// Titles and the values of the first rows fit their columns; a long value is cut at the
// maximum instead of widening its column beyond it.
TEST(MainWindowFeaturesTest, ColumnsShowWholeTitlesAndValues) {
  const std::optional<QString> path = window_testing::SampleTable();
  if (!path) GTEST_SKIP() << "no sample table";
  MainWindow window;
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  // The cast gives the braced list a single element type for the three pages.
  for (GridPage* page : {&window.GeneralPage(), &window.StructurePage(), static_cast<GridPage*>(&window.DataPage())}) {
    const GridTableModel& model = page->Model();
    QFont bold = page->font();
    bold.setBold(true);
    for (int column = 0; column < model.columnCount(); ++column) {
      const int width = page->columnWidth(column);
      // Titles are measured in bold, so the column must be at least as wide as its bold title.
      EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(Title(model, column)))
          << Title(model, column).toStdString();
      // 400 is the widest a column may be made, however long its texts.
      EXPECT_LE(width, 400);
      for (int row = 0; row < std::min(model.rowCount(), 50); ++row) {
        const QFont font = model.data(model.index(row, column), Qt::FontRole).value<QFont>();
        const int text = QFontMetrics(font).horizontalAdvance(Cell(model, row, column));
        // Only texts narrower than 300 pixels must fit; wider ones may be cut at the maximum.
        if (text < 300) {
          EXPECT_GE(width, text) << Cell(model, row, column).toStdString();
        }
      }
    }
  }
}

// Clicking the same title sorts ascending, descending, then restores the file order; the
// arrow follows.
TEST(MainWindowFeaturesTest, ClickingATitleSortsAndShowsTheArrow) {
  QTemporaryDir folder;
  MainWindow window;
  ShowDataPage(window, WriteTable(folder, "sorted.dat", 10));
  QHeaderView* titles = window.DataPage().horizontalHeader();
  const GridTableModel& data = window.DataModel();
  const auto firstIds = [&data] {
    QStringList ids;
    for (int row = 0; row < 3; ++row) ids << Cell(data, row, 0);
    return ids.join(QLatin1Char(','));
  };
  // The first three ids in file order are kept before any click, to compare after the third click.
  const QStringList fileOrder = {firstIds()};
  // The click lands 5 pixels inside the first section, halfway down the header.
  const QPoint idTitle(titles->sectionViewportPosition(0) + 5, titles->height() / 2);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, idTitle);
  // With ids 0..9 shuffled by WriteTable, ascending order starts 0,1,2 and descending 9,8,7.
  EXPECT_EQ(firstIds().toStdString(), "0,1,2");
  EXPECT_EQ(titles->sortIndicatorSection(), 0);
  EXPECT_EQ(titles->sortIndicatorOrder(), Qt::AscendingOrder);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, idTitle);
  EXPECT_EQ(firstIds().toStdString(), "9,8,7");
  EXPECT_EQ(titles->sortIndicatorOrder(), Qt::DescendingOrder);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, idTitle);
  EXPECT_EQ(firstIds(), fileOrder.first());
  // After the third click no column is marked as sorted, shown by section -1.
  EXPECT_EQ(titles->sortIndicatorSection(), -1);
}

// A dragged title moves its field: titles and cells follow, the header's own order stays.
TEST(MainWindowFeaturesTest, DraggingATitleMovesTheField) {
  QTemporaryDir folder;
  const QString path = WriteTable(folder, "moved.dat", 3);
  MainWindow window;
  ASSERT_FALSE(window.LoadTable(path).has_value());
  const GridTableModel& data = window.DataModel();
  const int nameWidth = window.DataPage().columnWidth(1);
  // Moves the Name section to the front as a user drag would.
  window.DataPage().horizontalHeader()->moveSection(1, 0);
  EXPECT_EQ(Title(data, 0).toStdString(), "Name");
  EXPECT_EQ(Title(data, 1).toStdString(), "Id");
  EXPECT_EQ(Cell(data, 0, 0).toStdString(), "name 0");
  // The model swaps the columns itself, so the header's logical order is back to identity.
  EXPECT_EQ(window.DataPage().horizontalHeader()->logicalIndex(0), 0);
  EXPECT_EQ(window.DataPage().columnWidth(0), nameWidth) << "the width goes with its field";
  // The move reaches the document's column-to-field mapping too, not only the view.
  EXPECT_EQ(window.Document().Data().FieldNumberOfColumn(1), 2);
}

TEST(MainWindowFeaturesTest, OemSwitchConvertsTheShownText) {
  const std::optional<QString> path = FixturePath("alltypes.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  MainWindow window;
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  const GridTableModel& data = window.DataModel();
  int row = -1;
  for (int r = 0; r < data.rowCount() && row < 0; ++r)
    if (Cell(data, r, 3) == QString::fromUtf8("M\u00fcl")) row = r;
  ASSERT_GE(row, 0);
  // miOem and miAnsi are the two actions of the text conversion switch.
  QAction* oem = Action(window, "miOem");
  ASSERT_NE(oem, nullptr);
  oem->trigger();
  EXPECT_TRUE(oem->isChecked());
  // 0xFC is a superscript n in code page 437, which Windows-1252 lacks.
  const QString oemText = Cell(data, row, 3);
  EXPECT_NE(oemText, QString::fromUtf8("M\u00fcl"));
  // Only the first and last letters are fixed, since the middle character depends on the
  // conversion.
  EXPECT_TRUE(oemText.startsWith(QLatin1Char('M')) && oemText.endsWith(QLatin1Char('l'))) << oemText.toStdString();
  Action(window, "miAnsi")->trigger();
  EXPECT_EQ(Cell(data, row, 3), QString::fromUtf8("M\u00fcl"));
}

// The "..." button shows over a blob cell only; the wheel moves one row per notch; the
// status bar shows the position.
TEST(MainWindowFeaturesTest, BlobButtonWheelAndPosition) {
  QTemporaryDir folder;
  MainWindow window;
  ShowDataPage(window, WriteTable(folder, "blobs.dat", 5));
  DataGridPage& page = window.DataPage();
  // Row 1, column 2 is the Note memo, a blob field.
  page.setCurrentIndex(window.DataModel().index(1, 2));
  ASSERT_NE(page.BlobButton(), nullptr);
  EXPECT_EQ(page.BlobButton()->text().toStdString(), "...");
  EXPECT_FALSE(page.BlobButton()->isEnabled()) << "the blob viewer is not built yet";
  EXPECT_FALSE(page.BlobButton()->toolTip().isEmpty());
  // The position is one-based: row 1 of 5 is shown as "2 of 5".
  EXPECT_EQ(window.PositionText().toStdString(), "2 of 5");
  // The current cell's column and row titles are light blue.
  const QColor blue(0xC1, 0xD2, 0xEE);
  EXPECT_EQ(window.DataModel().headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), blue);
  EXPECT_EQ(window.DataModel().headerData(1, Qt::Vertical, Qt::BackgroundRole).value<QColor>(), blue);
  // Only the current column's title is tinted; the Name title has no background at all.
  EXPECT_FALSE(window.DataModel().headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());
  page.setCurrentIndex(window.DataModel().index(1, 1));
  // Moving to the Name cell, which is no blob, removes the button.
  EXPECT_EQ(page.BlobButton(), nullptr);

  // An angle delta of -120 is one wheel notch downwards, which must move exactly one row.
  QWheelEvent down(QPointF(10, 10), page.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(page.viewport(), &down);
  EXPECT_EQ(page.currentIndex().row(), 2);
  EXPECT_EQ(window.PositionText().toStdString(), "3 of 5");
  window.Pages().setCurrentIndex(0);
  // The position is shown only while the Data Grid page is current.
  EXPECT_TRUE(window.PositionText().isEmpty());
}

// Ctrl+D shows the current record on its side, with the grid's texts.
TEST(MainWindowFeaturesTest, RecordDetailsShowTheCurrentRecord) {
  QTemporaryDir folder;
  const QString path = WriteTable(folder, "details.dat", 4);
  MainWindow window;
  window.show();
  ASSERT_FALSE(window.LoadTable(path).has_value());
  // Row 2 holds Id 2, since for 4 records the ids in file order are 0,3,2,1.
  window.DataPage().setCurrentIndex(window.DataModel().index(2, 1));
  QStringList shown;
  QString title;
  // The answerer reacts only to the record details dialog; reject closes it, so the key press
  // returns and the collected texts can be checked.
  ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* details = qobject_cast<RecordDetailsDialog*>(modal)) {
      title = details->windowTitle();
      const GridTableModel& model = details->Model();
      for (int row = 0; row < model.rowCount(); ++row)
        shown << Cell(model, row, 0) + QLatin1Char('=') + Cell(model, row, 1);
      details->reject();
    }
  });
  QTest::keyClick(&window.DataPage(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(title.toStdString(), "Record Inspector");
  // The memo field is shown as the marker [MEMO] rather than its text.
  EXPECT_EQ(shown.join(QLatin1Char(';')).toStdString(), "Id=2;Name=name 2;Note=[MEMO]");
}

// An encrypted table: a wrong command-line password, then the stored ones, before a
// prompt.
TEST(MainWindowFeaturesTest, StoredPasswordsAreTriedBeforeTheUserIsAsked) {
  const std::optional<QString> path = FixturePath("crypt6.dat");
  if (!path) GTEST_SKIP() << "shared fixtures not found";
  Settings settings;
  settings.passwords = {"nope", "Secret1"};
  MainWindow window;
  window.SetSettings(&settings);
  window.SetCommandLinePassword("wrong");
  ModalCanceller canceller;
  ASSERT_FALSE(window.LoadTable(*path).has_value());
  // The canceller would have recorded the title of any prompt; empty means a stored password
  // opened the table.
  EXPECT_TRUE(canceller.title_.isEmpty()) << "no prompt";
  EXPECT_EQ(window.DataModel().rowCount(), 5) << "six records, one of them deleted";
}

// Presses Cancel as soon as a progress dialog shows.
class ProgressCanceller : public QObject {
 public:
  QString title;

 protected:
  // Records the dialog's title and clicks the first push button it holds, taken as Cancel, as soon
  // as the dialog is shown.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* progress = qobject_cast<QProgressDialog*>(watched)) {
        title = progress->windowTitle();
        if (auto* cancel = progress->findChild<QPushButton*>()) cancel->click();
      }
    // Returning false lets the Show event go on to the dialog as usual.
    return false;
  }
};

// Cancel in the "Read table" dialog stops the load and shows what was read.
TEST(MainWindowFeaturesTest, CancelShowsWhatWasRead) {
  QTemporaryDir folder;
  // 20000 records make the load long enough for its progress dialog to show before it ends.
  const QString path = WriteTable(folder, "long.dat", 20000);
  MainWindow window;
  window.show();
  // Interactive mode is needed here; the test expects the "Read table" progress dialog during the
  // load.
  window.SetInteractive(true);
  ProgressCanceller canceller;
  // The filter sits on the whole application, so it sees the Show of the progress dialog wherever
  // it is created; it is removed right after so later tests are untouched.
  QApplication::instance()->installEventFilter(&canceller);
  ASSERT_FALSE(window.LoadTable(path).has_value());
  QApplication::instance()->removeEventFilter(&canceller);
  const QString title = canceller.title;
  EXPECT_EQ(title.toStdString(), "Read table");
  const int rows = window.DataModel().rowCount();
  // The cut must come after more than 500 rows and before the end, so the load really stopped
  // part-way.
  EXPECT_GT(rows, 500);
  EXPECT_LT(rows, 20000);
  EXPECT_EQ(window.StatusText().toStdString(), std::to_string(rows) + " of 20000 records loaded");
  // The last row shown is the last one read before Cancel, named after its place in the file.
  EXPECT_EQ(Cell(window.DataModel(), rows - 1, 1).toStdString(), "name " + std::to_string(rows - 1));
}

// Every caption of the main window's menus, tool bar and pages changes with the German
// file, and so do the General Information labels.
TEST(MainWindowFeaturesTest, SwitchingTheLanguageChangesEveryCaption) {
  MainWindow window;
  // The program folder gives the window its language files, among them german.lng.
  window.SetProgramDir(QStringLiteral(TESSALY_SOURCE_DIR));
  // Collects every visible caption in a fixed order: menu titles, their visible items, tool bar
  // items with text, page tabs, the file name label and the window title.
  const auto captions = [&window] {
    QStringList texts;
    for (QAction* menu : window.menuBar()->actions()) {
      texts << menu->text();
      for (QAction* item : menu->menu()->actions())
        if (!item->isSeparator() && item->isVisible()) texts << item->text();
    }
    for (QAction* item : window.findChild<QToolBar*>(QStringLiteral("tbMain"))->actions())
      if (!item->isSeparator() && !item->text().isEmpty()) texts << item->text();
    for (int page = 0; page < window.Pages().count(); ++page) texts << window.Pages().tabText(page);
    texts << window.findChild<QLabel*>(QStringLiteral("lblFileName"))->text() << window.windowTitle();
    return texts;
  };
  const QStringList english = captions();
  QMenu* languages = window.findChild<QMenu*>(QStringLiteral("miLanguage"));
  ASSERT_NE(languages, nullptr);
  QAction* german = nullptr;
  QStringList names;
  for (QAction* item : languages->actions()) {
    names << item->text();
    if (item->text() == QStringLiteral("German")) german = item;
  }
  EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), "use default language,English,German");
  ASSERT_NE(german, nullptr);
  german->trigger();
  const QStringList translated = captions();
  ASSERT_EQ(translated.size(), english.size());
  // Captions are compared by position, so every single one must have changed.
  for (int i = 0; i < english.size(); ++i) EXPECT_NE(translated[i], english[i]) << english[i].toStdString();
  // Row 7 of General Information is the record count label.
  EXPECT_EQ(Cell(window.GeneralModel(), 7, 0).toStdString(), "Anzahl Datens\u00e4tze");
  EXPECT_EQ(Title(window.GeneralModel(), 1).toStdString(), "Wert");
  // Choosing a language stores its file in the settings and marks them changed, so they are saved.
  EXPECT_TRUE(window.CurrentSettings().langFile.ends_with("german.lng"));
  EXPECT_TRUE(window.CurrentSettings().changed);
  // Dialogs are translated before they show.
  QStringList dialog;
  ModalAnswerer answerer([&dialog](QWidget* modal) {
    if (auto* options = qobject_cast<OptionsDialog*>(modal)) {
      dialog << options->windowTitle() << options->findChild<QCheckBox*>(QStringLiteral("chkBeepAfter"))->text();
      options->reject();
    }
  });
  Action(window, "miOptions")->trigger();
  EXPECT_EQ(dialog.join(QLatin1Char('|')).toStdString(), "Einstellungen|Nach langen Vorg\u00e4ngen einen Ton ausgeben");
}

// With SaveFormPosition on, closing keeps the window's bounds, and the next window opens
// there; otherwise the window opens centred.
TEST(MainWindowFeaturesTest, WindowPositionIsSavedOrCentred) {
  // The settings outlive both windows, carrying the saved bounds from the first to the second.
  Settings settings;
  {
    MainWindow window;
    window.SetSettings(&settings);
    window.PlaceWindow();
    window.show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With no saved position the window opens centred, within 2 pixels horizontally.
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 2);
    settings.saveFormPosition = true;
    window.setGeometry(40, 50, 700, 500);
    // Closing the window is what stores its bounds; the inner scope then destroys it before the
    // second window is made.
    window.close();
  }
  EXPECT_EQ(settings.formWidth, 700);
  EXPECT_EQ(settings.formHeight, 500);
  EXPECT_TRUE(settings.changed);
  MainWindow again;
  again.SetSettings(&settings);
  again.PlaceWindow();
  // Only the size is compared, since the position can be moved by the window system.
  EXPECT_EQ(again.geometry().size(), QSize(700, 500));
}

// Autofit makes a narrowed column show its widest text again.
TEST(MainWindowFeaturesTest, AutofitWidensTheCurrentColumn) {
  QTemporaryDir folder;
  MainWindow window;
  ShowDataPage(window, WriteTable(folder, "autofit.dat", 30));
  DataGridPage& page = window.DataPage();
  page.setColumnWidth(1, 10);
  page.setCurrentIndex(window.DataModel().index(0, 1));
  Action(window, "miAutofitColumn")->trigger();
  // "name 29" is among the widest names of 30 records, so the autofitted column must hold it.
  EXPECT_GE(page.columnWidth(1), QFontMetrics(page.font()).horizontalAdvance(QStringLiteral("name 29")));
}

// Each page of the Options dialog stores into the settings, and OK applies them.
TEST(MainWindowFeaturesTest, OptionsPagesChangeTheSettingsAndTheWindow) {
  QTemporaryDir folder;
  const QString path = WriteTable(folder, "options.dat", 4);
  Settings settings;
  MainWindow window;
  window.SetSettings(&settings);
  ASSERT_FALSE(window.LoadTable(path).has_value());
  ModalAnswerer answerer([](QWidget* modal) {
    auto* dialog = qobject_cast<OptionsDialog*>(modal);
    if (dialog == nullptr) return;
    // A template lambda picks the child's type from a null pointer argument, avoiding explicit
    // template arguments on the call.
    const auto child = [dialog]<typename T>(T*, const char* name) {
      return dialog->findChild<T*>(QString::fromLatin1(name));
    };
    child(static_cast<QCheckBox*>(nullptr), "chkBeepAfter")->setChecked(false);
    child(static_cast<QComboBox*>(nullptr), "cbColorStyle")->setCurrentIndex(3);
    child(static_cast<QRadioButton*>(nullptr), "rgFieldNameCase1")->setChecked(true);
    child(static_cast<QCheckBox*>(nullptr), "chkConvertCRLF")->setChecked(true);
    child(static_cast<QComboBox*>(nullptr), "cbCRLFTo")->setEditText(QStringLiteral(" | "));
    child(static_cast<QComboBox*>(nullptr), "cbDelimiter")->setEditText(QStringLiteral("{tab}"));
    child(static_cast<QCheckBox*>(nullptr), "chkSavePasswords")->setChecked(true);
    // Row 1 of the password table gets "pw"; afterwards the stored list holds exactly that one
    // password.
    child(static_cast<QTableWidget*>(nullptr), "sgPasswords")->item(1, 0)->setText(QStringLiteral("pw"));
    // OK closes the dialog and applies the changes, which the checks below read back.
    child(static_cast<QPushButton*>(nullptr), "btnOk")->click();
  });
  Action(window, "miOptions")->trigger();
  EXPECT_FALSE(settings.beepAfter);
  EXPECT_EQ(settings.gridColorStyle, 3);
  EXPECT_EQ(settings.fieldNameCase, 1);
  EXPECT_TRUE(settings.toConvertCRLF);
  EXPECT_EQ(settings.convertCRLFTo, " | ");
  // The text {tab} in the delimiter box is stored as a tab character.
  EXPECT_EQ(settings.csvDelimiter, '\t');
  EXPECT_TRUE(settings.savePasswords);
  EXPECT_EQ(settings.passwords, std::vector<std::string>{"pw"});
  EXPECT_TRUE(settings.changed);
  // What the dialog stored goes to the settings file and comes back from it.
  const std::filesystem::path file = std::filesystem::path(folder.path().toStdString()) / "tessaly.ini";
  // The settings go through the ini file and back, so what the dialog stored must survive both
  // writing and reading.
  WriteSettings(settings, file);
  Settings reread;
  ReadSettingsPhase1(reread, IniFile::Load(file));
  EXPECT_FALSE(reread.beepAfter);
  EXPECT_EQ(reread.gridColorStyle, 3);
  EXPECT_EQ(reread.convertCRLFTo, " | ");
  EXPECT_EQ(reread.csvDelimiter, '\t');
  EXPECT_EQ(reread.passwords, settings.passwords);
  // Applied: striped rows, CR LF replaced in the grid's texts, upper-case names at the next load.
  const GridTableModel& data = window.DataModel();
  // Colour style 3 paints row 0 in this stripe colour.
  EXPECT_EQ(data.data(data.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xDF, 0xDF, 0xCF));
  // The memo's CR LF is replaced by the chosen " | " in the texts the grid shows.
  EXPECT_EQ(window.Document().Data().CellText(3, 1, true), "line one | line two");
  // Field name case takes effect only when a table is loaded, so the table is opened again.
  ASSERT_FALSE(window.LoadTable(path).has_value());
  EXPECT_EQ(Title(data, 1).toStdString(), "NAME");
}

TEST(MainWindowFeaturesTest, ReopenListsRecentTablesAndOpensThem) {
  QTemporaryDir folder;
  const QString first = WriteTable(folder, "first.dat", 2);
  const QString second = WriteTable(folder, "second.dat", 3);
  Settings settings;
  MainWindow window;
  window.SetSettings(&settings);
  QMenu* reopen = window.findChild<QMenu*>(QStringLiteral("miReopen"));
  ASSERT_NE(reopen, nullptr);
  // The Reopen menu stays disabled until a table has been opened.
  EXPECT_FALSE(reopen->isEnabled());
  window.LoadTable(first);
  window.LoadTable(second);
  ASSERT_EQ(reopen->actions().size(), 2);
  // The most recent table comes first, and each entry gets an accelerator &0, &1 from its place.
  EXPECT_EQ(reopen->actions()[0]->text(), QStringLiteral("&0 ") + second);
  EXPECT_EQ(reopen->actions()[1]->text(), QStringLiteral("&1 ") + first);
  reopen->actions()[1]->trigger();
  EXPECT_EQ(window.Document().Path(), first.toStdString());
  EXPECT_EQ(window.windowTitle().toStdString(), "first.dat - Tessaly");
  // Reopening a table moves it to the front of the recent list.
  EXPECT_EQ(settings.recent.front(), first.toStdString());
}

// Recover on a copy: the user agrees, the deleted records become normal ones.
TEST(MainWindowFeaturesTest, RecoverMakesDeletedRecordsNormal) {
  QTemporaryDir folder;
  const QString path = WriteTable(folder, "recover.dat", 9, true);
  MainWindow window;
  window.SetInteractive(true);
  ASSERT_FALSE(window.LoadTable(path).has_value());
  // Of 9 records, i = 1, 4 and 7 are deleted, so 6 rows show.
  EXPECT_EQ(window.DataModel().rowCount(), 6);
  QStringList messages;
  ModalAnswerer answerer([&messages](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->text();
      // Questions are answered Yes; plain messages are just accepted.
      box->button(QMessageBox::Yes) != nullptr ? box->button(QMessageBox::Yes)->click() : box->accept();
    }
  });
  Action(window, "miRecover")->trigger();
  // Two boxes are expected: the question, which names the table's path, and the closing message.
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].contains(path)) << messages[0].toStdString();
  EXPECT_EQ(messages[1].toStdString(), "All records marked as deleted are recovered");
  ASSERT_FALSE(window.LoadTable(path).has_value());
  // After recovery all 9 records load as normal rows.
  EXPECT_EQ(window.DataModel().rowCount(), 9);
}

// Commands of later versions are there, disabled, with a tooltip; F1 opens the manual.
class UrlCatcher : public QObject {
  Q_OBJECT
 public slots:
  // Slot named "Open", called by QDesktopServices for file URLs once it is set as their handler.
  void Open(const QUrl& url) { opened = url; }

 public:
  QUrl opened;
};

TEST(MainWindowFeaturesTest, ShortcutsAndHelp) {
  MainWindow window;
  // These commands must exist, disabled, each with a tooltip.
  for (const char* name : {"miFind", "miGoTo", "miFilter", "miSaveAs", "miStatistic"}) {
    QAction* action = Action(window, name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_FALSE(action->isEnabled()) << name;
    EXPECT_FALSE(action->toolTip().isEmpty()) << name;
  }
  EXPECT_EQ(Action(window, "miFind")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
  EXPECT_EQ(Action(window, "miGoTo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  EXPECT_EQ(Action(window, "miRecordDetails")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  EXPECT_EQ(Action(window, "miContents")->shortcut(), QKeySequence(QStringLiteral("F1")));
  EXPECT_FALSE(Action(window, "miOpen")->icon().isNull());

  QTemporaryDir folder;
  // An empty doc/manual.html under the program folder is enough for the help command to find it.
  QDir(folder.path()).mkpath(QStringLiteral("doc"));
  QFile manual(folder.filePath(QStringLiteral("doc/manual.html")));
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.close();
  UrlCatcher catcher;
  // File URLs go to the catcher instead of a real viewer, so nothing is launched during the test.
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
  window.SetProgramDir(folder.path());
  Action(window, "miContents")->trigger();
  // The handler is unset before the catcher goes out of scope, so no later file URL reaches a
  // destroyed object.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  EXPECT_EQ(catcher.opened.toLocalFile(), QFileInfo(manual).absoluteFilePath());
}

}  // namespace
}  // namespace tessaly::gui

#include "main_window_features_test.moc"
