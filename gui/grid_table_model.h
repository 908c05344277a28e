// A Qt table model over one of the window's plain grids (General Information, Table
// Structure, Data Grid, record details). Every cell is asked of the grid when a view
// paints it; nothing is copied. Grid row 0 gives the horizontal header and grid column 0
// the vertical one, so model row r / column c is grid row r + 1 / column c + 1. Grids
// whose column 0 holds labels (General Information, record details) can show it as the
// first column instead, under its own title.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <functional>

#include "model/grid_model.h"

namespace tessaly {
class DataGridModel;
}

namespace tessaly::gui {

class GridTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Pictures for cells, by grid column and row (the Table Structure's type images).
  using Decoration = std::function<QVariant(int gridColumn, int gridRow)>;
  // Shown text of a title or label (translations); the grid's own text when absent.
  using TitleText = std::function<QString(const QString&)>;

  // The grid must outlive the model (the window's table document owns it).
  enum class LabelColumn { Header, Cells };

  explicit GridTableModel(GridModel& grid, QObject* parent = nullptr, LabelColumn labels = LabelColumn::Header);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  GridModel& Grid() const { return grid_; }
  // The grid column shown in a model column, and back.
  int GridColumn(int modelColumn) const { return modelColumn + columnOffset_; }
  int ModelColumn(int gridColumn) const { return gridColumn - columnOffset_; }
  // The grid column 0 is a column of cells, not the vertical header.
  bool LabelsAsCells() const { return columnOffset_ == 0; }
  // The grid's cell as displayed (first line only), decoded from ANSI.
  QString DisplayText(int gridColumn, int gridRow) const;

  void SetDecoration(Decoration decoration) { decoration_ = std::move(decoration); }
  void SetTitleText(TitleText titleText) { titleText_ = std::move(titleText); }
  // Colours of odd and even rows; invalid colours leave the view's own.
  void SetRowColors(QColor odd, QColor even);
  // The current cell (model row and column): its column title and row title are drawn
  // light blue. -1 for none.
  void SetCurrentCell(int row, int column);
  // The font of the cells (titles are drawn bold in it).
  void SetFont(const QFont& font);

  // While suspended the model shows no cells: the grid is being refilled by a load that
  // lets the event loop run. Reset() shows the new content.
  void Suspend();
  // Tells the views that the grid changed completely (call after every load).
  void Reset();
  // Tells the views that every text may have changed (sorting, moved columns, code page);
  // rows and columns stay, and so do the views' column widths.
  void Refresh();

 private:
  const DataGridModel* DataGrid() const;
  QVariant CheckState(int gridColumn, int gridRow) const;
  bool IsMarkedRow(int gridRow) const;
  QString TitleOf(int gridColumn, int gridRow) const;

  GridModel& grid_;
  int columnOffset_;
  bool suspended_ = false;
  Decoration decoration_;
  TitleText titleText_;
  int currentRow_ = -1;
  int currentColumn_ = -1;
  QColor oddRows_;
  QColor evenRows_;
  QFont font_;
};

}  // namespace tessaly::gui
