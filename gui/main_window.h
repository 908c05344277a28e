// The main window: tool bar with the file-name box, the menu bar, three pages (General
// Information, Table Structure, Data Grid) over the open table, and the status bar.
// Widgets carry the component names that language files address as their object names.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "config/update_check.h"
#include "gui/ui_texts.h"
#include "model/locale.h"
#include "model/settings.h"
#include "model/table_document.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPoint;
class QProgressBar;
class QProgressDialog;
class QTabWidget;
class QToolBar;

namespace tessaly {
struct LanguageFile;
}

namespace tessaly::gui {

class DataGridPage;
class GridPage;
class GridTableModel;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(const Locale& locale = Locale::FromProcess(), QWidget* parent = nullptr);
  ~MainWindow() override;

  // The password tried first when an encrypted table asks for one (the command line's).
  void SetCommandLinePassword(std::string password) { commandLinePassword_ = std::move(password); }
  // The settings of this run (owned by the caller, written at exit): recent files, stored
  // passwords, field-name options, fonts, colours and the window's position apply.
  void SetSettings(Settings* settings);
  Settings& CurrentSettings() { return settings_ != nullptr ? *settings_ : defaultSettings_; }
  // The folder of the program: its "languages" folder and the manual are looked up there.
  void SetProgramDir(const QString& folder);
  // While false (start-up, tests) errors and results are not shown in message boxes and
  // no progress dialog opens.
  void SetInteractive(bool interactive) { interactive_ = interactive; }
  bool Interactive() const { return interactive_; }

  // Loads the table as the file-name box does. Returns the error text, if any; the pages
  // then show what was read before the error.
  std::optional<QString> LoadTable(const QString& path);
  // The text of the file-name box (what Enter or the Open button would load).
  void SetFileNameText(const QString& text);
  QString FileNameText() const;
  bool Loading() const { return loading_; }
  // Cancels a running load (as the progress dialog's Cancel does).
  void CancelLoad() { cancelLoad_ = true; }

  // Actions > Change codepage/language: table text shown as OEM (DOS) or ANSI.
  void SetOemCodePage(bool oem);
  // Applies the settings to the window: grid font, row height, row colours, CR LF option.
  void ApplySettings();
  // Applies a language file to every open window and reads its keyed texts; an empty
  // path keeps the built-in texts. Returns false when the file cannot be read.
  bool ApplyLanguage(const QString& file);
  const UiTexts& Texts() const { return texts_; }
  // Places the window: the saved bounds when SaveFormPosition is on, else centred.
  void PlaceWindow();

  TableDocument& Document() { return document_; }
  QTabWidget& Pages() const { return *pages_; }
  QComboBox& FileNameBox() const { return *fileNameBox_; }
  GridTableModel& GeneralModel() const { return *generalModel_; }
  GridTableModel& StructureModel() const { return *structureModel_; }
  GridTableModel& DataModel() const { return *dataModel_; }
  GridPage& GeneralPage() const { return *generalPage_; }
  GridPage& StructurePage() const { return *structurePage_; }
  DataGridPage& DataPage() const { return *dataPage_; }
  // View > View record ranges: "all normal records", "all deleted records", "any records
  // with errors".
  QAction& ViewNormalAction() const { return *viewNormalAction_; }
  QAction& ViewDeletedAction() const { return *viewDeletedAction_; }
  QAction& ViewErrorsAction() const { return *viewErrorsAction_; }
  // Status bar: panel 0 (messages) and panel 1 ("n of m" in the data grid).
  QString StatusText() const;
  QString PositionText() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window (main_window_menus.cpp).
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateGridPopupMenu();
  void RebuildReopenMenu();
  void RebuildLanguageMenu();
  void EnableTableActions();
  void ShowGridPopupMenu(GridPage* page, const QPoint& position);
  QAction* AddLaterAction(QMenu* menu, const QString& text, const char* objectName);

  // Pages and status bar (main_window.cpp).
  void CreatePages();
  void CreateStatusBar();
  void UpdateCaption();
  void UpdatePosition();
  void RememberGeometry();

  // Loading (main_window_load.cpp).
  void OpenChosenFile();
  void FileNameChosen(int index);
  void FileNameEntered();
  void AddRecentFile(const QString& path);
  LoadOptions MakeLoadOptions();
  bool ShowProgress(std::int64_t record, std::int64_t total);
  void CloseProgressDialog();
  std::optional<std::string> AskPassword();
  void ShowLoadedTable();

  // Commands (main_window_commands.cpp).
  void CopyGridToClipboard();
  void CopyCellToClipboard();
  void AutofitCurrentColumn();
  void AutofitAllColumns();
  void ShowRecordDetails();
  void RecoverDeletedRecords();
  void ShowOptions();
  void ShowHelp();
  void ShowAbout();
  void RegisterAsViewer();
  void UnregisterAsViewer();
  void SendSupportMail();
  void CheckForUpdatesOnline();
  std::optional<ProxyCredentials> AskProxyCredentials();
  void ChooseLanguage(const QString& file);
  void ApplyTranslationTexts(const LanguageFile& file);
  GridPage* PopupGrid() const;
  void ShowMessage(const QString& text, bool error);

  Locale locale_;
  TableDocument document_;
  UiTexts texts_;
  std::string commandLinePassword_;
  Settings* settings_ = nullptr;
  Settings defaultSettings_;  // used while no settings record is given
  QString programDir_;
  QString caption_;          // the built-in or translated caption without the table's name
  QString currentLanguage_;  // the language file applied, empty for the built-in texts
  bool interactive_ = false;
  bool loading_ = false;
  bool cancelLoad_ = false;
  bool closeAfterLoad_ = false;
  bool tableLoadedOnce_ = false;

  QToolBar* toolBar_ = nullptr;
  QComboBox* fileNameBox_ = nullptr;
  QLabel* fileNameLabel_ = nullptr;
  QAction* openAction_ = nullptr;
  QAction* saveAsAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* findAction_ = nullptr;
  QAction* goToAction_ = nullptr;
  QAction* ansiAction_ = nullptr;
  QAction* oemAction_ = nullptr;
  QAction* recoverAction_ = nullptr;
  QAction* viewNormalAction_ = nullptr;
  QAction* viewDeletedAction_ = nullptr;
  QAction* viewErrorsAction_ = nullptr;
  QAction* optionsAction_ = nullptr;
  QAction* contentsAction_ = nullptr;
  QMenu* reopenMenu_ = nullptr;
  QMenu* languageMenu_ = nullptr;
  QAction* languageSeparator_ = nullptr;
  QList<QAction*> tableActions_;  // enabled by the first load
  QTabWidget* pages_ = nullptr;
  GridTableModel* generalModel_ = nullptr;
  GridTableModel* structureModel_ = nullptr;
  GridTableModel* dataModel_ = nullptr;
  GridPage* generalPage_ = nullptr;
  GridPage* structurePage_ = nullptr;
  DataGridPage* dataPage_ = nullptr;
  QMenu* gridMenu_ = nullptr;
  QAction* copyToClipboardAction_ = nullptr;
  QAction* copyCellAction_ = nullptr;
  QAction* autofitAllAction_ = nullptr;
  QAction* autofitColumnAction_ = nullptr;
  QAction* recordDetailsAction_ = nullptr;
  GridPage* popupGrid_ = nullptr;  // the grid the pop-up menu was opened on
  QLabel* positionLabel_ = nullptr;
  QProgressBar* loadProgress_ = nullptr;
  QProgressDialog* progressDialog_ = nullptr;
};

}  // namespace tessaly::gui
