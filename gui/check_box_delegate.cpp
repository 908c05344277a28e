/*
 * Paints check-state cells that have no text as a lone check box centred in the cell. It draws the
 * background and the indicator separately through the widget's style. Other cells go to the base
 * delegate, and clicks are never taken as edits.
 */
#include "gui/check_box_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace tessaly::gui {

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QVariant state = index.data(Qt::CheckStateRole);
  // Cells with no check state, or with text beside it, are drawn normally.
  if (!state.isValid() || !index.data(Qt::DisplayRole).toString().isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Background and selection as for any cell, then the box alone in the middle.
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // Without the indicator flag and the text, the base drawing paints only the background and
  // selection.
  background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  background.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

  QStyleOptionViewItem box = option;
  box.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
  // The indicator keeps the style's size but is centred in the cell rather than placed at its
  // left.
  box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
  // Old state flags are cleared so only the cell's own check state shows.
  box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
  switch (static_cast<Qt::CheckState>(state.toInt())) {
    case Qt::Checked: box.state |= QStyle::State_On; break;
    case Qt::Unchecked: box.state |= QStyle::State_Off; break;
    case Qt::PartiallyChecked: box.state |= QStyle::State_NoChange; break;
  }
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool CheckBoxDelegate::editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) {
  return false;
}

}  // namespace tessaly::gui
