// Full load of a large table into the record window, plain and encrypted.
//
// Before the first benchmark runs, the fixture writer puts a 1,000,000-record table of
// version code 6 with twelve mixed fields into a temporary folder (removed at exit); a
// memo on every tenth record makes a blob file. Each load runs in a fresh child process,
// so that its peak resident memory is its own and not left over from an earlier load or
// from writing the tables. The child times the load (opening the data file, header,
// password, definitions, every record and every blob into a RecordWindow) and reports its
// figures through a pipe; the benchmark uses that time as manual time.
//
// Counters:
//   records        rows in the record window after the load
//   records/s      records per second of load time
//   cpu_s          processor time (user + system) the load took; next to the wall-clock
//                  load time it shows how much other work on the machine slowed it down
//   MB/s           data-file megabytes (10^6 bytes) per second of load time
//   data_MB        size of the data file
//   blob_read_MB   bytes the reader read from the blob file (whole blocks, heads included)
//   rowstore_MB    RowStore::MemoryUsage() after the load
//   rss_base_MB    resident memory of the child before the load (inherited from the parent)
//   rss_peak_MB    peak resident memory of the child (getrusage ru_maxrss)
//   rss_load_MB    rss_peak_MB - rss_base_MB: what the load itself needed at its peak
//   mem_ratio      rss_load_MB / (data_MB + blob_read_MB)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "bench/process_memory.h"
#include "reader/record_window.h"
#include "reader/stream.h"
#include "reader/table_reader.h"

namespace {

using tessaly::bench::CurrentRssBytes;
using tessaly::bench::PeakRssBytes;

namespace fs = std::filesystem;

using tessaly::bench::BenchTable;
using tessaly::bench::kMB;
using tessaly::bench::kPassword;
using tessaly::bench::kRecords;
using tessaly::bench::TempFolder;
using tessaly::bench::WriteBenchTable;

// Each table is written on first use; the folder goes when the program ends.
const BenchTable& Table(bool encrypted) {
  static TempFolder folder("tessaly-decode-bench");
  static std::array<std::optional<BenchTable>, 2> tables;
  std::optional<BenchTable>& table = tables[encrypted ? 1 : 0];
  if (!table) table = WriteBenchTable(folder.Path(), encrypted);
  return *table;
}

// ------------------------------------------------------------------ the load

// Passes reads on to another stream and counts the bytes they return.
class CountingStream final : public tessaly::Stream {
 public:
  CountingStream(std::unique_ptr<tessaly::Stream> inner, std::uint64_t& counter)
      : inner_(std::move(inner)), counter_(counter) {}
  std::size_t Read(void* buffer, std::size_t length) override {
    const std::size_t got = inner_->Read(buffer, length);
    counter_ += got;
    return got;
  }
  void Seek(std::uint64_t position) override { inner_->Seek(position); }
  std::uint64_t Position() const override { return inner_->Position(); }
  std::uint64_t Size() const override { return inner_->Size(); }
  const std::string& Name() const override { return inner_->Name(); }

 private:
  std::unique_ptr<tessaly::Stream> inner_;
  std::uint64_t& counter_;
};

// What a child process reports about its load; plain bytes, sent through a pipe.
struct LoadFigures {
  bool ok = false;
  double seconds = 0;
  double cpuSeconds = 0;
  std::int64_t rows = 0;
  std::uint64_t rowStoreBytes = 0;
  std::uint64_t blobBytesRead = 0;
  std::uint64_t rssBaseBytes = 0;
  std::uint64_t rssPeakBytes = 0;
  char error[256] = {};
};

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The load as the viewer does it: every record state, blobs read, rows kept in a RecordWindow.
LoadFigures LoadTable(const BenchTable& table, const std::string& password) {
  LoadFigures figures;
  figures.rssBaseBytes = CurrentRssBytes();
  const double cpuStarted = CpuSeconds();
  const auto started = std::chrono::steady_clock::now();

  tessaly::TableReader reader;
  reader.loadRowStates = tessaly::RowStates::All();
  reader.fileName = table.dataPath.string();
  reader.onPassword = [&password, asked = 0]() mutable -> std::optional<std::string> {
    if (password.empty() || asked++ > 0) return std::nullopt;
    return password;
  };
  reader.SetBlobStream(std::make_unique<CountingStream>(std::make_unique<tessaly::FileStream>(table.blobPath.string()),
                                                        figures.blobBytesRead));
  tessaly::RecordWindow page;
  page.Load(reader, reader.fileName);

  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  figures.seconds = took.count();
  figures.cpuSeconds = CpuSeconds() - cpuStarted;
  figures.rows = page.rows.Count();
  figures.rowStoreBytes = page.rows.MemoryUsage();
  figures.rssPeakBytes = PeakRssBytes();
  figures.ok = true;
  return figures;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t ReadAll(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, p + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

LoadFigures Failed(const std::string& message) {
  LoadFigures figures;
  std::snprintf(figures.error, sizeof figures.error, "%s", message.c_str());
  return figures;
}

// Runs LoadTable in a child process, so that its peak memory is measured on its own.
LoadFigures LoadInFreshProcess(const BenchTable& table, const std::string& password) {
  int fds[2];
  if (::pipe(fds) != 0) return Failed("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) return Failed("fork failed");
  if (child == 0) {
    ::close(fds[0]);
    LoadFigures figures;
    try {
      figures = LoadTable(table, password);
    } catch (const std::exception& e) {
      figures = Failed(e.what());
    }
    ::_exit(WriteAll(fds[1], &figures, sizeof figures) ? 0 : 1);
  }
  ::close(fds[1]);
  LoadFigures figures;
  const std::size_t got = ReadAll(fds[0], &figures, sizeof figures);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got != sizeof figures)
    return Failed("the load process ended without its figures (status " + std::to_string(status) + ")");
  return figures;
}

void BM_LoadIntoRecordWindow(benchmark::State& state, bool encrypted) {
  const BenchTable* written = nullptr;
  try {
    written = &Table(encrypted);
  } catch (const std::exception& e) {
    state.SkipWithError((std::string("cannot write the table: ") + e.what()).c_str());
    return;
  }
  const BenchTable& table = *written;
  for (auto _ : state) {
    const LoadFigures f = LoadInFreshProcess(table, encrypted ? kPassword : "");
    if (!f.ok || f.rows != kRecords) {
      state.SkipWithError(f.ok ? "the load did not give every record a row" : f.error);
      break;
    }
    state.SetIterationTime(f.seconds);

    const double dataMB = static_cast<double>(table.dataBytes) / kMB;
    const double blobMB = static_cast<double>(f.blobBytesRead) / kMB;
    const double loadRssMB = static_cast<double>(f.rssPeakBytes - std::min(f.rssBaseBytes, f.rssPeakBytes)) / kMB;
    state.counters["records"] = static_cast<double>(f.rows);
    state.counters["records/s"] = static_cast<double>(f.rows) / f.seconds;
    state.counters["cpu_s"] = f.cpuSeconds;
    state.counters["MB/s"] = dataMB / f.seconds;
    state.counters["data_MB"] = dataMB;
    state.counters["blob_read_MB"] = blobMB;
    state.counters["rowstore_MB"] = static_cast<double>(f.rowStoreBytes) / kMB;
    state.counters["rss_base_MB"] = static_cast<double>(f.rssBaseBytes) / kMB;
    state.counters["rss_peak_MB"] = static_cast<double>(f.rssPeakBytes) / kMB;
    state.counters["rss_load_MB"] = loadRssMB;
    state.counters["mem_ratio"] = loadRssMB / (dataMB + blobMB);
  }
}

BENCHMARK_CAPTURE(BM_LoadIntoRecordWindow, plain, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LoadIntoRecordWindow, encrypted, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
