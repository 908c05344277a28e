// The fixed parts of the XLSX package, compiled into the program, and the small generated
// ones (properties, workbook, styles).
#pragma once

#include <string>

namespace tessaly::xlsx_parts {

extern const char* const kContentTypes;       // [Content_Types].xml
extern const char* const kRootRelations;      // _rels/.rels
extern const char* const kWorkbookRelations;  // xl/_rels/workbook.xml.rels
extern const char* const kStyles;             // xl/styles.xml

// xl/theme/theme1.xml with `font` as the minor (body) Latin font.
std::string Theme(const std::string& font);
// xl/workbook.xml with one worksheet of that name (UTF-8, already escaped).
std::string Workbook(const std::string& sheetName);
// docProps/app.xml naming the worksheet.
std::string AppProperties(const std::string& sheetName);
// docProps/core.xml: creator and last editor, created and modified at `now` (W3CDTF).
std::string CoreProperties(const std::string& creator, const std::string& now);

// Cell style indexes of kStyles.
inline constexpr int kStyleDate = 1;
inline constexpr int kStyleDateTime = 5;
inline constexpr int kStyleTime = 6;
inline constexpr int kStyleInteger = 7;

}  // namespace tessaly::xlsx_parts
