#include "gui/grid_table_model.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include "gui/ansi_text.h"
#include "model/data_grid.h"

namespace tessaly::gui {

namespace {

constexpr const char* kProtectionLabel = "Protection";
constexpr const char* kRequiredTrue = "True";
constexpr int kStructureRequiredColumn = 4;

// Only the first line of a multi-line text is shown.
std::string_view FirstLine(std::string_view text) {
  const auto end = text.find_first_of("\r\n");
  return end == std::string_view::npos ? text : text.substr(0, end);
}

}  // namespace

GridTableModel::GridTableModel(GridModel& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

int GridTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || suspended_) return 0;
  return std::max(grid_.RowCount() - 1, 0);
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || suspended_) return 0;
  return std::max(grid_.ColCount() - 1, 0);
}

const DataGridModel* GridTableModel::DataGrid() const {
  return grid_.Kind() == GridKind::Data ? static_cast<const DataGridModel*>(&grid_) : nullptr;
}

QString GridTableModel::DisplayText(int gridColumn, int gridRow) const {
  const std::string text = grid_.CellText(gridColumn, gridRow, false);
  return AnsiToQString(FirstLine(text));
}

bool GridTableModel::IsMarkedRow(int gridRow) const {
  const DataGridModel* data = DataGrid();
  return data != nullptr && data->RowStatus(gridRow) != RowState::Normal;
}

// Boolean fields of the data grid and the "Required" column of the Table Structure are
// check boxes: checked for "True", unchecked for "False", partially checked otherwise
// (a Null value included). Nothing is returned for other cells.
QVariant GridTableModel::CheckState(int gridColumn, int gridRow) const {
  if (const DataGridModel* data = DataGrid()) {
    if (!data->IsBooleanColumn(gridColumn)) return {};
    const std::string text = grid_.CellText(gridColumn, gridRow, false);
    if (text == data_grid_texts::kTrue) return Qt::Checked;
    if (text == data_grid_texts::kFalse) return Qt::Unchecked;
    return Qt::PartiallyChecked;
  }
  if (grid_.Kind() == GridKind::Structure && gridColumn == kStructureRequiredColumn) {
    if (grid_.CellText(gridColumn, gridRow, false) == kRequiredTrue) return Qt::Checked;
  }
  return {};
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || suspended_) return {};
  const int column = index.column() + 1;
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole:
      if (CheckState(column, row).isValid()) return {};
      return DisplayText(column, row);
    case Qt::CheckStateRole: return CheckState(column, row);
    case Qt::TextAlignmentRole: {
      const Qt::Alignment horizontal = grid_.RightAligned(column, row) ? Qt::AlignRight : Qt::AlignLeft;
      return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
      if (IsMarkedRow(row)) return QApplication::palette().color(QPalette::Dark);
      if (grid_.Kind() == GridKind::General && grid_.CellText(0, row, false) == kProtectionLabel &&
          DisplayText(column, row).left(5).trimmed() == QStringLiteral("ON"))
        return QColor(Qt::red);
      return {};
    case Qt::FontRole:
      if (IsMarkedRow(row)) {
        QFont font = QApplication::font();
        font.setStrikeOut(true);
        return font;
      }
      return {};
    default: return {};
  }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (suspended_ || section < 0) return {};
  const bool horizontal = orientation == Qt::Horizontal;
  switch (role) {
    case Qt::DisplayRole: return horizontal ? DisplayText(section + 1, 0) : DisplayText(0, section + 1);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(horizontal ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignRight | Qt::AlignVCenter));
    case Qt::FontRole: {
      QFont font = QApplication::font();
      font.setBold(true);
      return font;
    }
    case Qt::ForegroundRole:
      if (!horizontal && grid_.Kind() != GridKind::Data) return QApplication::palette().color(QPalette::Highlight);
      return {};
    default: return {};
  }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Cells of Boolean columns cannot be selected.
  const DataGridModel* data = DataGrid();
  if (data != nullptr && data->IsBooleanColumn(index.column() + 1)) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridTableModel::Suspend() {
  if (suspended_) return;
  beginResetModel();
  suspended_ = true;
  endResetModel();
}

void GridTableModel::Reset() {
  beginResetModel();
  suspended_ = false;
  endResetModel();
}

}  // namespace tessaly::gui
