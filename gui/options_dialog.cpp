/*
 * Builds the Options dialog from a settings record and writes its controls back into one. The
 * constructor has each Create...Page helper build one tab; each helper reads its starting values
 * from the settings and keeps its controls in member fields, which Store later reads, so Store
 * needs a fully built dialog. Most widgets get an object name in the style of the language files.
 * Check boxes that govern other controls enable them through Enables, and Store skips several
 * dependent values while their box is off, so the earlier setting survives. OK and Cancel only
 * close the dialog, and the caller decides whether Store runs.
 */
#include "gui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "config/option_choices.h"
#include "gui/ansi_text.h"
#include "gui/grid_colors.h"
#include "gui/grid_font.h"

namespace tessaly::gui {

namespace {

// The parent takes ownership of the box, so no caller deletes it.
QCheckBox* CheckBox(const QString& text, const char* objectName, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->setChecked(checked);
  return box;
}

// An editable box also accepts a value typed by the user that is not in the list, which SelectText
// and ComboText both depend on.
QComboBox* ComboBox(const char* objectName, const QStringList& items, QWidget* parent, bool editable = false) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->addItems(items);
  box->setEditable(editable);
  return box;
}

// A titled group of radio buttons whose ids are their positions.
QGroupBox* RadioGroup(const QString& title, const char* objectName, const QStringList& items, int checked,
                      QButtonGroup*& group, QWidget* parent) {
  // The button group is a child of the group box and is handed back through `group`. Because ids
  // equal positions, checkedId maps straight to a settings index. If `checked` is out of range,
  // button() returns null and no button starts checked.
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QString::fromLatin1(objectName));
  auto* layout = new QVBoxLayout(box);
  group = new QButtonGroup(box);
  for (int index = 0; index < items.size(); ++index) {
    auto* button = new QRadioButton(items[index], box);
    // Each button is named after the group plus its position, e.g. "rgTrimValues" with index 2
    // gives "rgTrimValues2".
    button->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(objectName)).arg(index));
    group->addButton(button, index);
    layout->addWidget(button);
  }
  if (QAbstractButton* button = group->button(checked)) button->setChecked(true);
  return box;
}

// The check box enables the controls that belong to it.
void Enables(QCheckBox* box, std::initializer_list<QWidget*> controls) {
  // Sets the starting state once and then follows every toggle, so the controls match the box both
  // before and after the user clicks it.
  for (QWidget* control : controls) {
    control->setEnabled(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
  }
}

// A label named for language files, for a row of a form.
QLabel* FormLabel(const QString& text, const char* objectName, QWidget* buddy) {
  // The label is parented to the buddy's parent, so the buddy must already belong to the page for
  // the label to be owned with it.
  auto* label = new QLabel(text, buddy->parentWidget());
  label->setObjectName(QString::fromLatin1(objectName));
  label->setBuddy(buddy);
  return label;
}

QString Choice(const std::string& text) { return QString::fromStdString(text); }

// The text is matched against the list entries. A match selects that entry; otherwise an editable
// box shows the text in its edit field, and a non-editable box keeps its current item. For
// example, a stored delimiter shown as "{tab}" selects the fifth entry.
void SelectText(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  if (index >= 0) {
    box->setCurrentIndex(index);
  } else if (box->isEditable()) {
    box->setEditText(text);
  }
}

// currentText includes text the user typed into an editable box, not just list entries.
std::string ComboText(const QComboBox* box) { return box->currentText().toStdString(); }

}  // namespace

// The tabs appear in the order they are added here, and every page must be built before Store is
// called.
OptionsDialog::OptionsDialog(const Settings& settings, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(tr("Preferencies"));
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("pcOptions"));
  pages->addTab(CreateGeneralPage(settings), tr("General"));
  pages->addTab(CreateGridPage(settings), tr("Grid Layout"));
  pages->addTab(CreateFieldsPage(settings), tr("Table Fields"));
  pages->addTab(CreateExportPage(settings), tr("Export"));
  pages->addTab(CreatePasswordsPage(settings), tr("Stored passwords"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
}

QWidget* OptionsDialog::CreateGeneralPage(const Settings& settings) {
  // The page has no parent yet; addTab in the constructor reparents it to the tab widget.
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsGeneral"));
  auto* layout = new QVBoxLayout(page);
  lastOpened_ = CheckBox(tr("Automatically open last file on starting"), "chkLastOpened", settings.lastOpened, page);
  beepAfter_ = CheckBox(tr("Beep after completed operation"), "chkBeepAfter", settings.beepAfter, page);
  disableDialog_ = CheckBox(tr("Disable message dialog after save/export"), "chkDisableDialog",
                            settings.disableDialogAfterSave, page);
  saveFormPosition_ =
      CheckBox(tr("Save main form size and position"), "chkSaveFormPosition", settings.saveFormPosition, page);
  saveExportDir_ = CheckBox(tr("Save last directory for export/save"), "chkSaveExportDirectory",
                            settings.saveLastExportDirectory, page);
  saveLastTab_ = CheckBox(tr("Save last opened tab"), "chkSaveLastTab", settings.saveLastOpenedTab, page);
  // The boxes are stacked in this order, above the default-directory row.
  for (QWidget* box : {lastOpened_, beepAfter_, disableDialog_, saveFormPosition_, saveExportDir_, saveLastTab_})
    layout->addWidget(box);
  auto* dirLabel = new QLabel(tr("Default directory:"), page);
  dirLabel->setObjectName(QStringLiteral("lblDefaultDir"));
  layout->addWidget(dirLabel);
  auto* dirRow = new QHBoxLayout;
  defaultDir_ = new QLineEdit(QString::fromStdString(settings.defaultDir), page);
  defaultDir_->setObjectName(QStringLiteral("edDefaultDir"));
  dirLabel->setBuddy(defaultDir_);
  auto* browse = new QPushButton(QStringLiteral("..."), page);
  browse->setObjectName(QStringLiteral("btnDefaultDir"));
  // The "..." button opens a folder picker that starts from the current text of the field.
  connect(browse, &QPushButton::clicked, this, &OptionsDialog::ChooseDefaultDir);
  dirRow->addWidget(defaultDir_, 1);
  dirRow->addWidget(browse);
  layout->addLayout(dirRow);
  layout->addStretch();
  return page;
}

QWidget* OptionsDialog::CreateGridPage(const Settings& settings) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsGridLayout"));
  auto* layout = new QVBoxLayout(page);
  customFont_ = CheckBox(tr("use custom font for grid "), "chkCustomFont", settings.useCustomFont, page);
  auto* customize = new QPushButton(tr("Customize..."), page);
  customize->setObjectName(QStringLiteral("btnCustomize"));
  connect(customize, &QPushButton::clicked, this, &OptionsDialog::ChooseFont);
  // "Customize..." is usable only while the custom-font box is checked.
  Enables(customFont_, {customize});
  sample_ = new QLabel(tr("Sample Text"), page);
  sample_->setObjectName(QStringLiteral("pnlSample"));
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setFrameShape(QFrame::StyledPanel);
  sample_->setMinimumHeight(48);
  // The sample shows the stored grid font even while the custom font is off, but Store copies it
  // back only when the box is checked.
  sample_->setFont(ToQFont(settings.gridFont));
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(customFont_, 1);
  fontRow->addWidget(customize);
  layout->addLayout(fontRow);
  layout->addWidget(sample_);
  auto* styleLabel = new QLabel(tr("Color style (two color mode):"), page);
  styleLabel->setObjectName(QStringLiteral("lblColorStyle"));
  colorStyle_ = ComboBox("cbColorStyle", ColorStyleNames(), page);
  // Clamping keeps a corrupt stored style inside the list. A negative value selects the first
  // style and a value past the end selects the last one.
  colorStyle_->setCurrentIndex(std::clamp(settings.gridColorStyle, 0, kColorStyleCount - 1));
  styleLabel->setBuddy(colorStyle_);
  layout->addWidget(styleLabel);
  layout->addWidget(colorStyle_);
  layout->addStretch();
  return page;
}

QWidget* OptionsDialog::CreateFieldsPage(const Settings& settings) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsTableFields"));
  auto* layout = new QVBoxLayout(page);
  // The four buttons get ids 0 to 3, and Store writes the checked id back into fieldNameCase.
  layout->addWidget(RadioGroup(
      tr(" Convert the field names "), "rgFieldNameCase",
      {tr("by default (original field names)"), tr("to upper case"), tr("to lower case"), tr("to proper case")},
      settings.fieldNameCase, nameCase_, page));
  auto* grid = new QFormLayout;
  convertSysChars_ =
      CheckBox(tr("convert all non-alfa char to"), "chkConvertSysChars", settings.toConvertSysChars, page);
  sysCharsTo_ = ComboBox("cbSysCharsTo", {QStringLiteral("_"), QStringLiteral("-")}, page, true);
  // The stored character is converted to its display form by ChoiceOfCharacter. Store converts it
  // back with CharacterOfChoice.
  SelectText(sysCharsTo_, Choice(ChoiceOfCharacter(settings.convertSysCharsTo)));
  Enables(convertSysChars_, {sysCharsTo_});
  grid->addRow(convertSysChars_, sysCharsTo_);
  convertCrLf_ = CheckBox(tr("convert CR/LF (new line chars) to"), "chkConvertCRLF", settings.toConvertCRLF, page);
  // Editable, so a replacement that is not among the five listed can be typed in.
  crLfTo_ = ComboBox("cbCRLFTo",
                     {QStringLiteral("<cr/lf>"), QStringLiteral("<cr>"), QStringLiteral("<lf>"), QStringLiteral(" "),
                      QStringLiteral("\\n")},
                     page, true);
  SelectText(crLfTo_, Choice(ChoiceOfLineBreak(settings.convertCRLFTo)));
  Enables(convertCrLf_, {crLfTo_});
  grid->addRow(convertCrLf_, crLfTo_);
  layout->addLayout(grid);
  // Ids 0 to 3 follow the order of these options and are stored as settings.trimValues.
  layout->addWidget(
      RadioGroup(tr(" Trim values "), "rgTrimValues",
                 {tr("do not change values"), tr("remove the spaces in begin of text"),
                  tr("remove the spaces in end of text"), tr("remove the spaces in begin and end for text")},
                 settings.trimValues, trimValues_, page));
  layout->addStretch();
  return page;
}

QWidget* OptionsDialog::CreateExportPage(const Settings& settings) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsExport"));
  auto* form = new QFormLayout(page);
  delimiter_ = ComboBox(
      "cbDelimiter",
      {QStringLiteral(" "), QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|"), QStringLiteral("{tab}")},
      page, true);
  // The same helpers as for the system-character replacement turn the stored delimiter into
  // display text and back.
  SelectText(delimiter_, Choice(ChoiceOfCharacter(settings.csvDelimiter)));
  form->addRow(FormLabel(tr("CSV field delimiter:"), "lblDelimiter", delimiter_), delimiter_);
  qualifier_ = ComboBox("cbSeparator", {QStringLiteral(" "), QStringLiteral("'"), QStringLiteral("\"")}, page, true);
  SelectText(qualifier_, Choice(ChoiceOfCharacter(settings.csvSeparator)));
  form->addRow(FormLabel(tr("CSV separator/text qualifier:"), "lblSeparator", qualifier_), qualifier_);
  sqlFormat_ = ComboBox("cbSQLFormat",
                        {tr("standard SQL-92"), tr("Oracle"), tr("MS SQL"), tr("PostgreSQL"), tr("My SQL"),
                         tr("Interbase/Firebird"), tr("DB2"), tr("MS Access")},
                        page);
  // The index is cast to and from SqlDialect, so the item order must follow that enum's order.
  sqlFormat_->setCurrentIndex(static_cast<int>(settings.sqlFormat));
  form->addRow(FormLabel(tr("Destination SQL database:"), "lblSQLFormat", sqlFormat_), sqlFormat_);
  pictureFormat_ = ComboBox("cbPictureFormat", {tr("keep original"), tr("to JPEG")}, page);
  // Only two picture choices exist, so any stored value outside 0 to 1 is pulled to the nearest
  // one.
  pictureFormat_->setCurrentIndex(std::clamp(settings.pictureFormat, 0, 1));
  form->addRow(FormLabel(tr("Convert pictures to format :"), "lblPictureFormat", pictureFormat_), pictureFormat_);
  // Shown only: the header changes through the settings file and the command line.
  auto* addHeader = CheckBox(tr("Include export header"), "chkAddHeader", settings.addHeaderToExport, page);
  auto* header = new QLineEdit(QString::fromStdString(settings.headerToExport), page);
  header->setObjectName(QStringLiteral("edHeader"));
  // Neither control is kept in a member, so Store never reads them and the header settings stay as
  // loaded.
  addHeader->setEnabled(false);
  header->setEnabled(false);
  form->addRow(addHeader, header);
  breakOnException_ =
      CheckBox(tr("break export on exception"), "chkBreakOnException", settings.breakExportOnException, page);
  // A single-widget row spans both form columns.
  form->addRow(breakOnException_);
  addSchema_ = CheckBox(tr("include schema in sql export"), "chkAddSchema", settings.addDBSchemaToSQLExport, page);
  schema_ = new QLineEdit(QString::fromStdString(settings.dbSchemaToSQLExport), page);
  schema_->setObjectName(QStringLiteral("edSchema"));
  Enables(addSchema_, {schema_});
  form->addRow(addSchema_, schema_);
  return page;
}

QWidget* OptionsDialog::CreatePasswordsPage(const Settings& settings) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsPasswords"));
  auto* layout = new QVBoxLayout(page);
  savePasswords_ =
      CheckBox(tr("Save/Restore the stored password list"), "chkSavePasswords", settings.savePasswords, page);
  // There are kPasswordRows rows and one stretched column.
  passwords_ = new QTableWidget(kPasswordRows, 1, page);
  passwords_->setObjectName(QStringLiteral("sgPasswords"));
  passwords_->setHorizontalHeaderLabels({tr("Password")});
  passwords_->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < kPasswordRows; ++row) {
    const std::size_t index = static_cast<std::size_t>(row);
    // Rows past the stored list start empty. Stored passwords beyond the last row are not shown,
    // and Store rebuilds the list from the rows alone.
    const QString text = index < settings.passwords.size() ? AnsiToQString(settings.passwords[index]) : "";
    passwords_->setItem(row, 0, new QTableWidgetItem(text));
  }
  Enables(savePasswords_, {passwords_});
  layout->addWidget(savePasswords_);
  layout->addWidget(passwords_);
  return page;
}

void OptionsDialog::ChooseDefaultDir() {
  // The dialog opens at the current field text. An empty result means the user cancelled, so the
  // field keeps its text.
  const QString folder = QFileDialog::getExistingDirectory(this, tr("Select default directory"), defaultDir_->text());
  if (!folder.isEmpty()) defaultDir_->setText(folder);
}

void OptionsDialog::ChooseFont() {
  bool ok = false;
  // The dialog starts from the sample's current font, and `ok` stays false when it is cancelled.
  const QFont font = QFontDialog::getFont(&ok, sample_->font(), this);
  if (ok) SetSampleFont(font);
}

// Only the preview changes here; the settings receive the font in Store, and only while the
// custom-font box is on.
void OptionsDialog::SetSampleFont(const QFont& font) { sample_->setFont(font); }

// Copies every control into the record. Values whose enabling box is off are skipped and keep
// their old setting: the grid font, both replacements and the schema. Passwords are the exception,
// because the list is cleared first.
void OptionsDialog::Store(Settings& settings) const {
  settings.lastOpened = lastOpened_->isChecked();
  settings.beepAfter = beepAfter_->isChecked();
  settings.disableDialogAfterSave = disableDialog_->isChecked();
  settings.saveFormPosition = saveFormPosition_->isChecked();
  settings.saveLastExportDirectory = saveExportDir_->isChecked();
  settings.saveLastOpenedTab = saveLastTab_->isChecked();
  settings.defaultDir = defaultDir_->text().toStdString();
  settings.useCustomFont = customFont_->isChecked();
  if (settings.useCustomFont) settings.gridFont = FromQFont(sample_->font());
  settings.gridColorStyle = colorStyle_->currentIndex();
  // checkedId returns -1 when no button is checked, and this maps it to the first option.
  settings.fieldNameCase = std::max(nameCase_->checkedId(), 0);
  settings.toConvertSysChars = convertSysChars_->isChecked();
  if (settings.toConvertSysChars) settings.convertSysCharsTo = CharacterOfChoice(ComboText(sysCharsTo_));
  settings.toConvertCRLF = convertCrLf_->isChecked();
  if (settings.toConvertCRLF) settings.convertCRLFTo = LineBreakOfChoice(ComboText(crLfTo_));
  settings.trimValues = std::max(trimValues_->checkedId(), 0);
  settings.csvDelimiter = CharacterOfChoice(ComboText(delimiter_));
  settings.csvSeparator = CharacterOfChoice(ComboText(qualifier_));
  // currentIndex is -1 only for an empty combo box; clamping keeps the cast to a valid first
  // dialect.
  settings.sqlFormat = static_cast<SqlDialect>(std::max(sqlFormat_->currentIndex(), 0));
  settings.pictureFormat = pictureFormat_->currentIndex();
  settings.breakExportOnException = breakOnException_->isChecked();
  settings.addDBSchemaToSQLExport = addSchema_->isChecked();
  if (settings.addDBSchemaToSQLExport) settings.dbSchemaToSQLExport = schema_->text().toStdString();
  settings.savePasswords = savePasswords_->isChecked();
  // Only non-empty rows are kept, in row order, so gaps close up. Filled rows 1 and 4 give a list
  // of two. With saving off, the list ends empty.
  settings.passwords.clear();
  if (settings.savePasswords) {
    for (int row = 0; row < kPasswordRows; ++row) {
      const QTableWidgetItem* item = passwords_->item(row, 0);
      if (item != nullptr && !item->text().isEmpty()) settings.passwords.push_back(QStringToAnsi(item->text()));
    }
  }
  // The record is marked changed even when no value differs from before.
  settings.changed = true;
}

}  // namespace tessaly::gui
