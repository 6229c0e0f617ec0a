// Ten million rows of the time-history table rendered field by field and by
// the record formatter: the same bytes. Runs in the long suite only.
#include <gtest/gtest.h>

#include <string>

#include "table_row_sample.h"

namespace {

using tervol_test::table_row_sample;

TEST(table_row_sweep, renderer_writes_the_bytes_of_the_formatter) {
  table_row_sample sample(77);
  for (long k = 0; k < 10000000; ++k) {
    const tervol::step_record row = sample.next_row();
    ASSERT_EQ(table_row_sample::rendered(row), table_row_sample::formatted(row)) << "row " << k;
  }
}

}  // namespace
