// Formatted output statements: a compiled format run over a statement's items,
// each item written into the field of its descriptor, and the statements that
// hand the records to a sink, into a text, or into a caller's buffer.

#include "records/format.h"

#include <cstring>
#include <stdexcept>

#include "records/error.h"
#include "records/fields.h"
#include "records/format_compile.h"
#include "records/free_form.h"
#include "records/record_buffer.h"

namespace tervol {

namespace {

// The record being built: its bytes and the position `pos` (0 = first byte).
// Positions past the bytes written are pending blanks, written only when a
// byte follows them in the same record. Fields are written in place, without
// initialising them first.
class record_writer {
 public:
  std::size_t pos = 0;

  // The w bytes of a field at the position, to be written whole by the caller.
  char* field(std::size_t w) {
    std::size_t len = bytes_.size();
    std::size_t need = pos + w;
    if (need > len) {
      bytes_.resize(need);
      if (pos > len) std::memset(bytes_.data() + len, ' ', pos - len);
    }
    char* f = bytes_.data() + pos;
    pos = need;
    return f;
  }
  void put(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(field(bytes.size()), bytes.data(), bytes.size());
  }
  std::string_view record() const { return {bytes_.data(), bytes_.size()}; }
  void restart() {
    bytes_.clear();
    pos = 0;
  }

 private:
  inline_buffer<char, 512> bytes_;
};

[[noreturn]] void item_mismatch(const compiled_format::program& p, const char* expected) {
  throw run_error("formato " + p.source + ": esperado um item " + expected);
}

const compiled_format::program& program_of(const compiled_format& format) {
  const compiled_format::program* p = format.get();
  if (p == nullptr) throw std::invalid_argument("formato vazio");
  return *p;
}

// One statement under a compiled format: walks its elements, writes each
// item into the field of its descriptor, and hands every finished record to
// `records`. When the format ends with items left, the record ends and the
// statement resumes at the reversion point; it ends at the first data
// descriptor that finds no item left (or at the format's end).
class format_run {
 public:
  format_run(const compiled_format::program& p, std::span<const item> items, record_sink& records)
      : p_(p), items_(items), records_(records) {}

  void run() {
    const std::size_t n_ops = p_.ops.size();
    for (;;) {
      if (pc_ == n_ops) {
        if (next_ == items_.size()) break;
        revert();
        continue;
      }
      const format_op& op = p_.ops[pc_];
      if (!op.takes_item()) {
        control(op);
      } else if (!data(op)) {
        break;
      }
    }
    records_.put_record(w_.record());
  }

 private:
  void end_record() {
    records_.put_record(w_.record());
    w_.restart();
  }

  // Reversion: a new record from the reversion point, unless the format has
  // no descriptor that would take the items left.
  void revert() {
    if (!took_item_) throw run_error("formato " + p_.source + ": sem descritor para os itens");
    took_item_ = false;
    end_record();
    pc_ = p_.reversion;
    depth_ = 0;
  }

  // An element that takes no item: groups, literals, moves, record ends, P.
  void control(const format_op& op) {
    switch (op.c) {
      case format_op::code::group:
        if (op.rep <= 0) {
          pc_ = static_cast<std::size_t>(op.link) + 1;
          return;
        }
        stack_[depth_++] = {pc_, op.rep};
        break;
      case format_op::code::group_end:
        if (--stack_[depth_ - 1].left > 0) {
          pc_ = stack_[depth_ - 1].begin + 1;
          return;
        }
        --depth_;
        break;
      case format_op::code::literal:
        w_.put(std::string_view(p_.literals).substr(op.lit_off, op.lit_len));
        break;
      case format_op::code::skip:
        if (op.w < 0 && static_cast<std::size_t>(-op.w) > w_.pos)
          w_.pos = 0;
        else
          w_.pos = static_cast<std::size_t>(static_cast<long>(w_.pos) + op.w);
        break;
      case format_op::code::tab:
        w_.pos = op.w > 1 ? static_cast<std::size_t>(op.w - 1) : 0;
        break;
      case format_op::code::slash:
        for (int r = 0; r < op.rep; ++r) end_record();
        break;
      case format_op::code::scale:
        k_ = op.w;
        break;
      default:
        break;
    }
    ++pc_;
  }

  // A data descriptor and its repetitions; false when the items ran out,
  // which ends the statement.
  bool data(const format_op& op) {
    if (op.sets_scale && next_ < items_.size()) k_ = op.scale;
    for (int r = 0; r < op.rep; ++r) {
      if (next_ == items_.size()) return false;
      took_item_ = true;
      put_item(op, items_[next_++]);
    }
    ++pc_;
    return true;
  }

  void put_item(const format_op& op, const item& it) {
    const auto w = static_cast<std::size_t>(op.w);
    switch (op.c) {
      case format_op::code::i:
        if (it.k != item::kind::integer) item_mismatch(p_, "inteiro");
        return integer_field(w_.field(w), op.w, op.d, it.i);
      case format_op::code::f:
        if (it.k != item::kind::real) item_mismatch(p_, "real");
        return real_fixed_field(w_.field(w), op.w, op.d, k_, it.r);
      case format_op::code::e:
        if (it.k != item::kind::real) item_mismatch(p_, "real");
        return real_exponent_field(w_.field(w), op.w, op.d, op.e, op.e_given, k_, it.r);
      default:  // A: the text as it is without a width
        if (it.k != item::kind::text) item_mismatch(p_, "texto");
        if (op.w < 0) return w_.put(it.t);
        if (op.w > 0) text_field(w_.field(w), op.w, it.t);
        return;
    }
  }

  struct frame {
    std::size_t begin;  // the group's element
    int left;           // repetitions still to run, this one included
  };

  const compiled_format::program& p_;
  std::span<const item> items_;
  record_sink& records_;
  record_writer w_;
  frame stack_[17];
  int depth_ = 0;
  int k_ = 0;                // scale factor
  std::size_t next_ = 0;     // the next item
  bool took_item_ = false;   // since the start or the last reversion
  std::size_t pc_ = 0;       // the element being run
};

void run_format(const compiled_format& format, std::span<const item> items, record_sink& records) {
  format_run(program_of(format), items, records).run();
}

// Appends each record and its terminator to a text.
class terminated_records final : public record_sink {
 public:
  terminated_records(std::string& out, std::string_view terminator) : out_(out), terminator_(terminator) {}
  void put_record(std::string_view bytes) override {
    out_.append(bytes);
    out_.append(terminator_);
  }

 private:
  std::string& out_;
  std::string_view terminator_;
};

}  // namespace

void render_formatted(std::string& out, const compiled_format& format, std::span<const item> items,
                      std::string_view terminator) {
  terminated_records records(out, terminator);
  run_format(format, items, records);
}

void write_formatted(record_sink& sink, const compiled_format& format, std::span<const item> items) {
  // The statement is rendered whole before the sink receives any record.
  record_list records;
  run_format(format, items, records);
  records.send(sink);
}

void write_formatted(record_sink& sink, const compiled_format& format, std::initializer_list<item> items) {
  write_formatted(sink, format, std::span<const item>(items.begin(), items.size()));
}

void write_formatted(record_sink& sink, std::string_view format, std::initializer_list<item> items) {
  write_formatted(sink, compile_format(format), std::span<const item>(items.begin(), items.size()));
}

void write_free_form(record_sink& sink, std::span<const item> items) {
  record_list records;
  render_free_form(records, items);
  records.send(sink);
}

void write_free_form(record_sink& sink, std::initializer_list<item> items) {
  write_free_form(sink, std::span<const item>(items.begin(), items.size()));
}

void write_to_text(std::string& text, const compiled_format& format, std::span<const item> items) {
  // Every item is rendered before the text changes, so an item may view it.
  record_list records;
  run_format(format, items, records);
  std::string_view bytes = records.bytes();
  if (records.count() != 1 || bytes.size() > text.size())
    throw run_error("formato " + format.get()->source + ": registro não cabe no texto de destino");
  std::memcpy(text.data(), bytes.data(), bytes.size());
  std::memset(text.data() + bytes.size(), ' ', text.size() - bytes.size());
}

void write_to_text(std::string& text, std::string_view format, std::initializer_list<item> items) {
  write_to_text(text, compile_format(format), std::span<const item>(items.begin(), items.size()));
}

}  // namespace tervol
