// Record sinks: text files with CR LF records, put in place only when complete,
// and their failures (missing directory, full disk, a name that cannot be a
// file), the console with its carriage-control byte, and the wording of the
// run's error reports.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"
#include "support.h"

namespace {

using namespace tervol_test;
using tervol::item;
using tervol::run_error;
using tervol::text_file;

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const run_error& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(text_file, records_end_in_cr_lf_and_replace_the_old_file) {
  scratch_dir dir("sinks");
  std::string path = (dir.path() / "Motor 1.txt").string();
  {
    std::ofstream(path, std::ios::binary) << "old contents that must disappear\n";
  }
  text_file f(path);
  tervol::write_formatted(f, "(//a)", {"x"});
  tervol::write_free_form(f, {"set grid"});
  f.put_record("");
  f.put_rendered("pre\r\nrendered\r\n");
  f.close();
  EXPECT_EQ(read_file(path), "\r\n\r\nx\r\n set grid\r\n\r\npre\r\nrendered\r\n");
  f.close();  // a second close does nothing
}

TEST(text_file, large_output_goes_out_in_blocks_in_order) {
  scratch_dir dir("sinks");
  std::string path = (dir.path() / "big.txt").string();
  auto row = tervol::compile_format("(I8,1P,E15.4)");
  std::string expected;
  {
    text_file f(path);
    for (int i = 1; i <= 40000; ++i) {
      const item items[] = {i, 0.001 * i};
      tervol::write_formatted(f, row, items);
      tervol::render_formatted(expected, row, items, "\r\n");
    }
    f.close();
  }
  EXPECT_EQ(read_file(path), expected);
}

// Names in `dir`, hidden ones (the temporary files) included.
std::vector<std::string> names_in(const scratch_dir& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(fs::path((dir.path() / "").string()))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Until it is closed the file is written under a temporary name: an earlier
// file of its name stays as it was, and a file never closed leaves nothing.
TEST(text_file, only_a_complete_file_takes_its_name) {
  scratch_dir dir("sinks");
  const std::string path = (dir.path() / "Motor 1.txt").string();
  { std::ofstream(path, std::ios::binary) << "earlier run\r\n"; }
  {
    text_file f(path);
    f.put_record(std::string(300000, 'r'));  // more than a block: part of it is on disk
    EXPECT_EQ(read_file(path), "earlier run\r\n");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{".Motor 1.txt.tmp", "Motor 1.txt"}));
  }
  EXPECT_EQ(read_file(path), "earlier run\r\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"Motor 1.txt"});

  text_file f(path);
  f.put_record("new run");
  f.close();
  EXPECT_EQ(read_file(path), "new run\r\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"Motor 1.txt"});
}

// A link planted at the name is replaced, never written through; so is one
// planted at the temporary name.
TEST(text_file, a_planted_link_is_replaced_not_followed) {
  scratch_dir dir("sinks");
  const std::string target = (dir.path() / "elsewhere.txt").string();
  { std::ofstream(target, std::ios::binary) << "not the run's\n"; }
  fs::create_symlink(target, (dir.path() / "Motor.txt").string());
  fs::create_symlink(target, (dir.path() / ".Motor.txt.tmp").string());
  text_file f((dir.path() / "Motor.txt").string());
  f.put_record("run");
  f.close();
  EXPECT_EQ(read_file(target), "not the run's\n");
  EXPECT_FALSE(fs::is_symlink((dir.path() / "Motor.txt").string()));
  EXPECT_EQ(read_file((dir.path() / "Motor.txt").string()), "run\r\n");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"Motor.txt", "elsewhere.txt"}));
}

TEST(text_file, failures_name_the_file_and_what_went_wrong) {
  scratch_dir dir("sinks");
  std::string missing = (dir.path() / "output").string() + "/Motor.txt";
  EXPECT_EQ(message_of([&] { text_file f(missing); }),
            missing + ": o diretório '" + (dir.path() / "output").string() + "/' não existe");

  EXPECT_EQ(message_of([] { text_file f("./no-such-dir-tervol/Motor.txt"); }),
            "./no-such-dir-tervol/Motor.txt: o diretório './no-such-dir-tervol/' não existe");

  // The name of an existing directory cannot become a file.
  fs::create_directory((dir.path() / "sub").string());
  EXPECT_EQ(message_of([&] { text_file f((dir.path() / "sub").string()); }),
            (dir.path() / "sub").string() + ": não foi possível criar o arquivo (é um diretório)");
}

// A disk that takes no more bytes (here a file-size limit, which fails a write
// the same way): reported while writing or on close, and the earlier file of
// the name stays whole.
TEST(text_file, a_write_failure_is_reported_and_keeps_the_earlier_file) {
  struct limit_guard {
    rlimit old{};
    limit_guard(rlim_t bytes) {
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit small = old;
      small.rlim_cur = bytes;
      setrlimit(RLIMIT_FSIZE, &small);
      std::signal(SIGXFSZ, SIG_IGN);
    }
    ~limit_guard() {
      setrlimit(RLIMIT_FSIZE, &old);
      std::signal(SIGXFSZ, SIG_DFL);
    }
  };
  scratch_dir dir("sinks");
  const std::string path = (dir.path() / "Motor.txt").string();
  { std::ofstream(path, std::ios::binary) << "earlier run\r\n"; }
  const std::string too_big = path + ": erro ao gravar o arquivo (arquivo grande demais)";
  {
    limit_guard limit(1000);
    EXPECT_EQ(message_of([&] {
                text_file f(path);
                f.put_record(std::string(2000, 'r'));
                f.close();
              }),
              too_big);
    // A long statement fills the buffer: the block write itself fails.
    EXPECT_EQ(message_of([&] {
                text_file f(path);
                std::string record(1000, 'r');
                for (int i = 0; i < 2000; ++i) f.put_record(record);
              }),
              too_big);
  }
  EXPECT_EQ(read_file(path), "earlier run\r\n");
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"Motor.txt"});
}

// What a console_sink sends to its stream.
class console_capture {
 public:
  console_capture() : file_(std::tmpfile()), sink_(file_) {}
  ~console_capture() { std::fclose(file_); }
  tervol::console_sink& sink() { return sink_; }
  std::string bytes() {
    std::fflush(file_);
    std::rewind(file_);
    std::string s;
    int c;
    while ((c = std::fgetc(file_)) != EOF) s.push_back(static_cast<char>(c));
    return s;
  }

 private:
  std::FILE* file_;
  tervol::console_sink sink_;
};

TEST(console, carriage_control_of_each_record) {
  struct console_case {
    std::vector<std::string> records;
    std::string shown;
  };
  const console_case cases[] = {
      {{}, ""},
      {{" first"}, "first\r\n"},
      {{" a", " b"}, "a\r\nb\r\n"},
      {{"0a"}, "\r\n\r\na\r\n"},
      {{" a", "0b"}, "a\r\n\r\nb\r\n"},
      {{" a", "1b"}, "a\r\n\fb\r\n"},
      {{" a", "+b"}, "a\rb\r\n"},
      {{" a", "", " b"}, "a\r\n\r\nb\r\n"},
      {{""}, "\r\n"},
      {{"xyz"}, "yz\r\n"},
  };
  for (const auto& c : cases) {
    console_capture out;
    for (const auto& r : c.records) out.sink().put_record(r);
    out.sink().finish();
    EXPECT_EQ(out.bytes(), c.shown);
    // Ending each line early (before a warning on stderr) sends the same bytes,
    // only sooner; a '+' record can then no longer overwrite its line.
    if (std::any_of(c.records.begin(), c.records.end(), [](const std::string& r) { return r.starts_with('+'); }))
      continue;
    console_capture early;
    for (const auto& r : c.records) {
      early.sink().end_line();
      early.sink().end_line();
      early.sink().put_record(r);
    }
    early.sink().end_line();
    early.sink().finish();
    EXPECT_EQ(early.bytes(), c.shown);
  }
}

TEST(console, messages_of_a_run) {
  console_capture out;
  tervol::write_free_form(out.sink(), {"delta_grao = ", 0.001});
  tervol::write_free_form(out.sink(), {" ::: INCIANDO CALCULOS :::"});
  tervol::write_formatted(out.sink(), "(//a)", {" ::: FIM DOS CALCULOS :::"});
  out.sink().flush();
  // The last line break waits for the next record or the end of the run.
  EXPECT_EQ(out.bytes(),
            "delta_grao =   1.000000000000000E-003\r\n ::: INCIANDO CALCULOS :::\r\n\r\n\r\n::: FIM DOS CALCULOS :::");
  out.sink().finish();
  EXPECT_EQ(out.bytes().substr(out.bytes().size() - 2), "\r\n");
}

TEST(error_reports, file_line_and_what) {
  EXPECT_STREQ(tervol::input_error("motor.par", 7, "esperado um número inteiro, encontrado '2.0'").what(),
               "motor.par, linha 7: esperado um número inteiro, encontrado '2.0'");
  EXPECT_STREQ(tervol::file_error("./output/x.txt", "erro ao gravar o arquivo").what(),
               "./output/x.txt: erro ao gravar o arquivo");
}

}  // namespace
