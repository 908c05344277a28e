/*
 * Builds the main window's menu bar, file bar, three grid pages and status bar, and runs table
 * loads. A load disables the inputs and suspends the three GridTableModels. It then calls
 * TableDocument::Load with options whose progress callback, ShowProgress, runs the event loop, and
 * afterwards resets the models, reapplies column widths and restores the inputs. Because the event
 * loop runs during a load, loading_, cancelLoad_ and closeAfterLoad_ refuse new loads and drops
 * and defer closing until Load returns. The pop-up menu's copy commands act on the page it was
 * opened on, else on the Data Grid page.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "export/export_host.h"
#include "export/text_writers.h"
#include "gui/ansi_text.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "model/field_name_options.h"

namespace tessaly::gui {

namespace {

// The event loop runs once per this many records while a table loads.
constexpr std::int64_t kRecordsPerEventLoopTurn = 4096;

// The first local file of a drag, if any.
QString FirstDroppedFile(const QMimeData* mime) {
  // A null mime, no URLs, or a first URL that is not a local file all give an empty string, which
  // callers treat as nothing to open; later URLs are never examined.
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

QString RecordsLoadedText(std::int64_t records) {
  // Exactly one record takes the singular text; 0 and every other count take the plural.
  return records == 1 ? MainWindow::tr("1 record loaded") : MainWindow::tr("%1 records loaded").arg(records);
}

}  // namespace

MainWindow::MainWindow(const Locale& locale, QWidget* parent)
    : QMainWindow(parent), locale_(locale), document_(locale_) {
  setWindowTitle(QStringLiteral("Tessaly"));
  setAcceptDrops(true);
  CreateMenus();
  CreateFileBar();
  CreatePages();
  CreateStatusBar();
  resize(633, 560);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateMenus() {
  QMenu* fileMenu = menuBar()->addMenu(tr("&File"));
  openAction_ = fileMenu->addAction(tr("&Open..."));
  // Object names are the path segments that language files use to address components.
  openAction_->setObjectName(QStringLiteral("miOpen"));
  openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  openAction_->setStatusTip(tr("Open table file"));
  connect(openAction_, &QAction::triggered, this, &MainWindow::OpenChosenFile);
  fileMenu->addSeparator();
  exitAction_ = fileMenu->addAction(tr("&Exit"));
  exitAction_->setObjectName(QStringLiteral("miExit"));
  exitAction_->setStatusTip(tr("Close application"));
  // Exit goes through close(), so closeEvent's check for a running load applies to it as well.
  connect(exitAction_, &QAction::triggered, this, &QWidget::close);

  QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
  QMenu* rangesMenu = viewMenu->addMenu(tr("View record ranges"));
  // Independent check items; the choice is used at the next load.
  viewNormalAction_ = rangesMenu->addAction(tr("all normal records"));
  viewNormalAction_->setObjectName(QStringLiteral("miViewNormal"));
  viewDeletedAction_ = rangesMenu->addAction(tr("all deleted records"));
  viewDeletedAction_->setObjectName(QStringLiteral("miViewDeleted"));
  viewErrorsAction_ = rangesMenu->addAction(tr("any records with errors"));
  viewErrorsAction_->setObjectName(QStringLiteral("miViewErrors"));
  for (QAction* item : {viewNormalAction_, viewDeletedAction_, viewErrorsAction_}) item->setCheckable(true);
  // By default only normal records are shown.
  viewNormalAction_->setChecked(true);
}

void MainWindow::CreateFileBar() {
  QToolBar* fileBar = addToolBar(tr("File name:"));
  fileBar->setObjectName(QStringLiteral("tbMain"));
  fileBar->setMovable(false);
  loadButton_ = new QPushButton(tr("Open File"), fileBar);
  loadButton_->setObjectName(QStringLiteral("btnLoad"));
  loadButton_->setToolTip(tr("Open table file"));
  connect(loadButton_, &QPushButton::clicked, this, &MainWindow::LoadButtonClicked);
  fileBar->addWidget(loadButton_);
  fileBar->addSeparator();
  auto* fileNameLabel = new QLabel(tr("File name:"), fileBar);
  fileNameLabel->setContentsMargins(4, 0, 4, 0);
  fileBar->addWidget(fileNameLabel);
  fileNameBox_ = new QComboBox(fileBar);
  fileNameBox_->setObjectName(QStringLiteral("cbFileName"));
  fileNameBox_->setEditable(true);
  // The load operation keeps the list itself (most recent first, no duplicates).
  fileNameBox_->setInsertPolicy(QComboBox::NoInsert);
  fileNameBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  fileNameBox_->setMinimumContentsLength(30);
  fileNameBox_->lineEdit()->setPlaceholderText(QStringLiteral("tablename.db"));
  fileNameLabel->setBuddy(fileNameBox_);
  connect(fileNameBox_->lineEdit(), &QLineEdit::returnPressed, this, &MainWindow::FileNameEntered);
  connect(fileNameBox_, &QComboBox::activated, this, &MainWindow::FileNameChosen);
  fileBar->addWidget(fileNameBox_);
}

void MainWindow::CreatePages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pcMain"));
  generalModel_ = new GridTableModel(document_.General(), this);
  structureModel_ = new GridTableModel(document_.Structure(), this);
  dataModel_ = new GridTableModel(document_.Data(), this);
  generalPage_ = new GridPage(*generalModel_, pages_);
  structurePage_ = new GridPage(*structureModel_, pages_);
  // The data page also receives the data grid model itself, besides the table model.
  dataPage_ = new DataGridPage(*dataModel_, document_.Data(), pages_);
  generalPage_->setObjectName(QStringLiteral("sgGeneral"));
  structurePage_->setObjectName(QStringLiteral("sgStructure"));
  dataPage_->setObjectName(QStringLiteral("sgData"));
  pages_->addTab(generalPage_, tr("General Information"));
  pages_->addTab(structurePage_, tr("Table Structure"));
  pages_->addTab(dataPage_, tr("Data Grid"));
  // Column widths are applied here and again after every load.
  for (GridPage* page : {generalPage_, structurePage_, dataPage_}) page->ApplyColumnWidths();
  setCentralWidget(pages_);
  CreateGridPopupMenu();
}

// The pop-up menu of all three grids; its commands act on the grid it was opened on.
void MainWindow::CreateGridPopupMenu() {
  gridMenu_ = new QMenu(this);
  gridMenu_->setObjectName(QStringLiteral("pmGrid"));
  copyToClipboardAction_ = gridMenu_->addAction(tr("&Copy to clipboard"));
  copyToClipboardAction_->setObjectName(QStringLiteral("miCopyToClipboard"));
  copyCellAction_ = gridMenu_->addAction(tr("Copy c&ell to clipboard"));
  copyCellAction_->setObjectName(QStringLiteral("miCopyCell"));
  connect(copyToClipboardAction_, &QAction::triggered, this, &MainWindow::CopyGridToClipboard);
  connect(copyCellAction_, &QAction::triggered, this, &MainWindow::CopyCellToClipboard);
  // Disabled until ShowLoadedTable finds an open document.
  for (QAction* item : {copyToClipboardAction_, copyCellAction_}) item->setEnabled(false);
  for (GridPage* page : {generalPage_, structurePage_, dataPage_}) {
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& position) { ShowGridPopupMenu(page, position); });
  }
}

void MainWindow::ShowGridPopupMenu(GridPage* page, const QPoint& position) {
  popupGrid_ = page;
  // The position arrives in viewport coordinates and is mapped to screen coordinates for popup().
  gridMenu_->popup(page->viewport()->mapToGlobal(position));
}

// Every row and column of the grid, as the exports write cells, delimited by the export
// settings' delimiter and qualifier.
void MainWindow::CopyGridToClipboard() {
  // Falls back to the data page while the menu has never been opened.
  GridPage* page = popupGrid_ != nullptr ? popupGrid_ : dataPage_;
  // Uses the given settings, or the built-in defaults when none were set.
  const ExportHost host(document_, settings_ != nullptr ? *settings_ : defaultSettings_, locale_);
  QGuiApplication::clipboard()->setText(AnsiToQString(ClipboardText(host, page->Model().Grid())));
}

// The current cell's raw text: a memo gives its text, not its marker.
void MainWindow::CopyCellToClipboard() {
  GridPage* page = popupGrid_ != nullptr ? popupGrid_ : dataPage_;
  const QModelIndex current = page->currentIndex();
  if (!current.isValid()) return;
  // +1 on both axes turns model indices into grid cells, since all three page models use the
  // default header offset of 1.
  const std::string text = page->Model().Grid().CellText(current.column() + 1, current.row() + 1, true);
  QGuiApplication::clipboard()->setText(AnsiToQString(text));
}

void MainWindow::CreateStatusBar() {
  loadProgress_ = new QProgressBar(statusBar());
  loadProgress_->setObjectName(QStringLiteral("pbLoad"));
  loadProgress_->setMaximumWidth(200);
  loadProgress_->setTextVisible(false);
  // Hidden except while a load runs.
  loadProgress_->hide();
  statusBar()->addWidget(loadProgress_);
  recordsLabel_ = new QLabel(statusBar());
  recordsLabel_->setObjectName(QStringLiteral("lblRecords"));
  // A permanent widget sits at the right and is not covered by showMessage texts.
  statusBar()->addPermanentWidget(recordsLabel_);
}

QString MainWindow::StatusText() const { return recordsLabel_->text(); }

void MainWindow::LoadButtonClicked() { OpenChosenFile(); }

void MainWindow::OpenChosenFile() {
  // No dialog opens while a load is running.
  if (loading_) return;
  QFileDialog dialog(this, tr("Open"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  dialog.setNameFilters({tr("DBISAM tables (*.dat)"), tr("All files (*)")});
  const QFileInfo current(fileNameBox_->currentText());
  // Starts the dialog in the folder of the typed path when that folder exists.
  if (!fileNameBox_->currentText().isEmpty() && current.absoluteDir().exists())
    dialog.setDirectory(current.absoluteDir());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadTable(dialog.selectedFiles().first());
}

void MainWindow::FileNameChosen(int index) {
  const QString path = fileNameBox_->itemText(index);
  // Empty list entries are ignored.
  if (!path.isEmpty()) LoadTable(path);
}

void MainWindow::FileNameEntered() {
  // Surrounding spaces are dropped; text that is only spaces loads nothing.
  const QString path = fileNameBox_->currentText().trimmed();
  if (!path.isEmpty()) LoadTable(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Drags are refused during a load and when no local file is offered.
  if (!loading_ && !FirstDroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Only the first dropped file is opened.
  const QString path = FirstDroppedFile(event->mimeData());
  // Checked again at drop time, because a load may have begun since the drag entered.
  if (loading_ || path.isEmpty()) return;
  event->acceptProposedAction();
  LoadTable(path);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A load lets the event loop run; closing then stops the load and closes after it.
  if (loading_) {
    // cancelLoad_ makes ShowProgress return false so the load stops; LoadTable then calls close()
    // again with loading_ cleared, and this time the close goes through.
    cancelLoad_ = true;
    closeAfterLoad_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::SetFileNameText(const QString& text) { fileNameBox_->setEditText(text); }

QString MainWindow::FileNameText() const { return fileNameBox_->currentText(); }

void MainWindow::SetSettings(Settings* settings) {
  settings_ = settings;
  if (settings_ == nullptr) return;
  // The list is rebuilt from the settings' recent files; null settings leave the box as it is.
  fileNameBox_->clear();
  for (const std::string& path : settings_->recent)
    fileNameBox_->addItem(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
}

// The path goes to the top of the file-name list and becomes its current entry.
void MainWindow::AddRecentFile(const QString& path) {
  // The settings keep the path in the file system's encoding.
  if (settings_ != nullptr) PutFirstInRecent(settings_->recent, QFile::encodeName(path).toStdString());
  // Removing from the last index down keeps the lower indices valid while all copies of the path
  // are removed.
  for (int index = fileNameBox_->count() - 1; index >= 0; --index)
    if (fileNameBox_->itemText(index) == path) fileNameBox_->removeItem(index);
  fileNameBox_->insertItem(0, path);
  fileNameBox_->setCurrentIndex(0);
  // setEditText after setCurrentIndex makes the edit text exactly the path.
  fileNameBox_->setEditText(path);
}

std::optional<std::string> MainWindow::AskPassword() {
  bool ok = false;
  const QString password =
      QInputDialog::getText(this, tr("Enter password"), tr("Password for table:"), QLineEdit::Password, QString(), &ok);
  // On Cancel nullopt is returned to the loader as the answer.
  if (!ok) return std::nullopt;
  return QStringToAnsi(password);
}

bool MainWindow::ShowProgress(std::int64_t record, std::int64_t total) {
  // With 10000 records the bar updates and events run only at records 0, 4096 and 8192.
  if (record % kRecordsPerEventLoopTurn == 0) {
    // QProgressBar takes ints, so the total is clamped to [0, INT32_MAX] and the record to [0,
    // maximum].
    const auto maximum = static_cast<int>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
    loadProgress_->setRange(0, maximum);
    loadProgress_->setValue(static_cast<int>(std::clamp<std::int64_t>(record, 0, maximum)));
    QCoreApplication::processEvents();
  }
  // Read on every call, so a cancel made during processEvents stops the load at once.
  return !cancelLoad_;
}

LoadOptions MainWindow::MakeLoadOptions() {
  LoadOptions options;
  // Starts from an empty set and adds each checked state; with none checked the set stays empty.
  options.states = RowStates();
  if (viewNormalAction_->isChecked()) options.states.Include(RowState::Normal);
  if (viewDeletedAction_->isChecked()) options.states.Include(RowState::Deleted);
  if (viewErrorsAction_->isChecked()) options.states.Include(RowState::Error);
  options.passwords.commandLine = commandLinePassword_;
  if (settings_ != nullptr) {
    options.passwords.stored = settings_->passwords;
    // Captures the settings pointer, not the window, so the settings must outlive the load.
    options.fieldName = [settings = settings_](const std::string& name) {
      return ApplyFieldNameOptions(name, *settings);
    };
    options.maxBlobSize = MaxBlobSizeOf(*settings_);
  }
  // The argument is ignored; every request opens the same password dialog.
  options.passwords.ask = [this](const std::string&) { return AskPassword(); };
  options.progress = [this](std::int64_t record, std::int64_t total) { return ShowProgress(record, total); };
  return options;
}

std::optional<QString> MainWindow::LoadTable(const QString& path) {
  // A call during a load, for example from an event handled in ShowProgress, returns this text and
  // loads nothing.
  if (loading_) return tr("A table is being loaded.");
  loading_ = true;
  cancelLoad_ = false;
  // The path enters the recent list even when the load then fails.
  AddRecentFile(path);
  // The inputs are off while the table loads; the focus comes back to where it was.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  for (QWidget* input : std::initializer_list<QWidget*>{fileNameBox_, loadButton_}) input->setEnabled(false);
  openAction_->setEnabled(false);
  // The pages show nothing while the grids are refilled.
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Suspend();
  statusBar()->clearMessage();
  recordsLabel_->clear();
  // A 0..0 range shows a busy bar until ShowProgress sets the real range.
  loadProgress_->setRange(0, 0);
  loadProgress_->show();

  const std::optional<std::string> error = document_.Load(QFile::encodeName(path).toStdString(), MakeLoadOptions());

  loadProgress_->hide();
  // Runs on success and on error alike, so the pages show whatever was read.
  ShowLoadedTable();
  for (QWidget* input : std::initializer_list<QWidget*>{fileNameBox_, loadButton_}) input->setEnabled(true);
  openAction_->setEnabled(true);
  if (focus != nullptr) focus->setFocus();
  // Cleared before close() below, so closeEvent lets the window close.
  loading_ = false;

  std::optional<QString> errorText;
  if (error) {
    errorText = QString::fromLocal8Bit(error->data(), static_cast<qsizetype>(error->size()));
    statusBar()->showMessage(*errorText);
    // No message box when not interactive or when the window closes after this load.
    if (interactive_ && !closeAfterLoad_) QMessageBox::critical(this, windowTitle(), *errorText);
  }
  // A close requested during the load is carried out now.
  if (closeAfterLoad_) close();
  return errorText;
}

void MainWindow::ShowLoadedTable() {
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Reset();
  for (GridPage* page : {generalPage_, structurePage_, dataPage_}) page->ApplyColumnWidths();
  // Selects the first cell when the data grid has any cells.
  if (dataModel_->rowCount() > 0 && dataModel_->columnCount() > 0) dataPage_->setCurrentIndex(dataModel_->index(0, 0));
  // Shows 0 records when no document is open.
  recordsLabel_->setText(RecordsLoadedText(document_.IsOpen() ? document_.Page().rows.Count() : 0));
  // Once a table was loaded the copy commands stay enabled, also after a failed load.
  if (document_.IsOpen())
    for (QAction* item : {copyToClipboardAction_, copyCellAction_}) item->setEnabled(true);
}

}  // namespace tessaly::gui
