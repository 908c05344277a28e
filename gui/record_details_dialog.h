// "Record Inspector": the current record of the data grid on its side, one row per field.
#pragma once

#include <QDialog>
#include <memory>

#include "model/record_details.h"

namespace tessaly::gui {

class GridPage;
class GridTableModel;

class RecordDetailsDialog : public QDialog {
  Q_OBJECT

 public:
  // `row` is the data grid's row (1 = the first record); the grid must outlive the dialog.
  RecordDetailsDialog(const DataGridModel& records, int row, const QFont& font, QWidget* parent = nullptr);
  ~RecordDetailsDialog() override;

  GridTableModel& Model() const { return *model_; }

 private:
  std::unique_ptr<RecordDetailsGrid> grid_;
  GridTableModel* model_ = nullptr;
  GridPage* page_ = nullptr;
};

}  // namespace tessaly::gui
