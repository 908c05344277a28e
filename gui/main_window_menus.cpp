// The menu bar, the tool bar and the grids' pop-up menu.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>

#include "config/language_file.h"
#include "gui/app_icons.h"
#include "gui/grid_page.h"
#include "gui/main_window.h"

namespace tessaly::gui {

namespace {

// The object name is what findChild in CreateToolBar uses to find the homepage and About items.
QAction* NewAction(QObject* parent, const QString& text, const char* objectName) {
  auto* action = new QAction(text, parent);
  action->setObjectName(QString::fromLatin1(objectName));
  return action;
}

// Tooltips are turned on so that the disabled items from AddLaterAction can show why they are off.
QMenu* AddMenu(QMenuBar* bar, const QString& title, const char* objectName) {
  QMenu* menu = bar->addMenu(title);
  menu->setObjectName(QString::fromLatin1(objectName));
  menu->setToolTipsVisible(true);
  return menu;
}

QMenu* AddSubmenu(QMenu* parent, const QString& title, const char* objectName) {
  QMenu* menu = parent->addMenu(title);
  menu->setObjectName(QString::fromLatin1(objectName));
  menu->setToolTipsVisible(true);
  return menu;
}

}  // namespace

// A command whose feature this version does not have yet: shown, disabled, with a tooltip
// that says so.
QAction* MainWindow::AddLaterAction(QMenu* menu, const QString& text, const char* objectName) {
  // The menu is the action's parent, so it owns the action.
  QAction* action = NewAction(menu, text, objectName);
  action->setEnabled(false);
  action->setToolTip(tr("Not available in this version yet"));
  menu->addAction(action);
  return action;
}

// CreateMenus and CreateToolBar both use the open and exit actions, so this method must run before
// them.
void MainWindow::CreateActions() {
  openAction_ = NewAction(this, tr("&Open..."), "miOpen");
  openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  openAction_->setIcon(ThemeIcon("document-open", QStyle::SP_DialogOpenButton));
  openAction_->setStatusTip(tr("Open table file"));
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenChosenFile);
  exitAction_ = NewAction(this, tr("&Exit"), "miExit");
  exitAction_->setIcon(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton));
  exitAction_->setStatusTip(tr("Close application"));
  // Exit closes the window through QWidget::close rather than quitting the application directly.
  connect(exitAction_, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("mmMain"));

  // Save As, Generate and Statistic are added only as disabled placeholders.
  QMenu* fileMenu = AddMenu(bar, tr("&File"), "miFile");
  fileMenu->addAction(openAction_);
  reopenMenu_ = AddSubmenu(fileMenu, tr("&Reopen"), "miReopen");
  saveAsAction_ = AddLaterAction(fileMenu, tr("&Save As"), "miSaveAs");
  saveAsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  saveAsAction_->setIcon(ThemeIcon("document-save-as", QStyle::SP_DialogSaveButton));
  QMenu* generateMenu = AddSubmenu(fileMenu, tr("Generate"), "miGenerate");
  AddLaterAction(generateMenu, tr("CREATE TABLE statement"), "miCreateTable");
  AddLaterAction(generateMenu, tr("SQL dump"), "miSQLdump");
  AddLaterAction(fileMenu, tr("S&tatistic"), "miStatistic");
  fileMenu->addSeparator();
  fileMenu->addAction(exitAction_);

  QMenu* actionsMenu = AddMenu(bar, tr("&Actions"), "miActions");
  findAction_ = AddLaterAction(actionsMenu, tr("&Find..."), "miFind");
  findAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  findAction_->setIcon(ThemeIcon("edit-find", QStyle::SP_FileDialogContentsView));
  goToAction_ = AddLaterAction(actionsMenu, tr("&Go to record#"), "miGoTo");
  goToAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  AddLaterAction(actionsMenu, tr("Filter..."), "miFilter");
  QMenu* codePageMenu = AddSubmenu(actionsMenu, tr("Change &codepage/language"), "miCodepage");
  // A QActionGroup is exclusive by default, so exactly one of ANSI and OEM stays checked.
  auto* codePages = new QActionGroup(this);
  ansiAction_ = NewAction(codePages, tr("ANSI (Windows language)"), "miAnsi");
  oemAction_ = NewAction(codePages, tr("ASCII/OEM (DOS codepage)"), "miOem");
  for (QAction* item : {ansiAction_, oemAction_}) {
    item->setCheckable(true);
    codePageMenu->addAction(item);
  }
  ansiAction_->setChecked(true);
  // toggled fires on both check and uncheck. Choosing ANSI therefore also reaches SetOemCodePage,
  // with false, because OEM gets unchecked.
  connect(oemAction_, &QAction::toggled, this, &MainWindow::SetOemCodePage);
  // This action is not in tableActions_, so it is enabled without a loaded table. It works on the
  // path in the file-name box.
  recoverAction_ = NewAction(actionsMenu, tr("Recover &deleted records"), "miRecover");
  recoverAction_->setIcon(ThemeIcon("edit-undo", QStyle::SP_BrowserReload));
  connect(recoverAction_, &QAction::triggered, this, &MainWindow::RecoverDeletedRecords);
  actionsMenu->addSeparator();
  actionsMenu->addAction(recoverAction_);

  QMenu* viewMenu = AddMenu(bar, tr("&View"), "miView");
  languageMenu_ = AddSubmenu(viewMenu, tr("Switch &language"), "miLanguage");
  // The separator is kept so that RebuildLanguageMenu can hide it together with the language
  // submenu.
  languageSeparator_ = viewMenu->addSeparator();
  // The item is checkable but stays disabled like every other placeholder.
  AddLaterAction(viewMenu, tr("Display file/folder tree"), "miFileTree")->setCheckable(true);
  QMenu* rangesMenu = AddSubmenu(viewMenu, tr("View record ranges"), "miRecordRanges");
  // Independent check items; the choice is used at the next load.
  viewNormalAction_ = NewAction(rangesMenu, tr("all normal records"), "miViewNormal");
  viewDeletedAction_ = NewAction(rangesMenu, tr("all deleted records"), "miViewDeleted");
  viewErrorsAction_ = NewAction(rangesMenu, tr("any records with errors"), "miViewErrors");
  for (QAction* item : {viewNormalAction_, viewDeletedAction_, viewErrorsAction_}) {
    item->setCheckable(true);
    rangesMenu->addAction(item);
  }
  // Only normal records are shown at first. MakeLoadOptions builds the row-state set from these
  // three items on each load, so unchecking all three gives an empty set.
  viewNormalAction_->setChecked(true);
  viewMenu->addSeparator();
  QAction* registerViewer = NewAction(viewMenu, tr("Register as default viewer"), "miRegister");
  connect(registerViewer, &QAction::triggered, this, &MainWindow::RegisterAsViewer);
  viewMenu->addAction(registerViewer);
  QAction* unregisterViewer = NewAction(viewMenu, tr("Unregister as default viewer"), "miUnregister");
  connect(unregisterViewer, &QAction::triggered, this, &MainWindow::UnregisterAsViewer);
  viewMenu->addAction(unregisterViewer);
  viewMenu->addSeparator();
  optionsAction_ = NewAction(viewMenu, tr("&Options..."), "miOptions");
  optionsAction_->setIcon(ThemeIcon("preferences-system", QStyle::SP_FileDialogDetailedView));
  connect(optionsAction_, &QAction::triggered, this, &MainWindow::ShowOptions);
  viewMenu->addAction(optionsAction_);

  // The homepage, mail and update commands work without a table.
  QMenu* helpMenu = AddMenu(bar, tr("&Help"), "miHelp");
  contentsAction_ = NewAction(helpMenu, tr("&Contents"), "miContents");
  contentsAction_->setShortcut(QKeySequence(Qt::Key_F1));
  contentsAction_->setIcon(ThemeIcon("help-contents", QStyle::SP_DialogHelpButton));
  connect(contentsAction_, &QAction::triggered, this, &MainWindow::ShowHelp);
  helpMenu->addAction(contentsAction_);
  QAction* homepage = NewAction(helpMenu, tr("Product &Homepage"), "miHomepage");
  homepage->setIcon(ThemeIcon("go-home", QStyle::SP_DirHomeIcon));
  connect(homepage, &QAction::triggered, this,
          [] { QDesktopServices::openUrl(QUrl(QString::fromLatin1(kProductWebAddress))); });
  helpMenu->addAction(homepage);
  QAction* mail = NewAction(helpMenu, tr("Send &E-mail to support"), "miSendMail");
  mail->setIcon(ThemeIcon("mail-send", QStyle::SP_DialogApplyButton));
  connect(mail, &QAction::triggered, this, &MainWindow::SendSupportMail);
  helpMenu->addAction(mail);
  QAction* updates = NewAction(helpMenu, tr("Check for &updates (online)"), "miCheckUpdates");
  connect(updates, &QAction::triggered, this, &MainWindow::CheckForUpdatesOnline);
  helpMenu->addAction(updates);
  helpMenu->addSeparator();
  QAction* about = NewAction(helpMenu, tr("&About product..."), "miAbout");
  about->setIcon(ThemeIcon("help-about", QStyle::SP_MessageBoxInformation));
  connect(about, &QAction::triggered, this, &MainWindow::ShowAbout);
  helpMenu->addAction(about);

  // Menu shortcuts work wherever the focus is in the window.
  addActions({openAction_, saveAsAction_, findAction_, goToAction_, contentsAction_});
  // Both dynamic submenus are built once here. AddRecentFile rebuilds Reopen after each load, and
  // the language list is rescanned only when RebuildLanguageMenu is called again.
  RebuildReopenMenu();
  RebuildLanguageMenu();
}

// Each button is a separate action that forwards to a menu command. The menu items keep the
// shortcuts; the buttons add the text beside the icon.
void MainWindow::CreateToolBar() {
  toolBar_ = addToolBar(tr("Tool bar"));
  toolBar_->setObjectName(QStringLiteral("tbMain"));
  toolBar_->setMovable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The icon and enabled state are copied once, at creation. Later changes to the command's
  // enabled state are not passed on to the button, so the command's own enabled check is what
  // counts.
  const auto button = [this](QAction* command, const QString& text, const QString& hint, const char* objectName) {
    QAction* action = NewAction(toolBar_, text, objectName);
    action->setIcon(command->icon());
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setEnabled(command->isEnabled());
    // Triggering the button triggers the command, so whatever slot the command is connected to
    // runs.
    connect(action, &QAction::triggered, command, &QAction::trigger);
    toolBar_->addAction(action);
    return action;
  };
  button(openAction_, tr("Open File"), tr("Open table file"), "tbbOpen");
  // The button takes over the placeholder's "not available" tooltip, while the status tip keeps
  // the hint.
  QAction* saveAs = button(saveAsAction_, tr("Save As"), tr("Save selected grid to external file"), "tbbSaveAs");
  saveAs->setToolTip(saveAsAction_->toolTip());
  button(exitAction_, tr("Exit"), tr("Close application"), "tbbExit");
  toolBar_->addSeparator();
  // findChild searches recursively from the window, so it finds this menu item through the menu
  // bar. This works only if CreateMenus has already run.
  button(findChild<QAction*>(QStringLiteral("miHomepage")), tr("Homepage"), tr("Visit Korvath web site"),
         "tbbHomepage");
  QAction* about = findChild<QAction*>(QStringLiteral("miAbout"));
  button(about, tr("About"), tr("Show the dialog with product information"), "tbbAbout");
  toolBar_->addSeparator();

  // ApplyTranslationTexts sets this label's text again after each language change.
  fileNameLabel_ = new QLabel(texts_.Text("strFileName"), toolBar_);
  fileNameLabel_->setObjectName(QStringLiteral("lblFileName"));
  fileNameLabel_->setContentsMargins(4, 0, 4, 0);
  toolBar_->addWidget(fileNameLabel_);
  // AddRecentFile fills the list: it removes every earlier copy of a path and inserts the path at
  // index 0.
  fileNameBox_ = new QComboBox(toolBar_);
  fileNameBox_->setObjectName(QStringLiteral("cbFileName"));
  fileNameBox_->setEditable(true);
  // The load operation keeps the list itself (most recent first, no duplicates).
  fileNameBox_->setInsertPolicy(QComboBox::NoInsert);
  fileNameBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fileNameBox_->setMinimumContentsLength(30);
  // The placeholder shows only while the edit text is empty.
  fileNameBox_->lineEdit()->setPlaceholderText(QStringLiteral("tablename.db"));
  fileNameLabel_->setBuddy(fileNameBox_);
  // Return loads the typed, trimmed text; picking an item from the list loads that item through
  // FileNameChosen.
  connect(fileNameBox_->lineEdit(), &QLineEdit::returnPressed, this, &MainWindow::FileNameEntered);
  connect(fileNameBox_, &QComboBox::activated, this, &MainWindow::FileNameChosen);
  toolBar_->addWidget(fileNameBox_);
}

// The pop-up menu of all three grids; its commands act on the grid it was opened on.
void MainWindow::CreateGridPopupMenu() {
  // All three grids share this single menu. PopupGrid decides which grid its commands act on.
  gridMenu_ = new QMenu(this);
  gridMenu_->setObjectName(QStringLiteral("pmGrid"));
  gridMenu_->setToolTipsVisible(true);
  AddLaterAction(gridMenu_, tr("&Save to file..."), "miSaveToFile");
  copyToClipboardAction_ = NewAction(gridMenu_, tr("&Copy to clipboard"), "miCopyToClipboard");
  copyToClipboardAction_->setIcon(ThemeIcon("edit-copy", QStyle::SP_FileIcon));
  copyCellAction_ = NewAction(gridMenu_, tr("Copy c&ell to clipboard"), "miCopyCell");
  autofitAllAction_ = NewAction(gridMenu_, tr("&Autofit all columns (by widths)"), "miAutofitAll");
  autofitColumnAction_ = NewAction(gridMenu_, tr("A&utofit current column"), "miAutofitColumn");
  recordDetailsAction_ = NewAction(gridMenu_, tr("Record &details"), "miRecordDetails");
  recordDetailsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(copyToClipboardAction_, &QAction::triggered, this, &MainWindow::CopyGridToClipboard);
  connect(copyCellAction_, &QAction::triggered, this, &MainWindow::CopyCellToClipboard);
  connect(autofitAllAction_, &QAction::triggered, this, &MainWindow::AutofitAllColumns);
  connect(autofitColumnAction_, &QAction::triggered, this, &MainWindow::AutofitCurrentColumn);
  connect(recordDetailsAction_, &QAction::triggered, this, &MainWindow::ShowRecordDetails);
  gridMenu_->addActions({copyToClipboardAction_, copyCellAction_});
  gridMenu_->addSeparator();
  gridMenu_->addActions({autofitAllAction_, autofitColumnAction_});
  gridMenu_->addSeparator();
  gridMenu_->addAction(recordDetailsAction_);
  // These commands need a table and stay disabled until EnableTableActions runs after a load.
  tableActions_ = {copyToClipboardAction_, copyCellAction_, autofitAllAction_, autofitColumnAction_,
                   recordDetailsAction_};
  for (QAction* item : tableActions_) item->setEnabled(false);
  // Adding the action to the window makes Ctrl+D work while the pop-up menu is closed.
  addAction(recordDetailsAction_);
  // The cast gives the initializer list one element type, since dataPage_ has a type of its own.
  for (GridPage* page : {generalPage_, structurePage_, static_cast<GridPage*>(dataPage_)}) {
    // With CustomContextMenu, right-clicks emit customContextMenuRequested instead of opening a
    // default menu.
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& position) { ShowGridPopupMenu(page, position); });
  }
}

// ShowGridPopupMenu reads tableLoadedOnce_. The flag is set even when the document later fails to
// open.
void MainWindow::EnableTableActions() {
  tableLoadedOnce_ = true;
  for (QAction* item : tableActions_) item->setEnabled(true);
}

void MainWindow::ShowGridPopupMenu(GridPage* page, const QPoint& position) {
  // The grid is remembered so that the menu's commands, which run after the menu closes, act on
  // this grid through PopupGrid.
  popupGrid_ = page;
  // Record details belong to the data grid.
  recordDetailsAction_->setEnabled(tableLoadedOnce_ && document_.IsOpen() && page == dataPage_);
  // For a scroll-area grid the request position is in viewport coordinates, so the viewport maps
  // it to the screen.
  gridMenu_->popup(page->viewport()->mapToGlobal(position));
}

// File > Reopen: "&0 path", "&1 path", ... of the recent files; disabled while empty.
void MainWindow::RebuildReopenMenu() {
  // The Reopen menu is null before CreateMenus has created it.
  if (reopenMenu_ == nullptr) return;
  reopenMenu_->clear();
  // Index 0 is the most recent file. For recent {"/a.dat", "/b.dat"} the items read "&0 /a.dat"
  // and "&1 /b.dat", so the digit is the mnemonic; from index 10 on, only the first digit is.
  const std::vector<std::string>& recent = CurrentSettings().recent;
  for (std::size_t index = 0; index < recent.size(); ++index) {
    // decodeName reverses the encodeName used when the path was stored.
    const QString path = QFile::decodeName(recent[index].c_str());
    QAction* item = reopenMenu_->addAction(QStringLiteral("&%1 %2").arg(index).arg(path));
    // The path is captured by value, so each item loads its own file even after the list changes.
    connect(item, &QAction::triggered, this, [this, path] { LoadTable(path); });
  }
  reopenMenu_->setEnabled(!recent.empty());
}

// View > Switch language: "use default language", then one item per language file.
void MainWindow::RebuildLanguageMenu() {
  // Clearing the menu drops the old items before the list is rebuilt from scratch.
  languageMenu_->clear();
  QAction* defaultLanguage = NewAction(languageMenu_, tr("use default language"), "miDefaultLanguage");
  connect(defaultLanguage, &QAction::triggered, this, [this] { ChooseLanguage(QString()); });
  languageMenu_->addAction(defaultLanguage);
  // An empty program folder skips the scan and leaves only the default item.
  const std::vector<LanguageChoice> choices =
      programDir_.isEmpty() ? std::vector<LanguageChoice>()
                            : FindLanguageFiles(LanguagesFolder(QFile::encodeName(programDir_).toStdString()));
  for (const LanguageChoice& choice : choices) {
    const QString file = QString::fromStdString(choice.file.string());
    QAction* item = languageMenu_->addAction(QString::fromStdString(choice.caption));
    connect(item, &QAction::triggered, this, [this, file] { ChooseLanguage(file); });
  }
  // With no language files, the whole submenu is hidden, default item included, along with its
  // separator.
  languageMenu_->menuAction()->setVisible(!choices.empty());
  languageSeparator_->setVisible(!choices.empty());
}

}  // namespace tessaly::gui
