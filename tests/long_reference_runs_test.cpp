// Every whole-run fixture run by a reference build of tervol whose power and
// logarithms are MPFR's, correctly rounded: it must write exactly the stored
// expected outputs, so those are the bytes of correctly rounded elementary
// functions and owe nothing to the program's own evaluation of them. Runs in the
// long suite only (MPFR makes these runs some thirty times slower).
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

using namespace tervol_test;

class reference_runs : public testing::TestWithParam<std::string> {};

TEST_P(reference_runs, write_the_expected_outputs) {
  EXPECT_EQ(expected_output_differences(GetParam(), TERVOL_MPFR_REFERENCE_EXE), "");
}

INSTANTIATE_TEST_SUITE_P(runs, reference_runs, testing::ValuesIn(fixture_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
