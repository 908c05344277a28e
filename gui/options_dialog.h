// The Options dialog ("Preferencies"): its pages edit the settings record; OK stores
// every enabled control, Cancel changes nothing.
#pragma once

#include <QDialog>
#include <QFont>

#include "model/settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace tessaly::gui {

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kPasswordRows = 50;

  OptionsDialog(const Settings& settings, QWidget* parent = nullptr);

  // Writes the dialog's values into the record and marks it changed.
  void Store(Settings& settings) const;
  // The sample text's font ("Customize..." changes it).
  void SetSampleFont(const QFont& font);

 private:
  QWidget* CreateGeneralPage(const Settings& settings);
  QWidget* CreateGridPage(const Settings& settings);
  QWidget* CreateFieldsPage(const Settings& settings);
  QWidget* CreateExportPage(const Settings& settings);
  QWidget* CreatePasswordsPage(const Settings& settings);
  void ChooseDefaultDir();
  void ChooseFont();

  QCheckBox* lastOpened_ = nullptr;
  QCheckBox* beepAfter_ = nullptr;
  QCheckBox* disableDialog_ = nullptr;
  QCheckBox* saveFormPosition_ = nullptr;
  QCheckBox* saveExportDir_ = nullptr;
  QCheckBox* saveLastTab_ = nullptr;
  QLineEdit* defaultDir_ = nullptr;
  QCheckBox* customFont_ = nullptr;
  QLabel* sample_ = nullptr;
  QComboBox* colorStyle_ = nullptr;
  QButtonGroup* nameCase_ = nullptr;
  QCheckBox* convertSysChars_ = nullptr;
  QComboBox* sysCharsTo_ = nullptr;
  QCheckBox* convertCrLf_ = nullptr;
  QComboBox* crLfTo_ = nullptr;
  QButtonGroup* trimValues_ = nullptr;
  QComboBox* delimiter_ = nullptr;
  QComboBox* qualifier_ = nullptr;
  QComboBox* sqlFormat_ = nullptr;
  QComboBox* pictureFormat_ = nullptr;
  QCheckBox* breakOnException_ = nullptr;
  QCheckBox* addSchema_ = nullptr;
  QLineEdit* schema_ = nullptr;
  QCheckBox* savePasswords_ = nullptr;
  QTableWidget* passwords_ = nullptr;
};

}  // namespace tessaly::gui
