// Opening a table: the Open dialog, the file-name box, dropped files, passwords, progress.
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "gui/ansi_text.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/main_window.h"
#include "model/field_name_options.h"

namespace tessaly::gui {

namespace {

// The event loop runs once per this many records while a table loads.
constexpr std::int64_t kRecordsPerEventLoopTurn = 512;
// The progress dialog opens only for tables of more records than this, past this record.
constexpr std::int64_t kProgressDialogTotal = 600;
constexpr std::int64_t kProgressDialogRecord = 500;

// The first local file of a drag, if any.
QString FirstDroppedFile(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  const QList<QUrl> urls = mime->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
  return urls.first().toLocalFile();
}

// "DBISAM tables (*.dat)|*.dat|" as Qt's name filters: "DBISAM tables (*.dat)".
QStringList NameFilters(const QString& wildcards) {
  const QStringList parts = wildcards.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].isEmpty()) filters << parts[i];
  return filters;
}

}  // namespace

void MainWindow::OpenChosenFile() {
  if (loading_) return;
  QFileDialog dialog(this, tr("Open"));
  dialog.setObjectName(QStringLiteral("dlgOpen"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("dat"));
  dialog.setNameFilters(NameFilters(texts_.Text("DATWildCard") + texts_.Text("AllFileExt")));
  const QString defaultDir = QString::fromStdString(CurrentSettings().defaultDir);
  if (!defaultDir.isEmpty() && QFileInfo(defaultDir).isDir()) dialog.setDirectory(defaultDir);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadTable(dialog.selectedFiles().first());
}

void MainWindow::FileNameChosen(int index) {
  const QString path = fileNameBox_->itemText(index);
  if (!path.isEmpty()) LoadTable(path);
}

void MainWindow::FileNameEntered() {
  const QString path = fileNameBox_->currentText().trimmed();
  if (!path.isEmpty()) LoadTable(path);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!loading_ && !FirstDroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Only the first dropped file is opened.
  const QString path = FirstDroppedFile(event->mimeData());
  if (loading_ || path.isEmpty()) return;
  event->acceptProposedAction();
  LoadTable(path);
}

// The path goes to the top of the file-name list and the Reopen menu.
void MainWindow::AddRecentFile(const QString& path) {
  if (settings_ != nullptr) PutFirstInRecent(settings_->recent, QFile::encodeName(path).toStdString());
  for (int index = fileNameBox_->count() - 1; index >= 0; --index)
    if (fileNameBox_->itemText(index) == path) fileNameBox_->removeItem(index);
  fileNameBox_->insertItem(0, path);
  fileNameBox_->setCurrentIndex(0);
  fileNameBox_->setEditText(path);
  RebuildReopenMenu();
}

std::optional<std::string> MainWindow::AskPassword() {
  if (CurrentSettings().beepAfter) QApplication::beep();
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgPassword"));
  dialog.setWindowTitle(tr("Enter password"));
  dialog.setLabelText(tr("Password for table:"));
  dialog.setTextEchoMode(QLineEdit::Password);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QStringToAnsi(dialog.textValue());
}

// Status-bar progress, and the "Read table" dialog for long loads; its Cancel stops the
// load after the record being read, keeping what was read.
bool MainWindow::ShowProgress(std::int64_t record, std::int64_t total) {
  if (record % kRecordsPerEventLoopTurn != 0) return !cancelLoad_;
  const auto maximum = static_cast<int>(std::clamp<std::int64_t>(total, 0, INT32_MAX));
  const int value = static_cast<int>(std::clamp<std::int64_t>(record, 0, maximum));
  loadProgress_->setRange(0, maximum);
  loadProgress_->setValue(value);
  if (progressDialog_ == nullptr && interactive_ && record > kProgressDialogRecord && total > kProgressDialogTotal) {
    progressDialog_ = new QProgressDialog(texts_.Text("strLoading"), tr("Cancel"), 0, maximum, this);
    progressDialog_->setObjectName(QStringLiteral("frmProgress"));
    progressDialog_->setWindowTitle(texts_.Text("strReadTable"));
    progressDialog_->setWindowModality(Qt::WindowModal);
    progressDialog_->setMinimumDuration(0);
    progressDialog_->setAutoClose(false);
    progressDialog_->setAutoReset(false);
    connect(progressDialog_, &QProgressDialog::canceled, this, &MainWindow::CancelLoad);
    progressDialog_->show();
  }
  if (progressDialog_ != nullptr) progressDialog_->setValue(value);
  QCoreApplication::processEvents();
  if (progressDialog_ != nullptr && progressDialog_->wasCanceled()) cancelLoad_ = true;
  return !cancelLoad_;
}

void MainWindow::CloseProgressDialog() {
  if (progressDialog_ == nullptr) return;
  progressDialog_->hide();
  progressDialog_->deleteLater();
  progressDialog_ = nullptr;
}

LoadOptions MainWindow::MakeLoadOptions() {
  LoadOptions options;
  options.states = RowStates();
  if (viewNormalAction_->isChecked()) options.states.Include(RowState::Normal);
  if (viewDeletedAction_->isChecked()) options.states.Include(RowState::Deleted);
  if (viewErrorsAction_->isChecked()) options.states.Include(RowState::Error);
  options.passwords.commandLine = commandLinePassword_;
  options.oemCodePage = oemAction_->isChecked();
  if (settings_ != nullptr) {
    options.passwords.stored = settings_->passwords;
    options.fieldName = [settings = settings_](const std::string& name) {
      return ApplyFieldNameOptions(name, *settings);
    };
    options.maxBlobSize = MaxBlobSizeOf(*settings_);
  }
  options.passwords.ask = [this](const std::string&) { return AskPassword(); };
  options.progress = [this](std::int64_t record, std::int64_t total) { return ShowProgress(record, total); };
  return options;
}

std::optional<QString> MainWindow::LoadTable(const QString& path) {
  if (loading_) return tr("A table is being loaded.");
  loading_ = true;
  cancelLoad_ = false;
  AddRecentFile(path);
  // The inputs are off while the table loads; the focus comes back to where it was.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  toolBar_->setEnabled(false);
  menuBar()->setEnabled(false);
  // The pages show nothing while the grids are refilled.
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Suspend();
  statusBar()->clearMessage();
  loadProgress_->setRange(0, 0);
  loadProgress_->show();

  const std::optional<std::string> error = document_.Load(QFile::encodeName(path).toStdString(), MakeLoadOptions());

  loadProgress_->hide();
  CloseProgressDialog();
  ShowLoadedTable();
  toolBar_->setEnabled(true);
  menuBar()->setEnabled(true);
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

namespace {

// The records shown, and how many the header counts when that differs (deleted records
// not shown, a load cancelled or cut short).
QString LoadedText(std::int64_t shown, std::int64_t counted) {
  if (shown != counted) return MainWindow::tr("%1 of %2 records loaded").arg(shown).arg(counted);
  return shown == 1 ? MainWindow::tr("1 record loaded") : MainWindow::tr("%1 records loaded").arg(shown);
}

}  // namespace

void MainWindow::ShowLoadedTable() {
  for (GridTableModel* model : {generalModel_, structureModel_, dataModel_}) model->Reset();
  for (GridPage* page : {generalPage_, structurePage_, static_cast<GridPage*>(dataPage_)}) page->FitColumnWidths();
  dataPage_->UpdateSortIndicator();
  if (dataModel_->rowCount() > 0 && dataModel_->columnCount() > 0) dataPage_->setCurrentIndex(dataModel_->index(0, 0));
  UpdateCaption();
  UpdatePosition();
  if (!document_.IsOpen()) return;
  const std::int64_t shown = document_.Page().rows.Count();
  const TableReader* reader = document_.Reader();
  const std::int64_t counted = reader != nullptr && reader->HasHeader() ? reader->GetHeader().recordCount : shown;
  statusBar()->showMessage(LoadedText(shown, counted));
  // Once a table was loaded the table's commands stay enabled, also after a failed load.
  EnableTableActions();
}

}  // namespace tessaly::gui
