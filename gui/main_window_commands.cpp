// The window's commands: copying, autofit, record details, recovery, options, help and
// languages.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>

#include "base/message_format.h"
#include "config/language_file.h"
#include "export/export_host.h"
#include "export/text_writers.h"
#include "gui/ansi_text.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "gui/language_applier.h"
#include "gui/main_window.h"
#include "gui/options_dialog.h"
#include "gui/record_details_dialog.h"
#include "reader/recover_deleted.h"

namespace tessaly::gui {

namespace {

// Where the HTML manual is looked for, relative to the program's folder.
constexpr const char* kManualPlaces[] = {"doc/manual.html", "../share/doc/tessaly/manual.html", "manual.html"};

}  // namespace

// The grid the pop-up menu was last opened on; the data grid before that.
GridPage* MainWindow::PopupGrid() const { return popupGrid_ != nullptr ? popupGrid_ : dataPage_; }

void MainWindow::ShowMessage(const QString& text, bool error) {
  statusBar()->showMessage(text);
  if (!interactive_) return;
  if (error) {
    QMessageBox::critical(this, windowTitle(), text);
  } else {
    QMessageBox::information(this, windowTitle(), text);
  }
}

// Every row and column of the grid, as the exports write cells, delimited by the export
// settings' delimiter and qualifier.
void MainWindow::CopyGridToClipboard() {
  const ExportHost host(document_, CurrentSettings(), locale_);
  QGuiApplication::clipboard()->setText(AnsiToQString(ClipboardText(host, PopupGrid()->Model().Grid())));
}

// The current cell's raw text: a memo gives its text, not its marker.
void MainWindow::CopyCellToClipboard() {
  GridPage* page = PopupGrid();
  const QModelIndex current = page->currentIndex();
  if (!current.isValid()) return;
  const GridTableModel& model = page->Model();
  const std::string text = model.Grid().CellText(model.GridColumn(current.column()), current.row() + 1, true);
  QGuiApplication::clipboard()->setText(AnsiToQString(text));
}

void MainWindow::AutofitCurrentColumn() {
  GridPage* page = PopupGrid();
  page->AutofitColumn(page->currentIndex().isValid() ? page->currentIndex().column() : 0);
}

void MainWindow::AutofitAllColumns() { PopupGrid()->AutofitAllColumns(); }

void MainWindow::ShowRecordDetails() {
  const QModelIndex current = dataPage_->currentIndex();
  if (!document_.IsOpen() || !current.isValid()) return;
  RecordDetailsDialog dialog(document_.Data(), current.row() + 1, dataPage_->font(), this);
  dialog.exec();
}

// Actions > Recover deleted records: the table named in the file-name box is changed in
// place after the user agrees; the open table is not reloaded.
void MainWindow::RecoverDeletedRecords() {
  const QString path = FileNameText().trimmed();
  if (path.isEmpty()) return;
  const auto confirm = [this](const std::string&) {
    const QString prompt = texts_.Text("strPromptUndelete").replace(QStringLiteral("%s"), FileNameText().trimmed());
    return QMessageBox::question(this, windowTitle(), prompt) == QMessageBox::Yes;
  };
  try {
    switch (tessaly::RecoverDeletedRecords(QFile::encodeName(path).toStdString(), confirm)) {
      case RecoveryResult::Cancelled: return;
      case RecoveryResult::Recovered: ShowMessage(texts_.Text("strUndeleted"), false); return;
      case RecoveryResult::NothingToRecover: ShowMessage(texts_.Text("strNoDeletedRecords"), false); return;
    }
  } catch (const std::exception& e) {
    ShowMessage(QString::fromLocal8Bit(e.what()), true);
  }
}

void MainWindow::ShowOptions() {
  OptionsDialog dialog(CurrentSettings(), this);
  if (!currentLanguage_.isEmpty()) {
    if (const std::optional<LanguageFile> file = LanguageFile::Load(QFile::encodeName(currentLanguage_).toStdString()))
      TranslateWindow(dialog, *file);
  }
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.Store(CurrentSettings());
  ApplySettings();
}

void MainWindow::ShowHelp() {
  for (const char* place : kManualPlaces) {
    const QString manual = QDir(programDir_).filePath(QString::fromLatin1(place));
    if (!programDir_.isEmpty() && QFileInfo::exists(manual)) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(manual).absoluteFilePath()));
      return;
    }
  }
  ShowMessage(tr("The manual is not installed."), true);
}

void MainWindow::ShowAbout() {
  QMessageBox::about(this, tr("About %1").arg(QString::fromLatin1(kApplicationTitle)),
                     tr("<b>%1</b> %2<br>%3<br>%4<br><a href=\"%5\">%5</a>")
                         .arg(QString::fromLatin1(kApplicationTitle), QApplication::applicationVersion(), caption_,
                              QString::fromLatin1(kMakerName), QString::fromLatin1(kProductWebAddress)));
}

// A language menu item: the default language takes effect at the next start.
void MainWindow::ChooseLanguage(const QString& file) {
  CurrentSettings().changed = true;
  if (file.isEmpty()) {
    CurrentSettings().langFile.clear();
    ShowMessage(texts_.Text("strSetDefaultLanguage"), false);
    return;
  }
  if (!ApplyLanguage(file)) ShowMessage(tr("The language file %1 cannot be read.").arg(file), true);
}

bool MainWindow::ApplyLanguage(const QString& file) {
  if (file.isEmpty()) return true;
  const std::optional<LanguageFile> language = LanguageFile::Load(QFile::encodeName(file).toStdString());
  if (!language) return false;
  currentLanguage_ = file;
  CurrentSettings().langFile = QFile::encodeName(file).toStdString();
  caption_ = tr("Direct DBISAM table reading");
  // The window's caption keeps the open table's name in front.
  const TranslateHook hook = [this](QObject* component, const QString& property, QString& value) {
    if (component != this || property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) != 0) return false;
    caption_ = value;
    return true;
  };
  for (QWidget* window : QApplication::topLevelWidgets())
    TranslateWindow(*window, *language, window == this ? hook : TranslateHook());
  ApplyTranslationTexts(*language);
  return true;
}

void MainWindow::ApplyTranslationTexts(const LanguageFile& file) {
  texts_.Read([&file](const std::string& key) { return file.Custom(key); });
  fileNameLabel_->setText(texts_.Text("strFileName"));
  UpdateCaption();
  for (GridTableModel* model : {generalModel_, structureModel_}) model->Refresh();
  // Translated labels and titles have widths of their own.
  for (GridPage* page : {generalPage_, structurePage_}) page->FitColumnWidths();
}

}  // namespace tessaly::gui
