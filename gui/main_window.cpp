#include "gui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/app_icons.h"
#include "gui/grid_colors.h"
#include "gui/grid_font.h"
#include "gui/grid_page.h"
#include "gui/grid_table_model.h"
#include "model/table_structure.h"

namespace tessaly::gui {

namespace {

// A tab page named as language files address it, holding one grid.
QWidget* TabPage(QWidget* grid, const char* objectName) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(objectName));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid);
  return page;
}

}  // namespace

MainWindow::MainWindow(const Locale& locale, QWidget* parent)
    : QMainWindow(parent), locale_(locale), document_(locale_) {
  setObjectName(QStringLiteral("frmMain"));
  caption_ = tr("Direct DBISAM table reading");
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  CreatePages();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateGridPopupMenu();
  CreateStatusBar();
  UpdateCaption();
  resize(633, 560);
}

// The views and models ask the document's grids for cells until they are gone, so they
// go before the document does.
MainWindow::~MainWindow() {
  delete pages_;
  delete generalModel_;
  delete structureModel_;
  delete dataModel_;
}

void MainWindow::CreatePages() {
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pcMain"));
  generalModel_ = new GridTableModel(document_.General(), this, GridTableModel::LabelColumn::Cells);
  structureModel_ = new GridTableModel(document_.Structure(), this);
  dataModel_ = new GridTableModel(document_.Data(), this);
  const auto title = [this](const QString& english) { return texts_.Title(english); };
  generalModel_->SetTitleText(title);
  structureModel_->SetTitleText(title);
  // The type image before the type name.
  structureModel_->SetDecoration([this](int column, int row) -> QVariant {
    constexpr int kTypeColumn = 2;
    const TableReader* reader = document_.Reader();
    if (column != kTypeColumn || reader == nullptr || row < 1 || row > static_cast<int>(reader->FieldDefs().size()))
      return {};
    return FieldTypeIcon(TypeImageIndex(reader->FieldDefs()[static_cast<std::size_t>(row - 1)]));
  });
  generalPage_ = new GridPage(*generalModel_);
  structurePage_ = new GridPage(*structureModel_);
  dataPage_ = new DataGridPage(*dataModel_, document_);
  generalPage_->setObjectName(QStringLiteral("sgGeneral"));
  generalPage_->verticalHeader()->hide();
  structurePage_->setObjectName(QStringLiteral("sgStructure"));
  dataPage_->setObjectName(QStringLiteral("sgData"));
  pages_->addTab(TabPage(generalPage_, "tsGeneral"), tr("General Information"));
  pages_->addTab(TabPage(structurePage_, "tsStructure"), tr("Table Structure"));
  pages_->addTab(TabPage(dataPage_, "tsData"), tr("Data Grid"));
  for (GridPage* page : {generalPage_, structurePage_, static_cast<GridPage*>(dataPage_)}) page->FitColumnWidths();
  setCentralWidget(pages_);
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
    UpdatePosition();
    if (settings_ != nullptr && settings_->saveLastOpenedTab) {
      settings_->lastOpenedTab = index;
      settings_->changed = true;
    }
  });
  connect(dataPage_, &GridPage::CurrentCellChanged, this, &MainWindow::UpdatePosition);
}

void MainWindow::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbMain"));
  loadProgress_ = new QProgressBar(bar);
  loadProgress_->setObjectName(QStringLiteral("pbLoad"));
  loadProgress_->setMaximumWidth(200);
  loadProgress_->setTextVisible(false);
  loadProgress_->hide();
  bar->addWidget(loadProgress_);
  positionLabel_ = new QLabel(bar);
  positionLabel_->setObjectName(QStringLiteral("lblPosition"));
  positionLabel_->setAlignment(Qt::AlignCenter);
  bar->addPermanentWidget(positionLabel_);
  auto* maker = new QLabel(QString::fromLatin1(kMakerName), bar);
  maker->setObjectName(QStringLiteral("lblMaker"));
  bar->addPermanentWidget(maker);
  auto* icon = new QLabel(bar);
  icon->setPixmap(windowIcon().pixmap(16, 16));
  bar->addPermanentWidget(icon);
  auto* address = new QLabel(bar);
  address->setObjectName(QStringLiteral("lblHomepage"));
  const QString url = QString::fromLatin1(kProductWebAddress);
  address->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url, QUrl(url).host()));
  address->setOpenExternalLinks(true);
  bar->addPermanentWidget(address);
}

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

QString MainWindow::PositionText() const { return positionLabel_->text(); }

// "n of m" while the Data Grid page shows a table of more than one record.
void MainWindow::UpdatePosition() {
  const int records = document_.IsOpen() ? document_.Page().rows.Count() : 0;
  const QModelIndex current = dataPage_->currentIndex();
  if (pages_->currentIndex() != 2 || records < 2 || !current.isValid()) {
    positionLabel_->clear();
    return;
  }
  positionLabel_->setText(tr("%1 of %2").arg(current.row() + 1).arg(records));
}

// "Tessaly - Direct DBISAM table reading" without a table, "<file name> - Tessaly" with one.
void MainWindow::UpdateCaption() {
  const QString application = QString::fromLatin1(kApplicationTitle);
  if (!document_.IsOpen()) {
    setWindowTitle(QStringLiteral("%1 - %2").arg(application, caption_));
    return;
  }
  const QString name = QFileInfo(QFile::decodeName(document_.Path().c_str())).fileName();
  setWindowTitle(QStringLiteral("%1 - %2").arg(name, application));
}

void MainWindow::SetFileNameText(const QString& text) { fileNameBox_->setEditText(text); }

QString MainWindow::FileNameText() const { return fileNameBox_->currentText(); }

void MainWindow::SetProgramDir(const QString& folder) {
  programDir_ = folder;
  RebuildLanguageMenu();
}

void MainWindow::SetSettings(Settings* settings) {
  settings_ = settings;
  if (settings_ == nullptr) return;
  fileNameBox_->clear();
  for (const std::string& path : settings_->recent)
    fileNameBox_->addItem(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
  RebuildReopenMenu();
  if (settings_->saveLastOpenedTab && settings_->lastOpenedTab >= 0 && settings_->lastOpenedTab < pages_->count())
    pages_->setCurrentIndex(settings_->lastOpenedTab);
  ApplySettings();
}

void MainWindow::ApplySettings() {
  const Settings& settings = CurrentSettings();
  const QFont font = settings.useCustomFont ? ToQFont(settings.gridFont) : QApplication::font();
  for (GridPage* page : {generalPage_, structurePage_, static_cast<GridPage*>(dataPage_)}) page->SetGridFont(font);
  const RowColors colors = RowColorsOf(settings.gridColorStyle);
  dataModel_->SetRowColors(colors.odd, colors.even);
  CellTextOptions options = document_.Data().TextOptions();
  options.convertCrLf = settings.toConvertCRLF;
  options.crLfReplacement = settings.convertCRLFTo;
  document_.Data().SetTextOptions(options);
  dataModel_->Refresh();
}

void MainWindow::PlaceWindow() {
  const Settings& settings = CurrentSettings();
  if (settings.saveFormPosition && settings.formWidth > 0 && settings.formHeight > 0) {
    setGeometry(settings.formLeft, settings.formTop, settings.formWidth, settings.formHeight);
    if (settings.formState == 2) setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void MainWindow::RememberGeometry() {
  if (settings_ == nullptr || !settings_->saveFormPosition) return;
  const QRect bounds = isMaximized() ? normalGeometry() : geometry();
  settings_->formState = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  settings_->formLeft = bounds.x();
  settings_->formTop = bounds.y();
  settings_->formWidth = bounds.width();
  settings_->formHeight = bounds.height();
  settings_->changed = true;
}

void MainWindow::SetOemCodePage(bool oem) {
  (oem ? oemAction_ : ansiAction_)->setChecked(true);
  CellTextOptions options = document_.Data().TextOptions();
  options.oemCodePage = oem;
  document_.Data().SetTextOptions(options);
  dataModel_->Refresh();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A load lets the event loop run; closing then stops the load and closes after it.
  if (loading_) {
    cancelLoad_ = true;
    closeAfterLoad_ = true;
    event->ignore();
    return;
  }
  RememberGeometry();
  QMainWindow::closeEvent(event);
}

}  // namespace tessaly::gui
