// The main window: a file-name box with an Open button, and three pages (General
// Information, Table Structure, Data Grid) over the open table. This first window has
// File > Open/Exit and View > View record ranges; the other menus come later.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "model/locale.h"
#include "model/settings.h"
#include "model/table_document.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

class QMenu;
class QPoint;

namespace tessaly::gui {

class GridPage;
class GridTableModel;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const Locale& locale = Locale::FromProcess(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // The password tried first when an encrypted table asks for one (the command line's).
  void SetCommandLinePassword(std::string password) { commandLinePassword_ = std::move(password); }
  // The settings of this run (owned by the caller, written at exit): the recent files fill
  // the file-name list, stored passwords and field-name options apply to every load.
  void SetSettings(Settings* settings);
  // While false (start-up, tests) load errors are not shown in a message box.
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  bool Interactive() const { return interactive_; }

  // Loads the table as the file-name box does. Returns the error text, if any; the pages
  // then show what was read before the error.
  std::optional<QString> LoadTable(const QString& path);
  // The text of the file-name box (what Enter or the Open button would load).
  void SetFileNameText(const QString& text);
  QString FileNameText() const;
  bool Loading() const { return loading_; }

  TableDocument& Document() { return document_; }
  QTabWidget& Pages() const { return *pages_; }
  QComboBox& FileNameBox() const { return *fileNameBox_; }
  GridTableModel& GeneralModel() const { return *generalModel_; }
  GridTableModel& StructureModel() const { return *structureModel_; }
  GridTableModel& DataModel() const { return *dataModel_; }
  GridPage& GeneralPage() const { return *generalPage_; }
  GridPage& StructurePage() const { return *structurePage_; }
  GridPage& DataPage() const { return *dataPage_; }
  // View > View record ranges: "all normal records", "all deleted records", "any records
  // with errors".
  QAction& ViewNormalAction() const { return *viewNormalAction_; }
  QAction& ViewDeletedAction() const { return *viewDeletedAction_; }
  QAction& ViewErrorsAction() const { return *viewErrorsAction_; }
  QString StatusText() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void CreateFileBar();
  void CreatePages();
  void CreateStatusBar();

  void LoadButtonClicked();
  void OpenChosenFile();
  void FileNameChosen(int index);
  void FileNameEntered();

  void AddRecentFile(const QString& path);
  LoadOptions MakeLoadOptions();
  bool ShowProgress(std::int64_t record, std::int64_t total);
  std::optional<std::string> AskPassword();
  void ShowLoadedTable();
  void CreateGridPopupMenu();
  void ShowGridPopupMenu(GridPage* page, const QPoint& position);
  void CopyGridToClipboard();
  void CopyCellToClipboard();

  Locale locale_;
  TableDocument document_;
  std::string commandLinePassword_;
  Settings* settings_ = nullptr;
  Settings defaultSettings_;  // used while no settings record is given
  bool interactive_ = false;
  bool loading_ = false;
  bool cancelLoad_ = false;
  bool closeAfterLoad_ = false;

  QComboBox* fileNameBox_ = nullptr;
  QPushButton* loadButton_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* viewNormalAction_ = nullptr;
  QAction* viewDeletedAction_ = nullptr;
  QAction* viewErrorsAction_ = nullptr;
  QTabWidget* pages_ = nullptr;
  GridTableModel* generalModel_ = nullptr;
  GridTableModel* structureModel_ = nullptr;
  GridTableModel* dataModel_ = nullptr;
  GridPage* generalPage_ = nullptr;
  GridPage* structurePage_ = nullptr;
  GridPage* dataPage_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QAction* copyToClipboardAction_ = nullptr;
  QAction* copyCellAction_ = nullptr;
  GridPage* popupGrid_ = nullptr;  // the grid the pop-up menu was opened on
  QLabel* recordsLabel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;
};

}  // namespace tessaly::gui
