// Every whole-run fixture run by a reference build of tervol whose power and
// logarithms are MPFR's, correctly rounded: it must write exactly the stored
// expected outputs, so those are the bytes of correctly rounded elementary
// functions and owe nothing to the program's own evaluation of them. Runs in the
// long suite only (MPFR makes these runs some thirty times slower).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support.h"

namespace {

using namespace tervol_test;

std::map<std::string, std::string> files_under(const fs::path& root) {
  std::map<std::string, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& f : fs::recursive_directory_iterator(root))
    if (f.is_regular_file()) files[fs::relative(f.path(), root).generic_string()] = read_file(f.path());
  return files;
}

class reference_runs : public testing::TestWithParam<std::string> {};

TEST_P(reference_runs, write_the_expected_outputs) {
  const fs::path expected = fixture_path(GetParam()) / "expected";
  scratch_dir dir(GetParam());
  scratch_dir no_plotter("noplot");
  lay_fixture(GetParam(), dir.path());
  run_options options;
  options.path_env = no_plotter.path().string();
  options.exe = TERVOL_MPFR_REFERENCE_EXE;
  const run_result r = run_in(dir.path(), options);
  std::map<std::string, std::string> got;
  for (const char* sub : {"output", "temp"})
    for (auto& [name, bytes] : files_under(dir.path() / sub))
      if (!name.ends_with(".png") && !name.ends_with(".gif")) got[std::string(sub) + "/" + name] = bytes;
  got["stdout"] = r.out;
  got["stderr"] = r.err;
  got["status"] = std::to_string(r.status) + "\n";
  const std::map<std::string, std::string> want = files_under(expected);
  ASSERT_FALSE(want.empty());
  for (const auto& [name, bytes] : want) {
    auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name << ": expected, not written";
    EXPECT_EQ(first_difference(bytes, it->second), "") << name;
  }
  EXPECT_EQ(got.size(), want.size());
}

INSTANTIATE_TEST_SUITE_P(runs, reference_runs, testing::ValuesIn(fixture_names()),
                         [](const auto& info) { return info.param; });

}  // namespace
