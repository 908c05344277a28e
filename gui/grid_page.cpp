#include "gui/grid_page.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <vector>

#include "gui/ansi_text.h"
#include "gui/check_box_delegate.h"
#include "model/column_widths.h"
#include "model/table_document.h"

namespace tessaly::gui {

namespace {

// Cell margins of the view around a text, and room for the sort arrow on a title.
constexpr int kCellPadding = 12;
constexpr int kSortArrowRoom = 18;
// Columns are sized at load from this many records; long values beyond the maximum are
// cut rather than making one column fill the window.
constexpr int kSampleRows = 200;
constexpr int kMaximumColumnWidth = 320;
constexpr int kAutofitMinimum = 20;

}  // namespace

GridPage::GridPage(GridTableModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model);
  setItemDelegate(new CheckBoxDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(true);
  verticalHeader()->setHighlightSections(true);
  SetGridFont(font());
}

void GridPage::SetGridFont(const QFont& font) {
  setFont(font);
  model_.SetFont(font);
  // Row height: the height of "Wg" in the grid's font and 6 pixels; fixed, so that a
  // large table needs no measuring.
  const int rowHeight = QFontMetrics(font).boundingRect(QStringLiteral("Wg")).height() + 6;
  verticalHeader()->setDefaultSectionSize(rowHeight);
}

void GridPage::ApplyColumnWidths() {
  const GridModel& grid = model_.Grid();
  if (!model_.LabelsAsCells()) verticalHeader()->setMinimumWidth(grid.ColWidth(0));
  for (int column = model_.GridColumn(0); column < grid.ColCount(); ++column)
    setColumnWidth(model_.ModelColumn(column), grid.ColWidth(column));
}

std::int32_t GridPage::TextWidth(const std::string& text, bool title) const {
  QFont measured = font();
  measured.setBold(title);
  return QFontMetrics(measured).horizontalAdvance(AnsiToQString(text));
}

void GridPage::FitColumnWidths() {
  GridModel& grid = model_.Grid();
  ColumnFit fit;
  fit.padding = kCellPadding;
  fit.titleExtra = grid.Kind() == GridKind::Data ? kSortArrowRoom : 0;
  fit.minimum = grid.Kind() == GridKind::Data ? kDefaultColumnWidth : kAutofitMinimum;
  fit.maximum = kMaximumColumnWidth;
  fit.sampleRows = kSampleRows;
  const auto width = [this](const std::string& text, bool title) { return TextWidth(text, title); };
  // Labels shown as cells are bold like titles.
  const auto boldWidth = [this](const std::string& text, bool) { return TextWidth(text, true); };
  for (std::int32_t column = model_.GridColumn(0); column < grid.ColCount(); ++column) {
    // A column whose cells carry pictures (the type images) needs room for them.
    ColumnFit columnFit = fit;
    if (model_.rowCount() > 0 && model_.data(model_.index(0, model_.ModelColumn(column)), Qt::DecorationRole).isValid())
      columnFit.padding += iconSize().width() > 0 ? iconSize().width() + 4 : 20;
    grid.SetColWidth(
        column, FittedColumnWidth(grid, column, column == 0 ? tessaly::TextWidth(boldWidth) : tessaly::TextWidth(width),
                                  columnFit));
  }
  ApplyColumnWidths();
}

void GridPage::AutofitColumn(int column) {
  GridModel& grid = model_.Grid();
  const int gridColumn = model_.GridColumn(column);
  if (column < 0 || gridColumn >= grid.ColCount()) return;
  ColumnFit fit;
  fit.padding = kCellPadding;
  fit.minimum = kAutofitMinimum;
  fit.titleTwice = true;
  const auto width = [this](const std::string& text, bool title) { return TextWidth(text, title); };
  grid.SetColWidth(gridColumn, FittedColumnWidth(grid, gridColumn, width, fit));
  setColumnWidth(column, grid.ColWidth(gridColumn));
}

void GridPage::AutofitAllColumns() {
  for (int column = 0; column < model_.columnCount(); ++column) AutofitColumn(column);
}

void GridPage::wheelEvent(QWheelEvent* event) {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || event->angleDelta().y() == 0) {
    QTableView::wheelEvent(event);
    return;
  }
  wheelRemainder_ += event->angleDelta().y();
  const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
  wheelRemainder_ %= QWheelEvent::DefaultDeltasPerStep;
  // Turned towards the user (negative) moves down.
  const int row = std::clamp(current.row() - notches, 0, std::max(model_.rowCount() - 1, 0));
  if (row != current.row()) setCurrentIndex(model_.index(row, current.column()));
  event->accept();
}

void GridPage::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  emit CurrentCellChanged();
}

DataGridPage::DataGridPage(GridTableModel& model, TableDocument& document, QWidget* parent)
    : GridPage(model, parent), document_(document) {
  QHeaderView* titles = horizontalHeader();
  titles->setSectionsClickable(true);
  titles->setSortIndicatorShown(true);
  titles->setSortIndicator(-1, Qt::AscendingOrder);
  titles->setSectionsMovable(true);
  connect(titles, &QHeaderView::sectionClicked, this, &DataGridPage::TitleClicked);
  connect(titles, &QHeaderView::sectionMoved, this, &DataGridPage::SectionMoved);
}

void DataGridPage::TitleClicked(int section) {
  document_.TitleClicked(section + 1);
  Model().Refresh();
  UpdateSortIndicator();
}

void DataGridPage::UpdateSortIndicator() {
  QHeaderView* titles = horizontalHeader();
  const DataGridModel& grid = document_.Data();
  int section = -1;
  if (document_.SortDirection() != 0)
    for (int column = 1; column < grid.ColCount() && section < 0; ++column)
      if (grid.FieldNumberOfColumn(column) == document_.SortField()) section = column - 1;
  titles->setSortIndicator(section, document_.SortDirection() == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// The header only reports the drag: the display order of the data grid moves the field,
// so that the titles, the cells and every export see the same order. The header's own
// move is undone and the widths follow their fields.
void DataGridPage::SectionMoved(int, int oldVisualIndex, int newVisualIndex) {
  QHeaderView* titles = horizontalHeader();
  std::vector<int> widths;
  for (int column = 0; column < titles->count(); ++column) widths.push_back(titles->sectionSize(column));
  {
    const QSignalBlocker blocker(titles);
    titles->moveSection(newVisualIndex, oldVisualIndex);
  }
  const int width = widths[static_cast<std::size_t>(oldVisualIndex)];
  widths.erase(widths.begin() + oldVisualIndex);
  widths.insert(widths.begin() + newVisualIndex, width);
  document_.Data().MoveColumn(oldVisualIndex + 1, newVisualIndex + 1);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    document_.Data().SetColWidth(column + 1, widths[static_cast<std::size_t>(column)]);
    setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
  }
  Model().Refresh();
  UpdateSortIndicator();
  const QModelIndex current = currentIndex();
  if (current.isValid()) setCurrentIndex(Model().index(current.row(), newVisualIndex));
}

void DataGridPage::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  GridPage::currentChanged(current, previous);
  Model().SetCurrentCell(current.isValid() ? current.row() : -1, current.isValid() ? current.column() : -1);
  ShowBlobPanel(current);
}

// A blob cell gets a read-only box with its text and a "..." button at its right edge.
void DataGridPage::ShowBlobPanel(const QModelIndex& current) {
  if (blobCell_.isValid()) setIndexWidget(blobCell_, nullptr);
  blobCell_ = QPersistentModelIndex();
  blobButton_ = nullptr;
  if (!current.isValid() || !document_.Data().IsBlobColumn(current.column() + 1)) return;
  auto* panel = new QWidget(viewport());
  panel->setObjectName(QStringLiteral("pnlBlob"));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* text = new QLineEdit(Model().DisplayText(current.column() + 1, current.row() + 1), panel);
  text->setReadOnly(true);
  text->setFrame(false);
  layout->addWidget(text, 1);
  auto* button = new QToolButton(panel);
  button->setObjectName(QStringLiteral("btnBlob"));
  button->setText(QStringLiteral("..."));
  // The blob viewer comes with a later version; until then the button says so.
  button->setEnabled(false);
  button->setToolTip(tr("The blob viewer is not available in this version yet"));
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  layout->addWidget(button);
  const int gridColumn = current.column() + 1;
  const int gridRow = current.row() + 1;
  connect(button, &QToolButton::clicked, this,
          [this, gridColumn, gridRow] { emit BlobViewRequested(gridColumn, gridRow); });
  blobButton_ = button;
  blobCell_ = current;
  setIndexWidget(current, panel);
}

}  // namespace tessaly::gui
