// One page of the main window's tab control: a read-only table view over a grid model.
// GridPage serves General Information and Table Structure; DataGridPage the Data Grid,
// whose column widths follow the fields of the open table.
#pragma once

#include <QTableView>

#include "gui/grid_table_model.h"

namespace tessaly {
class DataGridModel;
}

namespace tessaly::gui {

class GridPage : public QTableView {
  Q_OBJECT

 public:
  GridPage(GridTableModel& model, QWidget* parent = nullptr);

  GridTableModel& Model() const { return model_; }
  // Column widths from the grid; column 0 sets the width of the row titles.
  virtual void ApplyColumnWidths();

 private:
  GridTableModel& model_;
};

class DataGridPage : public GridPage {
  Q_OBJECT

 public:
  DataGridPage(GridTableModel& model, DataGridModel& grid, QWidget* parent = nullptr);

  // Sizes the columns for the open table from the width of "w" in the grid's font.
  void ApplyColumnWidths() override;

 private:
  DataGridModel& grid_;
};

}  // namespace tessaly::gui
