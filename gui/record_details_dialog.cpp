/*
 * Shows one record of a data grid as a two-column table of field titles and values. The
 * constructor builds a RecordDetailsGrid from the records and the row, wraps it in a
 * GridTableModel and shows that through a GridPage with a stretched header. The dialog owns the
 * grid through a unique_ptr, while the model and the page are Qt children that its destructor
 * deletes explicitly.
 */
#include "gui/record_details_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QVBoxLayout>

#include "gui/grid_page.h"
#include "gui/grid_table_model.h"

namespace tessaly::gui {

RecordDetailsDialog::RecordDetailsDialog(const DataGridModel& records, int row, const QFont& font, QWidget* parent)
    : QDialog(parent), grid_(std::make_unique<RecordDetailsGrid>(records, row)) {
  setObjectName(QStringLiteral("frmRecordDetails"));
  setWindowTitle(tr("Record Inspector"));
  // The model reads *grid_, which the initializer list has already built.
  model_ = new GridTableModel(*grid_, this, GridTableModel::LabelColumn::Cells);
  page_ = new GridPage(*model_, this);
  page_->setObjectName(QStringLiteral("sgRecord"));
  page_->SetGridFont(font);
  page_->verticalHeader()->hide();
  // The field titles and the values share the width.
  page_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page_);
  layout->addWidget(buttons);
  resize(480, 420);
}

// The view and the model go before the grid they read.
RecordDetailsDialog::~RecordDetailsDialog() {
  // Left to Qt, the children would be deleted by the QDialog base destructor, which runs only
  // after grid_ is destroyed. Deleting a child also detaches it, so Qt does not delete it again.
  delete page_;
  delete model_;
}

}  // namespace tessaly::gui
