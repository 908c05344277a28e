// An export's output appears whole or not at all: killed by a signal in the middle, failed
// or cancelled, the name keeps its old file and no temporary file stays beside it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_replacement.h"
#include "export/export_dispatch.h"
#include "tests/export_writer_support.h"
#include "tests/writer_sample_table.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::ExportTable;
using testing::ReadWholeFile;

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `work` in a child process and returns the signal that ended it (0 for none).
template <typename Work>
int SignalEndingChild(Work work) {
  const pid_t child = ::fork();
  if (child == 0) {
    RemoveTemporaryFilesOnSignals();
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(OutputReplacement, ASignalRemovesTheTemporaryFile) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    testing::ScratchDir dir;
    { std::ofstream(dir / "out.csv") << "old"; }
    const int ended = SignalEndingChild([&] {
      FileReplacement replacement(dir / "out.csv");
      replacement.Write(std::string(100000, 'x'));
      std::raise(signal);
    });
    EXPECT_EQ(ended, signal);
    EXPECT_EQ(ReadWholeFile(dir / "out.csv"), "old");
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"out.csv"});
  }
}

struct KilledCase {
  const char* format;
  const char* output;
};

class KilledExport : public ::testing::TestWithParam<KilledCase> {};

// The export is killed after its second row: the old file stays, with nothing beside it.
TEST_P(KilledExport, LeavesTheOldFile) {
  const KilledCase& c = GetParam();
  ExportTable table(testing::SampleFields(), testing::SampleRecords());
  const fs::path dir = table.Dir().Path();
  { std::ofstream(dir / c.output) << "old"; }
  const std::vector<std::string> before = FileNames(dir);
  table.Host().SetProgressHandler([](std::int64_t position, std::int64_t) {
    if (position == 2) std::raise(SIGTERM);
  });
  const int ended = SignalEndingChild([&] {
    ExportToFile(table.Host(), ExportJob{(dir / c.output).string(), "", "", -1, -1}, c.format, table.Data());
  });
  EXPECT_EQ(ended, SIGTERM);
  EXPECT_EQ(ReadWholeFile(dir / c.output), "old");
  EXPECT_EQ(FileNames(dir), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledExport,
                         ::testing::Values(KilledCase{".CSV", "out.csv"}, KilledCase{".XML", "out.xml"},
                                           KilledCase{".HTM", "out.htm"}, KilledCase{".JSON", "out.json"},
                                           KilledCase{".SQL", "out.sql"}, KilledCase{".XLSX", "out.xlsx"},
                                           KilledCase{".XMLS", "out.xmls"}, KilledCase{".XLW", "out.xls"},
                                           KilledCase{".WK1", "out.wk1"}, KilledCase{".DBF", "out.dbf"},
                                           KilledCase{".SAV", "out.sav"}, KilledCase{".PDF", "out.pdf"}),
                         [](const auto& p) { return std::string(p.param.format + 1); });

}  // namespace
}  // namespace tessaly
