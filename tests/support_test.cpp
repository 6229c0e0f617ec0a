// The shared test helpers that hold logic of their own: the records of a CR LF
// file, the place of the first difference, the scratch directory, the run
// constants, PATH in front, and the runner with a stand-in plotter.
#include "support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace tervol_test {
namespace {

// Empty input gives no records at all, while an empty line between two CR LF ends gives one empty
// record. A bare LF costs the record its text: in "a\nb\r\n" the "a" is replaced by the marker,
// and reading goes on at "b".
TEST(crlf_records, splits_at_cr_lf_and_marks_what_is_not) {
  const struct {
    std::string bytes;
    std::vector<std::string> records;
  } cases[] = {
      {"", {}},
      {"a\r\n\r\nb c\r\n", {"a", "", "b c"}},
      {"a\nb\r\n", {"<bare LF>", "b"}},
      {"a\r\nrest", {"a", "<no line end>rest"}},
  };
  for (const auto& c : cases) EXPECT_EQ(crlf_records(c.bytes), c.records) << c.bytes;
}

TEST(first_difference, names_the_line_and_column_of_the_first_different_byte) {
  EXPECT_EQ(first_difference("ab\ncd\n", "ab\ncd\n"), "");
  // The bytes first differ at offset 4, and the line holding it starts at offset 3, after the line
  // feed at 2, which gives column 4 - 3 + 1 = 2.
  EXPECT_EQ(first_difference("ab\ncd\n", "ab\ncx\n"), "line 2, column 2\n  expected: cd\n  actual:   cx");
  EXPECT_EQ(first_difference("ab\n", "ab\nmore\n"), "line 2, column 1\n  expected: <end of file>\n  actual:   more");
  // A difference at offset 0 has no byte before it to search back from, so the line start is set
  // to 0 directly.
  EXPECT_EQ(first_difference("x", "y"), "line 1, column 1\n  expected: x\n  actual:   y");
}

TEST(snapshot, differences_name_every_changed_added_and_missing_file) {
  scratch_dir dir("snapshot");
  fs::create_directory(dir.path() / "sub");
  write_file(dir.path() / "a.txt", "a");
  write_file(dir.path() / "sub" / "b.txt", "b");
  // The snapshot holds the bytes themselves, so the later writes to the directory leave it
  // unchanged.
  const auto before = snapshot(dir.path());
  // Only regular files count; the directory sub has no entry of its own.
  EXPECT_EQ(before.size(), 2u);
  EXPECT_EQ(differences(before, snapshot(dir.path())), "");
  write_file(dir.path() / "a.txt", "changed");
  fs::remove(dir.path() / "sub" / "b.txt");
  write_file(dir.path() / "c.txt", "c");
  // Changed and missing files come first, in name order, because the first map is walked before
  // the second; added files follow.
  EXPECT_EQ(differences(before, snapshot(dir.path())),
            "bytes differ: a.txt\nonly in the first: sub/b.txt\nonly in the second: c.txt\n");
}

TEST(set_line, replaces_one_line_and_keeps_the_others) {
  scratch_dir dir("set-line");
  write_file(dir.path() / "motor.par", "one\ntwo\nthree\n");
  // Lines are counted from 0, so index 1 is "two".
  set_line(dir.path() / "motor.par", 1, "2");
  EXPECT_EQ(read_file(dir.path() / "motor.par"), "one\n2\nthree\n");
}

TEST(scratch_dir, a_fresh_directory_removed_afterwards_and_a_working_one_entered) {
  const fs::path before = fs::current_path();
  fs::path plain_path, working_path;
  {
    scratch_dir plain("plain");
    // The same tag twice: mkdtemp fills in the X's differently, so the two can live side by side.
    scratch_dir other("plain");
    plain_path = plain.path();
    EXPECT_TRUE(fs::is_directory(plain_path));
    EXPECT_NE(plain_path, other.path());
    EXPECT_TRUE(fs::is_empty(plain_path));
    EXPECT_EQ(fs::current_path(), before);
    {
      scratch_dir work("work", scratch_dir::working);
      working_path = work.path();
      // The system reports the working directory with symbolic links resolved, so the scratch path
      // must be resolved too before comparing.
      EXPECT_EQ(fs::current_path(), fs::canonical(working_path));
      EXPECT_TRUE(fs::is_directory("output"));
      EXPECT_TRUE(fs::is_directory("temp"));
      // A file left inside shows that removal takes the contents along.
      write_file("output/left.txt", "x");
    }
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(fs::exists(working_path));
    write_file(plain_path / "left.txt", "x");
  }
  EXPECT_FALSE(fs::exists(plain_path));
}

TEST(tube_params, names_motor_par_and_reads_field_f_on_line_f_plus_1) {
  const tervol::run_parameters p = tube_params(6);
  // The name is overwritten in place, so the text keeps its fixed length and stays blank after
  // "motor.par".
  EXPECT_EQ(p.parameter_file_name.size(), tervol::parameter_text_length);
  EXPECT_EQ(p.parameter_file_name.substr(0, 10), "motor.par ");
  EXPECT_EQ(p.title.substr(0, 6), "teste ");
  EXPECT_EQ(p.line_of[tervol::parameter_field::title], 2);
  EXPECT_EQ(p.line_of[tervol::parameter_field::prop], 26);
}

TEST(path_first, puts_a_directory_in_front_of_path_and_restores_it) {
  const char* before = std::getenv("PATH");
  // Building a std::string from a null pointer is undefined, so the test stops here if PATH is
  // unset.
  ASSERT_NE(before, nullptr);
  const std::string old = before;
  {
    path_first first("/first");
    EXPECT_EQ(std::string(std::getenv("PATH")), "/first:" + old);
    {
      // Each object restores the PATH it found, not the original one, so nested ones must end in
      // reverse order, as these scopes make them.
      path_first alone("/alone", true);
      EXPECT_EQ(std::string(std::getenv("PATH")), "/alone");
    }
    EXPECT_EQ(std::string(std::getenv("PATH")), "/first:" + old);
  }
  EXPECT_EQ(std::string(std::getenv("PATH")), old);
}

// The stand-in plotter, started by the runner as the program would start the
// real one: one argument, its status, both streams captured, PATH of the run.
TEST(stand_in_plotter, runs_its_commands_and_is_found_on_path) {
  scratch_dir dir("plotter");
  const fs::path bin = stand_in_plotter(dir.path(), "printf '%s:%s' \"$#\" \"$1\"; echo oops >&2", 3);
  // The captures are written beside the run directory; a subdirectory keeps them inside the
  // scratch directory.
  fs::create_directory(dir.path() / "run");
  run_options options;
  options.exe = (bin / "gnuplot").string();
  // The blank in the name checks that the argument reaches the program as one word, with no shell
  // splitting it.
  options.args = {"./output/Motor 1_forca.gnu"};
  const run_result r = run_in(dir.path() / "run", options);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "1:./output/Motor 1_forca.gnu");
  EXPECT_EQ(r.err, "oops\n");
  EXPECT_FALSE(fs::exists(dir.path() / "run.stdout"));  // the captures are removed

  options.args = {};
  options.path_env = "/only-here";
  // An absolute path is needed: execv does not search PATH, which here names no useful directory.
  options.exe = "/bin/sh";
  options.args = {"-c", "printf %s \"$PATH\"; pwd"};
  const run_result env = run_in(dir.path() / "run", options);
  // printf adds no line end, so the directory printed by pwd follows the PATH value directly.
  EXPECT_EQ(env.out, "/only-here" + fs::canonical(dir.path() / "run").string() + "\n");

  {
    // With PATH reduced to this one directory, a gnuplot installed on the machine cannot decide
    // the result.
    path_first first(bin, true);
    EXPECT_TRUE(plotter_on_path());
  }
  {
    path_first nothing(dir.path() / "run", true);
    EXPECT_FALSE(plotter_on_path());
  }
}

TEST(run_in, a_program_that_cannot_be_started_ends_with_127_and_without_one_nothing_starts) {
  scratch_dir dir("runner");
  run_options options;
  options.exe = (dir.path() / "missing").string();
  // The fork succeeds and execv fails in the child, which then exits with 127, so the failure
  // arrives as a status and not as an exception.
  EXPECT_EQ(run_in(dir.path(), options).status, 127);
  options.exe.clear();
  // The empty name is refused before the fork, so there is no child to wait for.
  EXPECT_THROW(run_in(dir.path(), options), std::logic_error);
}

}  // namespace
}  // namespace tervol_test
