// Compiling a format string in edit-descriptor notation: the descriptors the
// system uses (I, F, E, A, X, T, TL, TR, P, "/", literals and groups), then
// groups written out and scale factors folded into the descriptor they govern,
// so that the statements run straight through their elements.

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "records/format_compile.h"

namespace tervol {

namespace {

[[noreturn]] void bad_format(std::string_view f, const char* why) {
  throw std::invalid_argument("formato inválido " + std::string(f) + ": " + why);
}

class format_parser {
 public:
  explicit format_parser(std::string_view f) : src_(f) {
    // Blanks outside literals carry no meaning; drop them first.
    char quote = 0;
    for (char c : f) {
      if (quote) {
        s_.push_back(c);
        if (c == quote) quote = 0;  // a doubled delimiter reopens at once
      } else if (c == '\'' || c == '"') {
        quote = c;
        s_.push_back(c);
      } else if (c != ' ' && c != '\t') {
        s_.push_back(c);
      }
    }
  }

  void parse(compiled_format::program& p) {
    p_ = &p;
    if (peek() != '(') bad_format(src_, "esperado '('");
    ++i_;
    list(1);
    // Bytes after the closing parenthesis are ignored.
  }

 private:
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  static char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  bool number(int& v) {
    if (!is_digit(peek())) return false;
    long x = 0;
    while (is_digit(peek())) {
      x = x * 10 + (s_[i_++] - '0');
      if (x > 1000000) bad_format(src_, "número grande demais");
    }
    v = static_cast<int>(x);
    return true;
  }
  int required_number() {
    int v;
    if (!number(v)) bad_format(src_, "esperado um número");
    return v;
  }

  void push(const format_op& op) { p_->ops.push_back(op); }

  void literal() {
    char q = s_[i_++];
    format_op op{format_op::code::literal};
    op.lit_off = static_cast<std::uint32_t>(p_->literals.size());
    for (;;) {
      if (i_ >= s_.size()) bad_format(src_, "literal sem fim");
      char c = s_[i_++];
      if (c == q) {
        if (peek() == q) {
          p_->literals.push_back(q);
          ++i_;
          continue;
        }
        break;
      }
      p_->literals.push_back(c);
    }
    op.lit_len = static_cast<std::uint32_t>(p_->literals.size() - op.lit_off);
    push(op);
  }

  // A data descriptor (I, F, E, A) with its repeat count.
  bool data_descriptor(char letter, int rep) {
    format_op op{};
    op.rep = rep;
    switch (letter) {
      case 'I':
        op.c = format_op::code::i;
        op.w = required_number();
        op.d = 1;
        if (peek() == '.') {
          ++i_;
          op.d = required_number();
        }
        break;
      case 'F':
        op.c = format_op::code::f;
        op.w = required_number();
        if (peek() != '.') bad_format(src_, "esperado '.' em F");
        ++i_;
        op.d = required_number();
        break;
      case 'E':
        op.c = format_op::code::e;
        op.w = required_number();
        if (peek() != '.') bad_format(src_, "esperado '.' em E");
        ++i_;
        op.d = required_number();
        if (upper(peek()) == 'E' && i_ + 1 < s_.size() && is_digit(s_[i_ + 1])) {
          ++i_;
          op.e = required_number();
          op.e_given = true;
        }
        break;
      case 'A':
        op.c = format_op::code::a;
        op.w = -1;
        number(op.w);
        break;
      default:
        return false;
    }
    push(op);
    return true;
  }

  void group(int rep, int depth) {
    if (depth > 15) bad_format(src_, "grupos aninhados demais");
    std::size_t begin = p_->ops.size();
    format_op op{format_op::code::group};
    op.rep = rep;
    push(op);
    if (depth == 1) p_->reversion = begin;
    list(depth + 1);
    format_op end{format_op::code::group_end};
    end.link = static_cast<int>(begin);
    p_->ops[begin].link = static_cast<int>(p_->ops.size());
    push(end);
  }

  // Elements up to and including the ")" that closes this list.
  void list(int depth) {
    for (;;) {
      char c = peek();
      if (c == '\0') bad_format(src_, "esperado ')'");
      if (c == ')') {
        ++i_;
        return;
      }
      element(depth);
    }
  }

  // One element of a list; a comma between elements is an empty one.
  void element(int depth) {
    switch (peek()) {
      case ',':
        ++i_;
        return;
      case '\'':
      case '"':
        literal();
        return;
      case '/':
        ++i_;
        push(format_op{format_op::code::slash});
        return;
      case '(':
        ++i_;
        group(1, depth);
        return;
      default:
        break;
    }
    bool negative = false, sign = false;
    if (peek() == '+' || peek() == '-') {
      negative = peek() == '-';
      sign = true;
      ++i_;
    }
    int n = 0;
    bool counted = number(n);
    if (sign && !counted) bad_format(src_, "sinal sem número");
    if (counted)
      counted_element(negative ? -n : n, sign, depth);
    else
      plain_element();
  }

  // An element after a count n: a scale factor nP (the only one that takes a
  // sign), nX, a repeated group, n slashes, or a repeated data descriptor.
  void counted_element(int n, bool sign, int depth) {
    char letter = upper(peek());
    ++i_;
    if (letter == 'P') {
      format_op op{format_op::code::scale};
      op.w = n;
      return push(op);
    }
    if (sign) bad_format(src_, "número com sinal fora de P");
    if (letter == 'X') {
      format_op op{format_op::code::skip};
      op.w = n;
      return push(op);
    }
    if (letter == '(') return group(n, depth);
    if (letter == '/') {
      format_op op{format_op::code::slash};
      op.rep = n;
      return push(op);
    }
    if (n == 0) bad_format(src_, "repetição nula");
    if (!data_descriptor(letter, n)) bad_format(src_, "descritor desconhecido");
  }

  // An element without a count: X, a move T, TR or TL, or a data descriptor.
  void plain_element() {
    char letter = upper(peek());
    ++i_;
    if (letter == 'X') {
      format_op op{format_op::code::skip};
      op.w = 1;
      return push(op);
    }
    if (letter == 'T') return move();
    if (!data_descriptor(letter, 1)) bad_format(src_, "descritor desconhecido");
  }

  // After a T: Tn to column n, TRn n positions on, TLn n positions back.
  void move() {
    char next = upper(peek());
    format_op op{};
    if (next == 'R' || next == 'L') {
      ++i_;
      op.c = format_op::code::skip;
      op.w = required_number();
      if (next == 'L') op.w = -op.w;
    } else {
      op.c = format_op::code::tab;
      op.w = required_number();
    }
    push(op);
  }

  std::string_view src_;
  std::string s_;
  std::size_t i_ = 0;
  compiled_format::program* p_ = nullptr;
};

// Groups written out as their repetitions, so that a statement runs straight
// through its elements. Records where the reversion point lands.
void expand_groups(const std::vector<format_op>& ops, std::size_t begin, std::size_t end, std::size_t reversion,
                   std::vector<format_op>& out, std::size_t& flat_reversion) {
  for (std::size_t i = begin; i < end; ++i) {
    const format_op& op = ops[i];
    if (op.c != format_op::code::group) {
      out.push_back(op);
      continue;
    }
    if (i == reversion) flat_reversion = out.size();
    auto close = static_cast<std::size_t>(op.link);
    for (int r = 0; r < op.rep; ++r) expand_groups(ops, i + 1, close, reversion, out, flat_reversion);
    i = close;
  }
}

std::size_t expanded_size(const std::vector<format_op>& ops, std::size_t begin, std::size_t end) {
  std::size_t n = 0;
  for (std::size_t i = begin; i < end && n <= 4096; ++i) {
    if (ops[i].c == format_op::code::group) {
      auto close = static_cast<std::size_t>(ops[i].link);
      n += static_cast<std::size_t>(std::max(ops[i].rep, 0)) * expanded_size(ops, i + 1, close);
      i = close;
    } else {
      ++n;
    }
  }
  return n;
}

// Flattens the groups of a format of modest size and folds each P into the
// F or E that follows it (unless that descriptor is where reversion resumes,
// which must not set the factor again).
void simplify(compiled_format::program& p) {
  if (expanded_size(p.ops, 0, p.ops.size()) > 4096) return;
  std::vector<format_op> flat;
  std::size_t flat_reversion = p.reversion == 0 ? 0 : p.ops.size();
  expand_groups(p.ops, 0, p.ops.size(), p.reversion, flat, flat_reversion);
  if (p.reversion != 0 && flat_reversion == p.ops.size()) return;  // the group repeats zero times
  std::vector<format_op> folded;
  std::size_t folded_reversion = 0;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    if (i == flat_reversion) folded_reversion = folded.size();
    const format_op& op = flat[i];
    if (op.c == format_op::code::scale && i + 1 < flat.size() && i + 1 != flat_reversion &&
        (flat[i + 1].c == format_op::code::e || flat[i + 1].c == format_op::code::f)) {
      format_op next = flat[i + 1];
      next.sets_scale = true;
      next.scale = op.w;
      folded.push_back(next);
      ++i;
      continue;
    }
    folded.push_back(op);
  }
  if (flat_reversion >= flat.size()) folded_reversion = folded.size();
  p.ops = std::move(folded);
  p.reversion = folded_reversion;
}

}  // namespace

compiled_format compile_format(std::string_view format) {
  auto p = std::make_shared<compiled_format::program>();
  p->source = std::string(format);
  format_parser(format).parse(*p);
  simplify(*p);
  compiled_format c;
  c.program_ = std::move(p);
  return c;
}

}  // namespace tervol
