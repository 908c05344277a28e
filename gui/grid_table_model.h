// A Qt table model over one of the window's plain grids (General Information, Table
// Structure or Data Grid). Every cell is asked of the grid when a view paints it; nothing
// is copied. Grid row 0 gives the horizontal header and grid column 0 the vertical one,
// so model row r / column c is grid row r + 1 / column c + 1.
#pragma once

#include <QAbstractTableModel>

#include "model/grid_model.h"

namespace tessaly {
class DataGridModel;
}

namespace tessaly::gui {

class GridTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The grid must outlive the model (the window's table document owns it).
  explicit GridTableModel(GridModel& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  GridModel& Grid() const { return grid_; }
  // The grid's cell as displayed (first line only), decoded from ANSI.
  QString DisplayText(int gridColumn, int gridRow) const;

  // While suspended the model shows no cells: the grid is being refilled by a load that
  // lets the event loop run. Reset() shows the new content.
  void Suspend();
  // Tells the views that the grid changed completely (call after every load).
  void Reset();

 private:
  const DataGridModel* DataGrid() const;
  QVariant CheckState(int gridColumn, int gridRow) const;
  bool IsMarkedRow(int gridRow) const;

  GridModel& grid_;
  bool suspended_ = false;
};

}  // namespace tessaly::gui
