/*
 * Serves a GridModel to Qt views by asking the grid for each cell's text, check state, alignment,
 * colours and font on every data() or headerData() call, with model row r read from grid row r + 1
 * and model column c from grid column c + columnOffset_. The settings kept here (suspended_,
 * current cell, row colours, font, hooks) are read by those calls, and the setters tell the views
 * through headerDataChanged, dataChanged or a model reset. rowCount and columnCount read the grid
 * live, so Suspend() must come before the grid is refilled and Reset() after it.
 */
#include "gui/grid_table_model.h"

#include <QApplication>
#include <QPalette>
#include <utility>

#include "gui/ansi_text.h"
#include "model/column_widths.h"
#include "model/data_grid.h"

namespace tessaly::gui {

namespace {
constexpr const char* kProtectionLabel = "Protection";
// Background of the header sections of the current row and column in headerData.
const QColor kCurrentTitleColor(0xC1, 0xD2, 0xEE);
}  // namespace

// An offset of 0 makes grid column 0 model column 0, so labels show as cells; an offset of 1
// leaves grid column 0 to the vertical header. font_ starts as the application font.
GridTableModel::GridTableModel(GridModel& grid, QObject* parent, LabelColumn labels)
    : QAbstractTableModel(parent),
      grid_(grid),
      columnOffset_(labels == LabelColumn::Cells ? 0 : 1),
      font_(QApplication::font()) {}

int GridTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || suspended_) return 0;
  // Grid row 0 feeds the horizontal header, so a grid of 5 rows gives 4 model rows; std::max keeps
  // an empty grid at 0 rather than -1.
  return std::max(grid_.RowCount() - 1, 0);
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || suspended_) return 0;
  // For example, 6 grid columns give 5 model columns at offset 1 and 6 at offset 0.
  return std::max(grid_.ColCount() - columnOffset_, 0);
}

const DataGridModel* GridTableModel::DataGrid() const {
  // Non-null only for data grids; row states and Boolean columns are asked of it through this
  // pointer.
  return grid_.Kind() == GridKind::Data ? static_cast<const DataGridModel*>(&grid_) : nullptr;
}

QString GridTableModel::DisplayText(int gridColumn, int gridRow) const {
  const std::string text = grid_.CellText(gridColumn, gridRow, false);
  return AnsiToQString(FirstLine(text));
}

// Titles of the text grids and the General Information labels may be translated.
QString GridTableModel::TitleOf(int gridColumn, int gridRow) const {
  const QString text = DisplayText(gridColumn, gridRow);
  // Data grid titles are field names, so they never go through the translation hook. Without a
  // hook the grid's own text is kept.
  if (!titleText_ || grid_.Kind() == GridKind::Data) return text;
  return titleText_(text);
}

bool GridTableModel::IsMarkedRow(int gridRow) const {
  const DataGridModel* data = DataGrid();
  // Any state other than Normal marks the row (struck out and dark). Grids of other kinds never
  // mark rows.
  return data != nullptr && data->RowStatus(gridRow) != RowState::Normal;
}

// Boolean cells are check boxes: checked for "True", unchecked for "False", partially
// checked otherwise (a Null value included). Nothing is returned for other cells.
QVariant GridTableModel::CheckState(int gridColumn, int gridRow) const {
  // An empty QVariant means "no check box", and data() uses that to decide whether the cell shows
  // text.
  if (!grid_.IsBooleanCell(gridColumn, gridRow)) return {};
  const std::string text = grid_.CellText(gridColumn, gridRow, false);
  if (text == data_grid_texts::kTrue) return Qt::Checked;
  if (text == data_grid_texts::kFalse) return Qt::Unchecked;
  return Qt::PartiallyChecked;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || suspended_) return {};
  const int column = GridColumn(index.column());
  // Model row 0 is grid row 1, because grid row 0 holds the column titles.
  const int row = index.row() + 1;
  // Only true when labels are cells, since at offset 1 GridColumn never yields 0 for a valid
  // index.
  const bool label = column == 0;
  switch (role) {
    case Qt::DisplayRole:
      if (label) return TitleOf(column, row);
      // Boolean cells show only their check box, without text.
      if (CheckState(column, row).isValid()) return {};
      return DisplayText(column, row);
    case Qt::CheckStateRole: return CheckState(column, row);
    case Qt::DecorationRole: return decoration_ ? decoration_(column, row) : QVariant();
    case Qt::TextAlignmentRole: {
      const Qt::Alignment horizontal = grid_.RightAligned(column, row) ? Qt::AlignRight : Qt::AlignLeft;
      return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
      // The order decides: label cells take the highlight colour (except on record grids), then
      // marked rows turn dark, then the red Protection value.
      if (label && grid_.Kind() != GridKind::Record) return QApplication::palette().color(QPalette::Highlight);
      if (IsMarkedRow(row)) return QApplication::palette().color(QPalette::Dark);
      // Matches a row whose label is "Protection" when the value's first five characters, trimmed,
      // are "ON": "ON   x" matches, while "OFF" and "ONLY" do not.
      if (grid_.Kind() == GridKind::General && grid_.CellText(0, row, false) == kProtectionLabel &&
          DisplayText(column, row).left(5).trimmed() == QStringLiteral("ON"))
        return QColor(Qt::red);
      return {};
    case Qt::BackgroundRole: {
      if (DataGrid() == nullptr) return {};
      // row is the grid row, so model row 0 (grid row 1) takes oddRows_. Only data grids are
      // striped, and an invalid colour returns nothing so the view's own colour stays.
      const QColor& colour = row % 2 == 1 ? oddRows_ : evenRows_;
      return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::FontRole:
      // A marked label row is struck out but not bold, because this branch returns first.
      if (IsMarkedRow(row)) {
        QFont font = font_;
        font.setStrikeOut(true);
        return font;
      }
      if (label) {
        QFont bold = font_;
        bold.setBold(true);
        return bold;
      }
      return font_;
    default: return {};
  }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (suspended_ || section < 0) return {};
  const bool horizontal = orientation == Qt::Horizontal;
  switch (role) {
    // A horizontal section is mapped through GridColumn to grid row 0; vertical section s reads
    // grid column 0, row s + 1.
    case Qt::DisplayRole: return horizontal ? TitleOf(GridColumn(section), 0) : TitleOf(0, section + 1);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(horizontal ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter));
    case Qt::FontRole: {
      QFont font = font_;
      font.setBold(true);
      return font;
    }
    case Qt::BackgroundRole:
      // The default of -1 never equals a section, because negative sections were rejected above.
      if (section == (horizontal ? currentColumn_ : currentRow_)) return kCurrentTitleColor;
      return {};
    case Qt::ForegroundRole:
      // Row titles are highlighted only for grids that are neither Data nor Record grids.
      if (!horizontal && grid_.Kind() != GridKind::Data && grid_.Kind() != GridKind::Record)
        return QApplication::palette().color(QPalette::Highlight);
      return {};
    default: return {};
  }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells of Boolean columns cannot be selected.
  const DataGridModel* data = DataGrid();
  // Without ItemIsSelectable, clicks on the check-box cells do not select them. flags does not
  // check suspended_.
  if (data != nullptr && data->IsBooleanColumn(GridColumn(index.column()))) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridTableModel::SetRowColors(QColor odd, QColor even) {
  oddRows_ = odd;
  evenRows_ = even;
  Refresh();
}

void GridTableModel::SetCurrentCell(int row, int column) {
  // std::exchange stores the new value and returns the old one, so both old and new sections are
  // repainted. Moving from column 2 to 5 signals sections 2 and 5; -1 or out-of-range sections are
  // skipped.
  const int oldRow = std::exchange(currentRow_, row);
  const int oldColumn = std::exchange(currentColumn_, column);
  for (int section : {oldColumn, column})
    if (section >= 0 && section < columnCount()) emit headerDataChanged(Qt::Horizontal, section, section);
  for (int section : {oldRow, row})
    if (section >= 0 && section < rowCount()) emit headerDataChanged(Qt::Vertical, section, section);
}

void GridTableModel::SetFont(const QFont& font) {
  font_ = font;
  Refresh();
}

void GridTableModel::Suspend() {
  if (suspended_) return;
  // The flag changes between begin and end of the reset so views drop their rows before the counts
  // become 0; a second call does nothing.
  beginResetModel();
  suspended_ = true;
  endResetModel();
}

// Also works when not suspended, as a full reset after the grid changed.
void GridTableModel::Reset() {
  beginResetModel();
  suspended_ = false;
  endResetModel();
}

void GridTableModel::Refresh() {
  // A suspended model has no rows or columns to signal.
  if (suspended_) return;
  const int rows = rowCount();
  const int columns = columnCount();
  if (columns > 0) emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  if (rows > 0) emit headerDataChanged(Qt::Vertical, 0, rows - 1);
  // One dataChanged covering every cell; rows and columns keep their counts, so the views keep
  // their column widths.
  if (rows > 0 && columns > 0) emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

}  // namespace tessaly::gui
