#include "gui/grid_page.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "gui/check_box_delegate.h"
#include "model/data_grid.h"

namespace tessaly::gui {

GridPage::GridPage(GridTableModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model);
  setItemDelegate(new CheckBoxDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  // Row height: the height of "Wg" in the grid's font and 6 pixels; fixed, so that a large
  // table needs no measuring.
  const int rowHeight = QFontMetrics(font()).boundingRect(QStringLiteral("Wg")).height() + 6;
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(rowHeight);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(true);
}

void GridPage::ApplyColumnWidths() {
  const GridModel& grid = model_.Grid();
  verticalHeader()->setMinimumWidth(grid.ColWidth(0));
  for (int column = 1; column < grid.ColCount(); ++column) setColumnWidth(column - 1, grid.ColWidth(column));
}

DataGridPage::DataGridPage(GridTableModel& model, DataGridModel& grid, QWidget* parent)
    : GridPage(model, parent), grid_(grid) {}

void DataGridPage::ApplyColumnWidths() {
  grid_.SetWidthsForTable(QFontMetrics(font()).horizontalAdvance(QLatin1Char('w')));
  GridPage::ApplyColumnWidths();
}

}  // namespace tessaly::gui
