/*
 * Maps grid columns to typed database fields and drives any DatabaseWriter through one export. The
 * field list is built before connecting, and each accepted data row becomes one appended record
 * whose values come from the host as text. A failing value either stops the export with a message
 * naming the record and the field, or, under skipExportError, is counted and written empty. Any
 * error that escapes the loop disconnects through DisconnectAfterError and is rethrown.
 */
#include "export/database_writer.h"

#include <stdexcept>

#include "export/export_rows.h"
#include "export/sql_types.h"
#include "model/table_document.h"
#include "reader/record_window.h"
#include "reader/table_format.h"

namespace tessaly {

namespace {

// Subtype positions 3, 5 and 14 become Memo, the graphic subtype becomes LongBinary, and every
// other subtype becomes Binary.
DatabaseFieldType BlobFieldType(std::int32_t subtypePosition) {
  if (subtypePosition == 3 || subtypePosition == 5 || subtypePosition == 14) return DatabaseFieldType::Memo;
  if (subtypePosition == kSubtypeGraphic) return DatabaseFieldType::LongBinary;
  return DatabaseFieldType::Binary;
}

// Dates, times and time stamps all map to Date. Float and BCD become Currency only for the money
// subtype. Every integer width becomes Long, and any type not listed falls to Text.
DatabaseFieldType TypeOf(const FieldDefinition& field) {
  const std::int32_t subtype = SubtypePosition(field.subType);
  switch (field.fieldType) {
    case field_type::Date:
    case field_type::Time:
    case field_type::TimeStamp: return DatabaseFieldType::Date;
    case field_type::Blob:
    case field_type::Bytes:
    case field_type::VarBytes: return BlobFieldType(subtype);
    case field_type::Boolean: return DatabaseFieldType::Boolean;
    case field_type::Float:
    case field_type::BCD: return subtype == kSubtypeMoney ? DatabaseFieldType::Currency : DatabaseFieldType::Double;
    // Read as raw bytes (column kind 17, as the SQL scripts write it), which no number
    // field takes.
    case field_type::Double: return ColumnKindOf(field) == 17 ? DatabaseFieldType::Binary : DatabaseFieldType::Double;
    case field_type::ShortInteger:
    case field_type::Integer:
    case field_type::UnsignedShortInteger:
    case field_type::UnsignedInteger:
    case field_type::LargeInteger:
    case field_type::UnsignedLargeInteger: return DatabaseFieldType::Long;
    default: return DatabaseFieldType::Text;
  }
}

std::string FieldLabel(const DatabaseField& field) { return "\"" + field.name + "\""; }

}  // namespace

DatabaseField DatabaseFieldOf(const ExportHost& host, std::int32_t column, std::int32_t index) {
  DatabaseField out;
  out.index = index;
  const FieldDefinition* field = host.FieldOfColumn(column);
  // A column with no table field still gets a name (column 7 becomes Field7) and keeps the struct
  // defaults: Text, length 50, precision 2.
  if (field == nullptr) {
    out.name = "Field" + std::to_string(column);
    return out;
  }
  out.name = host.DataGrid().CellText(column, 0, true);
  out.type = TypeOf(*field);
  out.sourceType = field->fieldType;
  out.length = field->size;
  if (out.type == DatabaseFieldType::Binary || out.type == DatabaseFieldType::LongBinary ||
      out.type == DatabaseFieldType::Memo)
    out.length = 0;
  // Decimals are copied only for the number types; other types keep the default precision of 2.
  if (out.type == DatabaseFieldType::Currency || out.type == DatabaseFieldType::Double) out.precision = field->decimals;
  return out;
}

bool DatabaseWriter::IsBinaryField(const DatabaseField& field) const {
  return field.type == DatabaseFieldType::Binary || field.type == DatabaseFieldType::LongBinary ||
         field.type == DatabaseFieldType::Memo;
}

std::int64_t RunDatabaseWriter(const ExportHost& host, const GridModel& grid, const ExportJob& job,
                               const DatabaseExport& options, DatabaseWriter& writer) {
  std::vector<std::int32_t> columns;
  for (const std::int32_t column : ExportedColumns(host, grid, job.colList))
    if (column != 0) columns.push_back(column);  // the record number is no field of the table
  std::vector<DatabaseField> fields;
  for (std::size_t k = 0; k < columns.size(); ++k)
    fields.push_back(DatabaseFieldOf(host, columns[k], static_cast<std::int32_t>(k)));

  std::int64_t skipped = 0;
  try {
    writer.Connect();
    writer.OpenDatabase(job.fileName);
    // An existing table is not recreated, but OpenTable still receives the fields in export order,
    // so SetField positions are indices into columns.
    if (!writer.TableExists(options.tableName)) writer.CreateTable(options.tableName, fields);
    writer.OpenTable(fields);
    RowRange range = SelectRows(host, grid, job);
    // Cleared so that the title row never reaches the callback as a record.
    range.titleRow = false;
    ForEachExportedRow(host, range, job.rowExpression, [&](std::int32_t row) {
      writer.AppendRecord();
      for (std::size_t k = 0; k < columns.size(); ++k) {
        const auto position = static_cast<std::int32_t>(k);
        try {
          if (host.IsNullCell(columns[k], row))
            writer.SetNull(position);
          else
            writer.SetField(position, host.ExportText(grid, columns[k], row));
        } catch (const std::exception& error) {
          // Without skipExportError, the error is rethrown with the record number and the quoted
          // field name, and it reaches the outer catch.
          if (!options.skipExportError)
            throw std::runtime_error("Record " + std::to_string(row) + ", field " + FieldLabel(fields[k]) + ": " +
                                     error.what());
          // This SetField call sits inside the handler, so if the empty value throws too, the
          // error escapes to the outer catch.
          writer.SetField(position, std::string());
          ++skipped;
        }
      }
      writer.PostRecord();
      return true;
    });
    writer.Disconnect();
  } catch (...) {
    // Every error, including one from Connect or CreateTable, goes through DisconnectAfterError
    // before it is rethrown unchanged.
    writer.DisconnectAfterError();
    throw;
  }
  return skipped;
}

}  // namespace tessaly
