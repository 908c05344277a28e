// Section and key names of the settings file, in one place for reading and writing.
#pragma once

namespace tessaly {

namespace sections {
// Also holds the window position keys, read only in the second start-up phase and only while
// SaveFormPosition is on.
inline constexpr const char* kOptions = "Options";
inline constexpr const char* kExport = "Export";
inline constexpr const char* kFields = "Fields";
// When the preferences are stored, this section is erased whole and rewritten, so it holds nothing
// but SavePasswords and the scrambled list.
inline constexpr const char* kPasswords = "Passwords";
// Recent and Filters are written with a Count of at most five, FavoriteFiles with its full length.
inline constexpr const char* kRecent = "Recent";
inline constexpr const char* kFavoriteFiles = "FavoriteFiles";
inline constexpr const char* kFilters = "Filters";
// Written on every store, even while the changed flag is clear.
inline constexpr const char* kExported = "Exported";
}  // namespace sections

namespace keys {
// [Options]
inline constexpr const char* kLastOpened = "LastOpened";
inline constexpr const char* kBeepAfter = "BeepAfter";
inline constexpr const char* kDisableDialogAfterSave = "DisableDialogAfterSave";
inline constexpr const char* kSaveFormPosition = "SaveFormPosition";
// Read only as 0 to 2; any other value keeps the current state.
inline constexpr const char* kFormState = "FormState";
inline constexpr const char* kFormLeft = "FormLeft";
inline constexpr const char* kFormTop = "FormTop";
inline constexpr const char* kFormWidth = "FormWidth";
inline constexpr const char* kFormHeight = "FormHeight";
inline constexpr const char* kBand0Width = "Band0Width";
inline constexpr const char* kBand1Width = "Band1Width";
inline constexpr const char* kSaveLastOpenedTab = "SaveLastOpenedTab";
// Read and written only while SaveLastOpenedTab is on.
inline constexpr const char* kLastOpenedTab = "LastOpenedTab";
inline constexpr const char* kShowFileExplorer = "ShowFileExplorer";
inline constexpr const char* kSaveLastExportDirectory = "SaveLastExportDirectory";
// Read and written only while SaveLastExportDirectory is on.
inline constexpr const char* kLastExportDirectory = "LastExportDirectory";
inline constexpr const char* kLangFile = "LangFile";
inline constexpr const char* kUpdateURL = "UpdateURL";
inline constexpr const char* kDefaultDir = "DefaultDir";
inline constexpr const char* kMaxBlobSize = "MaxBlobSize";
inline constexpr const char* kUseCustomFont = "UseCustomFont";
// Stored as "name,charset,color,size,style".
inline constexpr const char* kGridFont = "GridFont";
// Accepted only from 0 to 11.
inline constexpr const char* kGridColorStyle = "GridColorStyle";
// [Export]
inline constexpr const char* kCSVDelimiter = "CSVDelimiter";
inline constexpr const char* kCSVSeparator = "CSVSeparator";
inline constexpr const char* kToConvertCRLF = "ToConvertCRLF";
// Stored as hexadecimal bytes, CR LF as "0D0A"; an odd length or a non-digit keeps the current
// value.
inline constexpr const char* kConvertCRLFTo = "ConvertCRLFTo";
// Read only from the first dialect up to SqlDialect::MsAccess.
inline constexpr const char* kSQLFormat = "SQLFormat";
inline constexpr const char* kPictureFormat = "PictureFormat";
inline constexpr const char* kAddHeaderToExport = "AddHeaderToExport";
inline constexpr const char* kHeaderToExport = "HeaderToExport";
inline constexpr const char* kBreakExportOnException = "BreakExportOnException";
inline constexpr const char* kAddDBSchemaToSQLExport = "AddDBSchemaToSQLExport";
inline constexpr const char* kDBSchemaToSQLExport = "DBSchemaToSQLExport";
inline constexpr const char* kActionAfterExport = "ActionAfterExport";
// [Fields]
inline constexpr const char* kFieldNameCase = "FieldNameCase";
inline constexpr const char* kToConvertSysChars = "ToConvertSysChars";
inline constexpr const char* kConvertSysCharsTo = "ConvertSysCharsTo";
inline constexpr const char* kTrimValues = "TrimValues";
// [Passwords]
inline constexpr const char* kSavePasswords = "SavePasswords";
// List sections: [Recent], [FavoriteFiles], [Filters] and the stored passwords
inline constexpr const char* kCount = "Count";
// Numbered from 1 as "Item1", "Item2" and so on.
inline constexpr const char* kItem = "Item";
// [Exported]
inline constexpr const char* kLastExportedFileFormat = "LastExportedFileFormat";
inline constexpr const char* kLastExportedFile = "LastExportedFile";
}  // namespace keys

}  // namespace tessaly
