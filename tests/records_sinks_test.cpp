// Record sinks: text files with CR LF records and their failures (missing
// directory, full disk, a name that cannot be a file), the console with its
// carriage-control byte, and the wording of the run's error reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "records/error.h"
#include "records/format.h"
#include "records/sinks.h"

namespace {

namespace fs = std::filesystem;
using tervol::item;
using tervol::run_error;
using tervol::text_file;

class temp_dir {
 public:
  temp_dir() {
    std::random_device rd;
    for (;;) {
      path_ = fs::temp_directory_path() / ("tervol-sinks-" + std::to_string(rd()));
      if (fs::create_directory(path_)) break;
    }
  }
  ~temp_dir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const run_error& e) {
    return e.what();
  }
  return "<no error>";
}

TEST(TextFile, RecordsEndInCrLfAndReplaceTheOldFile) {
  temp_dir dir;
  std::string path = dir.file("Motor 1.txt");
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

TEST(TextFile, LargeOutputGoesOutInBlocksInOrder) {
  temp_dir dir;
  std::string path = dir.file("big.txt");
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

TEST(TextFile, DestructorWritesWhatIsBuffered) {
  temp_dir dir;
  std::string path = dir.file("unclosed.txt");
  {
    text_file f(path);
    f.put_record("abc");
  }
  EXPECT_EQ(read_file(path), "abc\r\n");
}

TEST(TextFile, FailuresNameTheFileAndWhatWentWrong) {
  temp_dir dir;
  std::string missing = dir.file("output") + "/Motor.txt";
  EXPECT_EQ(message_of([&] { text_file f(missing); }),
            missing + ": o diretório '" + dir.file("output") + "/' não existe");

  EXPECT_EQ(message_of([] { text_file f("./no-such-dir-tervol/Motor.txt"); }),
            "./no-such-dir-tervol/Motor.txt: o diretório './no-such-dir-tervol/' não existe");

  // The name of an existing directory cannot become a file.
  fs::create_directory(dir.file("sub"));
  EXPECT_EQ(message_of([&] { text_file f(dir.file("sub")); }),
            dir.file("sub") + ": não foi possível criar o arquivo (é um diretório)");
}

TEST(TextFile, FullDiskIsReportedOnCloseOrWhileWriting) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_EQ(message_of([] {
              text_file f("/dev/full");
              f.put_record("one record");
              f.close();
            }),
            "/dev/full: erro ao gravar o arquivo (não há espaço no dispositivo)");
  // A long statement fills the buffer: the block write itself fails.
  EXPECT_EQ(message_of([] {
              text_file f("/dev/full");
              std::string record(1000, 'r');
              for (int i = 0; i < 2000; ++i) f.put_record(record);
            }),
            "/dev/full: erro ao gravar o arquivo (não há espaço no dispositivo)");
  // The destructor closes quietly.
  EXPECT_NO_THROW({
    text_file f("/dev/full");
    f.put_record("lost");
  });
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

TEST(Console, CarriageControlOfEachRecord) {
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

TEST(Console, MessagesOfARun) {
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

TEST(ErrorReports, FileLineAndWhat) {
  EXPECT_STREQ(tervol::input_error("motor.par", 7, "esperado um número inteiro, encontrado '2.0'").what(),
               "motor.par, linha 7: esperado um número inteiro, encontrado '2.0'");
  EXPECT_STREQ(tervol::file_error("./output/x.txt", "erro ao gravar o arquivo").what(),
               "./output/x.txt: erro ao gravar o arquivo");
}

}  // namespace
