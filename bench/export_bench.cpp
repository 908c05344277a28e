// Batch conversion of the 1,000,000-record benchmark table to CSV and to SQL, the way
// `tessaly TABLE /E csv` runs it: the table is loaded into the record window, then the
// dispatcher walks the data grid through the cell-text function into the writer.
//
// Each conversion runs in a fresh child process so that its memory figures are its own.
// The export time (manual time) excludes the load; the load is timed apart.
//
// Counters:
//   load_s          time to load the table into the record window
//   rows            data rows written
//   out_MB          size of the written file (10^6 bytes)
//   out_MB/s        output megabytes per second of export time
//   rss_loaded_MB   resident memory after the load, before the export
//   rss_after_MB    resident memory after the export
//   rss_peak_MB     peak resident memory of the child (load and export)
//   export_extra_MB rss_peak_MB - rss_loaded_MB: what the export added at most (the
//                   export must not copy the table, so this stays small)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_table.h"
#include "bench/process_memory.h"
#include "export/export_dispatch.h"
#include "export/export_host.h"
#include "model/locale.h"
#include "model/settings.h"
#include "model/table_document.h"

namespace {

using tessaly::bench::CurrentRssBytes;
using tessaly::bench::PeakRssBytes;

namespace fs = std::filesystem;
using tessaly::bench::kMB;

struct ExportFigures {
  bool ok = false;
  double loadSeconds = 0;
  double exportSeconds = 0;
  std::int64_t rows = 0;
  std::uint64_t outputBytes = 0;
  std::uint64_t rssLoaded = 0;
  std::uint64_t rssAfter = 0;
  std::uint64_t rssPeak = 0;
  char error[256] = {};
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

ExportFigures Convert(const tessaly::bench::BenchTable& table, const char* formatKey, const fs::path& output) {
  ExportFigures figures;
  const tessaly::Locale locale;
  tessaly::Settings settings;
  tessaly::TableDocument document(locale);
  auto started = std::chrono::steady_clock::now();
  if (const auto error = document.Load(table.dataPath.string(), {})) {
    std::snprintf(figures.error, sizeof figures.error, "%s", error->c_str());
    return figures;
  }
  figures.loadSeconds = SecondsSince(started);
  figures.rssLoaded = CurrentRssBytes();

  tessaly::ExportHost host(document, settings, locale);
  tessaly::ExportJob job;
  job.fileName = output.string();
  started = std::chrono::steady_clock::now();
  tessaly::ExportToFile(host, job, formatKey, document.Data());
  figures.exportSeconds = SecondsSince(started);
  figures.rssAfter = CurrentRssBytes();
  figures.rssPeak = PeakRssBytes();
  figures.rows = document.Page().rows.Count();
  figures.outputBytes = fs::file_size(output);
  figures.ok = true;
  return figures;
}

// Runs Convert in a child process and hands its figures back through a pipe.
ExportFigures ConvertInFreshProcess(const tessaly::bench::BenchTable& table, const char* formatKey,
                                    const fs::path& output) {
  int fds[2];
  ExportFigures figures;
  if (::pipe(fds) != 0) return figures;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    try {
      figures = Convert(table, formatKey, output);
    } catch (const std::exception& e) {
      std::snprintf(figures.error, sizeof figures.error, "%s", e.what());
    }
    const bool sent = ::write(fds[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  const ssize_t got = ::read(fds[0], &figures, sizeof figures);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got != static_cast<ssize_t>(sizeof figures)) {
    figures = {};
    std::snprintf(figures.error, sizeof figures.error, "the export process ended without its figures");
  }
  return figures;
}

const tessaly::bench::BenchTable& Table(const fs::path& folder) {
  static const tessaly::bench::BenchTable table = tessaly::bench::WriteBenchTable(folder, false);
  return table;
}

void BM_BatchExport(benchmark::State& state, const char* formatKey, const char* extension) {
  static tessaly::bench::TempFolder folder("tessaly-export-bench");
  const auto& table = Table(folder.Path());
  const fs::path output = folder.Path() / (std::string("out") + extension);
  for (auto _ : state) {
    const ExportFigures f = ConvertInFreshProcess(table, formatKey, output);
    if (!f.ok) {
      state.SkipWithError(f.error);
      break;
    }
    state.SetIterationTime(f.exportSeconds);
    const double outMB = static_cast<double>(f.outputBytes) / kMB;
    state.counters["load_s"] = f.loadSeconds;
    state.counters["rows"] = static_cast<double>(f.rows);
    state.counters["out_MB"] = outMB;
    state.counters["out_MB/s"] = outMB / f.exportSeconds;
    state.counters["rss_loaded_MB"] = static_cast<double>(f.rssLoaded) / kMB;
    state.counters["rss_after_MB"] = static_cast<double>(f.rssAfter) / kMB;
    state.counters["rss_peak_MB"] = static_cast<double>(f.rssPeak) / kMB;
    state.counters["export_extra_MB"] = static_cast<double>(f.rssPeak - std::min(f.rssLoaded, f.rssPeak)) / kMB;
  }
  std::error_code ec;
  fs::remove(output, ec);
}

BENCHMARK_CAPTURE(BM_BatchExport, csv, ".CSV", ".csv")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, sql, ".SQL", ".sql")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, xlsx, ".XLSX", ".xlsx")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, multirow_sql, ".MSQL", ".msql")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, dbf, ".DBF", ".dbf")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, sav, ".SAV", ".sav")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, mdb, ".MDB", ".mdb")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
// ".ADO" with a plain path: an SQLite database through the SQLite ODBC driver.
BENCHMARK_CAPTURE(BM_BatchExport, odbc_sqlite, ".ADO", ".sqlite")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BatchExport, pdf, ".PDF", ".pdf")->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
