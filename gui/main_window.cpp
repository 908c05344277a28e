#include "gui/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QApplication>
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

#include "model/field_name_options.h"
#include "gui/ansi_text.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "export/export_host.h"
#include "export/text_writers.h"

namespace tessaly::gui {

namespace {

// The event loop runs once per this many records while a table loads.
constexpr std::int64_t kRecordsPerEventLoopTurn = 4096;

// The first local file of a drag, if any.
QString FirstDroppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

QString RecordsLoadedText(std::int64_t records) {
  return records == 1 ? TfrmMain::tr("1 record loaded") : TfrmMain::tr("%1 records loaded").arg(records);
}

}  // namespace

TfrmMain::TfrmMain(const Locale& locale, QWidget* parent)
    : QMainWindow(parent), locale_(locale), document_(locale_) {
  setWindowTitle(QStringLiteral("Tessaly"));
  setAcceptDrops(true);
  CreateMenus();
  CreateFileBar();
  CreatePages();
  CreateStatusBar();
  resize(633, 560);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateMenus() {
  QMenu* mnuFile = menuBar()->addMenu(tr("&File"));
  miOpen_ = mnuFile->addAction(tr("&Open..."));
  miOpen_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  miOpen_->setStatusTip(tr("Open table file"));
  connect(miOpen_, &QAction::triggered, this, &TfrmMain::miOpenClick);
  mnuFile->addSeparator();
  miExit_ = mnuFile->addAction(tr("&Exit"));
  miExit_->setStatusTip(tr("Close application"));
  connect(miExit_, &QAction::triggered, this, &QWidget::close);

  QMenu* mnuView = menuBar()->addMenu(tr("&View"));
  QMenu* mnuRanges = mnuView->addMenu(tr("View record ranges"));
  // Independent check items; the choice is used at the next load.
  miViewNormal_ = mnuRanges->addAction(tr("all normal records"));
  miViewDeleted_ = mnuRanges->addAction(tr("all deleted records"));
  miViewErrors_ = mnuRanges->addAction(tr("any records with errors"));
  for (QAction* item : {miViewNormal_, miViewDeleted_, miViewErrors_}) item->setCheckable(true);
  miViewNormal_->setChecked(true);
}

void TfrmMain::CreateFileBar() {
  QToolBar* tbMain = addToolBar(tr("File name:"));
  tbMain->setObjectName(QStringLiteral("tbMain"));
  tbMain->setMovable(false);
  btnLoad_ = new QPushButton(tr("Open File"), tbMain);
  btnLoad_->setToolTip(tr("Open table file"));
  connect(btnLoad_, &QPushButton::clicked, this, &TfrmMain::btnLoadClick);
  tbMain->addWidget(btnLoad_);
  tbMain->addSeparator();
  auto* lblFileName = new QLabel(tr("File name:"), tbMain);
  lblFileName->setContentsMargins(4, 0, 4, 0);
  tbMain->addWidget(lblFileName);
  cbFileName_ = new QComboBox(tbMain);
  cbFileName_->setEditable(true);
  // The load operation keeps the list itself (most recent first, no duplicates).
  cbFileName_->setInsertPolicy(QComboBox::NoInsert);
  cbFileName_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  cbFileName_->setMinimumContentsLength(30);
  cbFileName_->lineEdit()->setPlaceholderText(QStringLiteral("tablename.db"));
  lblFileName->setBuddy(cbFileName_);
  connect(cbFileName_->lineEdit(), &QLineEdit::returnPressed, this, &TfrmMain::cbFileNameReturnPressed);
  connect(cbFileName_, &QComboBox::activated, this, &TfrmMain::cbFileNameActivated);
  tbMain->addWidget(cbFileName_);
}

void TfrmMain::CreatePages() {
  pcMain_ = new QTabWidget(this);
  generalModel_ = new GridTableModel(document_.General(), this);
  structureModel_ = new GridTableModel(document_.Structure(), this);
  dataModel_ = new GridTableModel(document_.Data(), this);
  sgGeneral_ = new GridPage(*generalModel_, pcMain_);
  sgStructure_ = new GridPage(*structureModel_, pcMain_);
  sgData_ = new DataGridPage(*dataModel_, document_.Data(), pcMain_);
  sgGeneral_->setObjectName(QStringLiteral("sgGeneral"));
  sgStructure_->setObjectName(QStringLiteral("sgStructure"));
  sgData_->setObjectName(QStringLiteral("sgData"));
  pcMain_->addTab(sgGeneral_, tr("General Information"));
  pcMain_->addTab(sgStructure_, tr("Table Structure"));
  pcMain_->addTab(sgData_, tr("Data Grid"));
  for (GridPage* page : {sgGeneral_, sgStructure_, sgData_}) page->ApplyColumnWidths();
  setCentralWidget(pcMain_);
  CreateGridPopupMenu();
}

// The pop-up menu of all three grids; its commands act on the grid it was opened on.
void TfrmMain::CreateGridPopupMenu() {
  pmGrid_ = new QMenu(this);
  miCopyToClipboard_ = pmGrid_->addAction(tr("&Copy to clipboard"));
  miCopyCell_ = pmGrid_->addAction(tr("Copy c&ell to clipboard"));
  connect(miCopyToClipboard_, &QAction::triggered, this, &TfrmMain::miCopyToClipboardClick);
  connect(miCopyCell_, &QAction::triggered, this, &TfrmMain::miCopyCellClick);
  for (QAction* item : {miCopyToClipboard_, miCopyCell_}) item->setEnabled(false);
  for (GridPage* page : {sgGeneral_, sgStructure_, sgData_}) {
    page->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(page, &QWidget::customContextMenuRequested, this,
            [this, page](const QPoint& position) { ShowGridPopupMenu(page, position); });
  }
}

void TfrmMain::ShowGridPopupMenu(GridPage* page, const QPoint& position) {
  popupGrid_ = page;
  pmGrid_->popup(page->viewport()->mapToGlobal(position));
}

// Every row and column of the grid, as the exports write cells, delimited by the export
// settings' delimiter and qualifier.
void TfrmMain::miCopyToClipboardClick() {
  GridPage* page = popupGrid_ != nullptr ? popupGrid_ : sgData_;
  const ExportHost host(document_, settings_ != nullptr ? *settings_ : defaultSettings_, locale_);
  QGuiApplication::clipboard()->setText(AnsiToQString(ClipboardText(host, page->Model().Grid())));
}

// The current cell's raw text: a memo gives its text, not its marker.
void TfrmMain::miCopyCellClick() {
  GridPage* page = popupGrid_ != nullptr ? popupGrid_ : sgData_;
  const QModelIndex current = page->currentIndex();
  if (!current.isValid()) return;
  const std::string text = page->Model().Grid().CellText(current.column() + 1, current.row() + 1, true);
  QGuiApplication::clipboard()->setText(AnsiToQString(text));
}

void TfrmMain::CreateStatusBar() {
  pbLoad_ = new QProgressBar(statusBar());
  pbLoad_->setMaximumWidth(200);
  pbLoad_->setTextVisible(false);
  pbLoad_->hide();
  statusBar()->addWidget(pbLoad_);
  lblRecords_ = new QLabel(statusBar());
  statusBar()->addPermanentWidget(lblRecords_);
}

QString TfrmMain::StatusText() const { return lblRecords_->text(); }

void TfrmMain::btnLoadClick() { miOpenClick(); }

void TfrmMain::miOpenClick() {
  if (loading_) return;
  QFileDialog dialog(this, tr("Open"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  dialog.setNameFilters({tr("DBISAM tables (*.dat)"), tr("All files (*)")});
  const QFileInfo current(cbFileName_->currentText());
  if (!cbFileName_->currentText().isEmpty() && current.absoluteDir().exists())
    dialog.setDirectory(current.absoluteDir());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadTable(dialog.selectedFiles().first());
}

void TfrmMain::cbFileNameActivated(int index) {
  const QString path = cbFileName_->itemText(index);
  if (!path.isEmpty()) LoadTable(path);
}

void TfrmMain::cbFileNameReturnPressed() {
  const QString path = cbFileName_->currentText().trimmed();
  if (!path.isEmpty()) LoadTable(path);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!loading_ && !FirstDroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  // Only the first dropped file is opened.
  const QString path = FirstDroppedFile(event->mimeData());
  if (loading_ || path.isEmpty()) return;
  event->acceptProposedAction();
  LoadTable(path);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // A load lets the event loop run; closing then stops the load and closes after it.
  if (loading_) {
    cancelLoad_ = true;
    closeAfterLoad_ = true;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TfrmMain::SetFileNameText(const QString& text) { cbFileName_->setEditText(text); }

QString TfrmMain::FileNameText() const { return cbFileName_->currentText(); }

void TfrmMain::SetSettings(Settings* settings) {
  settings_ = settings;
  if (settings_ == nullptr) return;
  cbFileName_->clear();
  for (const std::string& path : settings_->recent)
    cbFileName_->addItem(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
}

// The path goes to the top of the file-name list and becomes its current entry.
void TfrmMain::AddRecentFile(const QString& path) {
  if (settings_ != nullptr) PutFirstInRecent(settings_->recent, QFile::encodeName(path).toStdString());
  for (int index = cbFileName_->count() - 1; index >= 0; --index)
    if (cbFileName_->itemText(index) == path) cbFileName_->removeItem(index);
  cbFileName_->insertItem(0, path);
  cbFileName_->setCurrentIndex(0);
  cbFileName_->setEditText(path);
}

std::optional<std::string> TfrmMain::AskPassword() {
  bool ok = false;
  const QString password = QInputDialog::getText(this, tr("Enter password"), tr("Password for table:"),
                                                 QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  return QStringToAnsi(password);
}

bool TfrmMain::ShowProgress(std::int64_t record, std::int64_t total) {
  if (record % kRecordsPerEventLoopTurn == 0) {
    const auto maximum = static_cast<int>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
    pbLoad_->setRange(0, maximum);
    pbLoad_->setValue(static_cast<int>(std::clamp<std::int64_t>(record, 0, maximum)));
    QCoreApplication::processEvents();
  }
  return !cancelLoad_;
}

LoadOptions TfrmMain::MakeLoadOptions() {
  LoadOptions options;
  options.states = TVxIRowStatuses();
  if (miViewNormal_->isChecked()) options.states.Include(TVxIRowStatus::rsNormal);
  if (miViewDeleted_->isChecked()) options.states.Include(TVxIRowStatus::rsDeleted);
  if (miViewErrors_->isChecked()) options.states.Include(TVxIRowStatus::rsError);
  options.passwords.commandLine = commandLinePassword_;
  if (settings_ != nullptr) {
    options.passwords.stored = settings_->passwords;
    options.fieldName = [settings = settings_](const std::string& name) { return ApplyFieldNameOptions(name, *settings); };
  }
  options.passwords.ask = [this](const std::string&) { return AskPassword(); };
  options.progress = [this](std::int64_t record, std::int64_t total) { return ShowProgress(record, total); };
  return options;
}

std::optional<QString> TfrmMain::LoadTable(const QString& path) {
  if (loading_) return tr("A table is being loaded.");
  loading_ = true;
  cancelLoad_ = false;
  AddRecentFile(path);
  // The inputs are off while the table loads; the focus comes back to where it was.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  for (QWidget* input : std::initializer_list<QWidget*>{cbFileName_, btnLoad_}) input->setEnabled(false);
  miOpen_->setEnabled(false);
  // The pages show nothing while the grids are refilled.
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Suspend();
  statusBar()->clearMessage();
  lblRecords_->clear();
  pbLoad_->setRange(0, 0);
  pbLoad_->show();

  const std::optional<std::string> error = document_.Load(QFile::encodeName(path).toStdString(), MakeLoadOptions());

  pbLoad_->hide();
  ShowLoadedTable();
  for (QWidget* input : std::initializer_list<QWidget*>{cbFileName_, btnLoad_}) input->setEnabled(true);
  miOpen_->setEnabled(true);
  if (focus != nullptr) focus->setFocus();
  loading_ = false;

  std::optional<QString> errorText;
  if (error) {
    errorText = QString::fromLocal8Bit(error->data(), static_cast<qsizetype>(error->size()));
    statusBar()->showMessage(*errorText);
    if (interactive_ && !closeAfterLoad_) QMessageBox::critical(this, windowTitle(), *errorText);
  }
  if (closeAfterLoad_) close();
  return errorText;
}

void TfrmMain::ShowLoadedTable() {
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Reset();
  for (GridPage* page : {sgGeneral_, sgStructure_, sgData_}) page->ApplyColumnWidths();
  if (dataModel_->rowCount() > 0 && dataModel_->columnCount() > 0)
    sgData_->setCurrentIndex(dataModel_->index(0, 0));
  lblRecords_->setText(RecordsLoadedText(document_.IsOpen() ? document_.Page().Rows.Count() : 0));
  // Once a table was loaded the copy commands stay enabled, also after a failed load.
  if (document_.IsOpen()) for (QAction* item : {miCopyToClipboard_, miCopyCell_}) item->setEnabled(true);
}

}  // namespace tessaly::gui
