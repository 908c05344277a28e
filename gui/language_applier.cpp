/*
 * Applies the translation lines of a LanguageFile to one window. Each line's path is resolved from
 * the window through child object names to a component, and its property is set by the optional
 * hook, by the Caption or Hint mapping, or through Qt's meta-property system. Lines whose path or
 * property cannot be resolved or set are skipped, and the number of properties set is returned.
 */
#include "gui/language_applier.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QTabWidget>

namespace tessaly::gui {

namespace {

QObject* FindComponent(QWidget& window, const std::vector<std::string>& path) {
  // The first segment must equal the window's object name, so lines for other windows resolve to
  // nullptr. A path must hold at least one segment, since front() is read unchecked.
  if (window.objectName() != QString::fromStdString(path.front())) return nullptr;
  QObject* component = &window;
  for (std::size_t segment = 1; segment < path.size() && component != nullptr; ++segment)
    component = component->findChild<QObject*>(QString::fromStdString(path[segment]));
  return component;
}

// A page of a tab widget: the tab's text is its caption.
bool SetTabCaption(QWidget* page, const QString& value) {
  // Walks up to the nearest QTabWidget ancestor, because a page's direct parent is the tab
  // widget's inner stacked widget. A page that the tab widget does not list is not captioned.
  for (QWidget* parent = page->parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(parent)) {
      const int index = tabs->indexOf(page);
      if (index < 0) return false;
      tabs->setTabText(index, value);
      return true;
    }
  }
  return false;
}

bool SetCaption(QObject* component, const QString& value) {
  // QMenu and QAbstractButton are tried before the QWidget fallback. The fallback sets a window's
  // title, or else the tab text of a tab page, and fails for any other widget.
  if (auto* menu = qobject_cast<QMenu*>(component)) {
    menu->setTitle(value);
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    action->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(component)) {
    button->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(component)) {
    label->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(component)) {
    group->setTitle(value);
  } else if (auto* widget = qobject_cast<QWidget*>(component)) {
    if (widget->isWindow()) {
      widget->setWindowTitle(value);
    } else if (!SetTabCaption(widget, value)) {
      return false;
    }
  } else {
    return false;
  }
  return true;
}

bool SetHint(QObject* component, const QString& value) {
  // Both the tool tip and the status tip get the same text.
  if (auto* action = qobject_cast<QAction*>(component)) {
    action->setToolTip(value);
    action->setStatusTip(value);
    return true;
  }
  if (auto* widget = qobject_cast<QWidget*>(component)) {
    widget->setToolTip(value);
    widget->setStatusTip(value);
    return true;
  }
  return false;
}

// Any other property by its Qt name ("text", "placeholderText"...), first letter in
// either case; integers as integers.
bool SetNamedProperty(QObject* component, const QString& property, const QString& value) {
  const QMetaObject* meta = component->metaObject();
  for (int index = 0; index < meta->propertyCount(); ++index) {
    const QMetaProperty candidate = meta->property(index);
    // Compared case-insensitively, so "PlaceholderText" matches "placeholderText". The first
    // property with the name decides: a read-only one fails without trying others.
    if (QString::fromLatin1(candidate.name()).compare(property, Qt::CaseInsensitive) != 0) continue;
    if (!candidate.isWritable()) return false;
    if (candidate.metaType().id() == QMetaType::Int) {
      bool number = false;
      // "12 " becomes 12; text that is not a number fails and leaves the property unchanged.
      const int integer = value.trimmed().toInt(&number);
      return number && candidate.write(component, integer);
    }
    // Properties of any other type get the QString, left to QMetaProperty::write to convert.
    return candidate.write(component, value);
  }
  return false;
}

}  // namespace

int TranslateWindow(QWidget& window, const LanguageFile& file, const TranslateHook& hook) {
  int set = 0;
  for (const LanguageTranslation& line : file.translations) {
    QObject* component = FindComponent(window, line.path);
    if (component == nullptr) continue;
    const QString property = QString::fromStdString(line.property);
    QString value = QString::fromStdString(line.value);
    // The hook gets the value by reference and may edit it before the built-in mapping; returning
    // true counts the line as set and skips the mapping.
    if (hook && hook(component, property, value)) {
      ++set;
      continue;
    }
    bool done = false;
    // "Caption" and "Hint" are matched in any letter case.
    if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0) {
      done = SetCaption(component, value);
    } else if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0) {
      done = SetHint(component, value);
    } else {
      done = SetNamedProperty(component, property, value);
    }
    if (done) ++set;
  }
  return set;
}

}  // namespace tessaly::gui
