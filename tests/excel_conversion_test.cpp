// The ".XLS" format through LibreOffice: found on PATH or not offered, and a conversion
// without LibreOffice fails naming the cause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/child_process.h"
#include "export/excel_conversion.h"
#include "export/export_dispatch.h"

namespace tessaly {
namespace {

// Sets PATH for one test and puts it back.
class PathSetting {
 public:
  explicit PathSetting(const char* value) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", value, 1);
  }
  ~PathSetting() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(ExcelConversion, WithoutLibreOfficeTheFormatIsNotOfferedAndSaysWhy) {
  {
    const PathSetting path("/nonexistent");
    EXPECT_FALSE(ExcelConversionAvailable());
    try {
      ConvertWithLibreOffice("/tmp/a.xlsx", "xls", "/tmp/a.xls");
      ADD_FAILURE() << "converted without LibreOffice";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("LibreOffice (soffice) is not installed"), std::string::npos);
    }
  }
  const ExportFormat& xls = ExportFormats()[static_cast<std::size_t>(FindExportFormat(".XLS"))];
  EXPECT_EQ(static_cast<bool>(xls.writer), FindOnPath("soffice").has_value());
  EXPECT_NE(std::string(xls.missingWhy).find("LibreOffice"), std::string::npos);
}

TEST(ExcelConversion, FindsProgramsOnPath) {
  const PathSetting path("/nonexistent:/bin:/usr/bin");
  EXPECT_TRUE(FindOnPath("sh").has_value());
  EXPECT_FALSE(FindOnPath("no-such-program-here").has_value());
}

}  // namespace
}  // namespace tessaly
