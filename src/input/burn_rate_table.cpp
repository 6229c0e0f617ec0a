#include "input/burn_rate_table.h"

#include <memory>

#include "records/reader.h"

namespace tervol {

namespace {

// `open()` gives a fresh reader at the start of the table each time it is called.
template <class Open>
burn_rate_table read_table(Open open) {
  // Count pass: the records after the header, up to the row limit. It counts
  // records, not rows of numbers, so a blank record counts as a row.
  std::int32_t count = 0;
  {
    std::unique_ptr<free_form_reader> in = open();
    in->skip_record();
    while (count < table_row_limit && in->skip_record(true)) ++count;
  }

  burn_rate_table table;
  table.pressure.assign(count, 0.0);
  table.n.assign(count, 0.0);
  table.a.assign(count, 0.0);

  // Read pass: three reals per row, pressure, then n, then a; a row may spread
  // over several records, and blank records are passed over on the way.
  std::unique_ptr<free_form_reader> in = open();
  in->skip_record();
  for (std::int32_t i = 0; i < count; ++i) in->read({table.pressure[i], table.n[i], table.a[i]});
  return table;
}

}  // namespace

burn_rate_table load_burn_rate_table(const std::string& path) {
  return read_table([&] { return std::make_unique<free_form_reader>(path); });
}

burn_rate_table read_burn_rate_table(const in_memory_text& text) {
  return read_table([&] { return std::make_unique<free_form_reader>(text); });
}

}  // namespace tervol
