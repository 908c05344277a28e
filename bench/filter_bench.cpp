// Filtering a million rows with an expression of three comparisons joined by AND and OR.
//
//   BM_FilterColumns      the compiled-once RowFilter over fields held in plain vectors:
//                         the engine's own cost per row (name resolution, comparisons).
//   BM_FilterLoadedTable  the export's row test over a 1,000,000-record table written by
//                         the fixture writer and loaded into the record window, values
//                         read from the row store through the data grid's display order.
//   BM_RowMatchesEachRow  the compile-per-record form (a fresh parser per row) on 100,000
//                         rows, for comparison.
//
// Counters: rows (per iteration), kept (rows that matched), rows/s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/table_row_test.h"
#include "expr/row_filter.h"
#include "model/locale.h"
#include "model/table_document.h"
#include "tests/support/fixture_writer.h"

namespace {

namespace fs = std::filesystem;
namespace fx = tessaly::fixture;

constexpr std::int64_t kRows = 1'000'000;
constexpr const char* kExpression = "(City = \"Paris\") AND (Age > 30) OR (Score < 50)";
const char* const kCities[] = {"Paris", "Rome", "Berlin", "Madrid", "Lisbon", "Vienna", "Prague"};

class ColumnFields : public tessaly::RecordFields {
 public:
  explicit ColumnFields(std::int64_t rows) {
    for (std::int64_t i = 0; i < rows; ++i) {
      city_.push_back(tessaly::Variant::String(kCities[i % 7]));
      age_.push_back(tessaly::Variant::Integer(18 + i % 60));
      score_.push_back(tessaly::Variant::Double(static_cast<double>(i % 1000) / 10.0));
    }
  }
  int FieldCount() const override { return 4; }
  std::string FieldName(int i) const override {
    static const char* const kNames[] = {"ID", "City", "Age", "Score"};
    return kNames[i];
  }
  tessaly::Variant FieldValue(std::int64_t record, int i) const override {
    const auto row = static_cast<std::size_t>(record - 1);
    switch (i) {
      case 1: return city_[row];
      case 2: return age_[row];
      case 3: return score_[row];
      default: return tessaly::Variant::Integer(record);
    }
  }

 private:
  std::vector<tessaly::Variant> city_, age_, score_;
};

void Report(benchmark::State& state, std::int64_t rows, std::int64_t kept) {
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FilterColumns(benchmark::State& state) {
  static const ColumnFields fields(kRows);
  const tessaly::Locale locale;
  std::int64_t kept = 0;
  for (auto _ : state) {
    tessaly::RowFilter filter(kExpression, fields, locale);
    kept = 0;
    for (std::int64_t record = 1; record <= kRows; ++record) kept += filter.Matches(record) ? 1 : 0;
    benchmark::DoNotOptimize(kept);
  }
  Report(state, kRows, kept);
}
BENCHMARK(BM_FilterColumns)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table is written once into a temporary folder and loaded once.
tessaly::TableDocument& LoadedTable() {
  static const tessaly::Locale locale;
  static const fs::path dir = [] {
    fs::path path = fs::temp_directory_path() / ("tessaly-filter-bench-" + std::to_string(::getpid()));
    fs::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    });
    return path;
  }();
  static tessaly::TableDocument* document = [] {
    fx::TableSpec spec;
    spec.fields = {fx::MakeField("ID", fx::type::kInteger),
                   fx::MakeField("City", fx::type::kString, fx::subtype::kNone, 20),
                   fx::MakeField("Age", fx::type::kInteger), fx::MakeField("Score", fx::type::kFloat)};
    const std::string path = (dir / "people.dat").string();
    {
      fx::TableWriter writer(path, spec);
      std::vector<fx::FixtureValue> values(4);
      for (std::int64_t i = 0; i < kRows; ++i) {
        values[0] = i + 1;
        values[1] = fx::TextValue(kCities[i % 7]);
        values[2] = std::int64_t{18 + i % 60};
        values[3] = static_cast<double>(i % 1000) / 10.0;
        writer.AppendRecord(values);
      }
      writer.Finish();
    }
    auto* loaded = new tessaly::TableDocument(locale);
    if (const auto error = loaded->Load(path, {})) throw std::runtime_error(*error);
    return loaded;
  }();
  return *document;
}

void BM_FilterLoadedTable(benchmark::State& state) {
  tessaly::TableDocument& table = LoadedTable();
  const tessaly::Locale locale;
  const auto rows = static_cast<std::int32_t>(table.Page().rows.Count());
  std::int64_t kept = 0;
  for (auto _ : state) {
    const auto test = tessaly::MakeTableRowTest(table, locale);
    const std::string expression = kExpression;
    kept = 0;
    for (std::int32_t row = 1; row <= rows; ++row) kept += test(row, expression) ? 1 : 0;
    benchmark::DoNotOptimize(kept);
  }
  Report(state, rows, kept);
}
BENCHMARK(BM_FilterLoadedTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RowMatchesEachRow(benchmark::State& state) {
  static const ColumnFields fields(100'000);
  const tessaly::Locale locale;
  std::int64_t kept = 0;
  for (auto _ : state) {
    kept = 0;
    for (std::int64_t record = 1; record <= 100'000; ++record)
      kept += tessaly::RowMatches(fields, locale, record, kExpression) ? 1 : 0;
    benchmark::DoNotOptimize(kept);
  }
  Report(state, 100'000, kept);
}
BENCHMARK(BM_RowMatchesEachRow)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
