// Draws cells that carry a check state and no text as a check box centred in the cell
// (Boolean fields, the "Required" column); other cells are drawn as usual.
#pragma once

#include <QStyledItemDelegate>

namespace tessaly::gui {

class CheckBoxDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // Read-only grids: a click never toggles a check box.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace tessaly::gui
