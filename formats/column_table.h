// The CSV files that hold results (the results file and those beside it)
// are each described by one table of columns: a column is its name in the
// header row and the field of the file's row type that it holds, a text or
// a number. The writer and the tests' reader walk the same table, so a new
// column is one entry of it; a field that does not apply stays NaN (or an
// empty text) and is written empty. CSV as RFC 4180 has it, UTF-8, LF line
// ends, numbers with 17 significant digits.
#ifndef FORMATS_COLUMN_TABLE_H_
#define FORMATS_COLUMN_TABLE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace anova {

namespace column_table {

// A number as the files write it: 17 significant digits ("%.17g"), "Inf"
// or "-Inf" for infinities, empty for NaN.
std::string Number(double x);
// A field quoted as RFC 4180 asks when it holds a comma, a double quote or
// a line end (quotes doubled); otherwise as it is.
std::string Field(std::string_view text);
// One row: the fields joined by commas, ended by LF.
std::string Row(const std::vector<std::string>& fields);

}  // namespace column_table

// A column of a file whose rows are of type R.
template <typename R>
struct Column {
  constexpr Column(std::string_view column_name, std::string R::*text_field)
      : name(column_name), text(text_field) {}
  constexpr Column(std::string_view column_name, double R::*number_field)
      : name(column_name), number(number_field) {}
  std::string_view name;
  std::string R::*text = nullptr;
  double R::*number = nullptr;
};

// The header row's column names joined by commas, without the line end.
template <typename R>
std::string HeaderText(std::span<const Column<R>> columns) {
  std::string header;
  for (const Column<R>& column : columns) {
    if (!header.empty()) header += ',';
    header += column.name;
  }
  return header;
}

// A row's field of `column` as the file writes it.
template <typename R>
std::string FieldText(const Column<R>& column, const R& row) {
  return column.text != nullptr ? column_table::Field(row.*column.text)
                                : column_table::Number(row.*column.number);
}

// The row as the file writes it, ended by LF.
template <typename R>
std::string RowText(std::span<const Column<R>> columns, const R& row) {
  std::vector<std::string> fields;
  fields.reserve(columns.size());
  for (const Column<R>& column : columns) fields.push_back(FieldText(column, row));
  return column_table::Row(fields);
}

}  // namespace anova

#endif  // FORMATS_COLUMN_TABLE_H_
