// One page of the main window's tab control: a read-only table view over a grid model.
// GridPage serves General Information and Table Structure (and the record details);
// DataGridPage the Data Grid, with sorting by a title click, columns moved by dragging
// their titles and the "..." button over a blob cell.
#pragma once

#include <QPointer>
#include <QTableView>

#include "gui/grid_table_model.h"

#include <QToolButton>

namespace tessaly {
class TableDocument;
}

namespace tessaly::gui {

class GridPage : public QTableView {
  Q_OBJECT

 public:
  GridPage(GridTableModel& model, QWidget* parent = nullptr);

  GridTableModel& Model() const { return model_; }
  // Column widths from the grid; column 0 sets the width of the row titles.
  virtual void ApplyColumnWidths();
  // Measures titles and values with the grid's font and stores the widths in the grid:
  // wide enough for the title and the values of the first rows, within a maximum.
  void FitColumnWidths();
  // "Autofit": the column's widest text over every row, the title counted twice, at
  // least 20 pixels. Columns are the view's (0 = the first field).
  void AutofitColumn(int column);
  void AutofitAllColumns();
  // The grid's font for cells and titles; the row height follows it ("Wg" + 6 pixels).
  void SetGridFont(const QFont& font);

 signals:
  void CurrentCellChanged();

 protected:
  // One notch of the wheel moves the current cell one row, as the arrow keys do.
  void wheelEvent(QWheelEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  std::int32_t TextWidth(const std::string& text, bool title) const;

  GridTableModel& model_;
  int wheelRemainder_ = 0;
};

class DataGridPage : public GridPage {
  Q_OBJECT

 public:
  DataGridPage(GridTableModel& model, TableDocument& document, QWidget* parent = nullptr);

  // Shows the sort field's arrow on its title (after a load, a sort or a column move).
  void UpdateSortIndicator();
  // The "..." button over the current blob cell, if it shows.
  QToolButton* BlobButton() const { return blobButton_; }

 signals:
  // The "..." button of a blob cell was clicked (grid column and row).
  void BlobViewRequested(int gridColumn, int gridRow);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void TitleClicked(int section);
  void SectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
  void ShowBlobPanel(const QModelIndex& current);

  TableDocument& document_;
  QPointer<QToolButton> blobButton_;
  QPersistentModelIndex blobCell_;
};

}  // namespace tessaly::gui
