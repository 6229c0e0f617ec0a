#include "records/free_form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/decimal.h"
#include "records/fields.h"

namespace tervol {

namespace {

constexpr std::size_t free_form_room = 78;       // item bytes after the leading blank
constexpr std::size_t free_form_text_room = 79;  // bytes a split text fills
constexpr std::size_t integer_width = 11;
constexpr std::size_t real_width = 24;

// The text of an integer without blanks at buf (at most 11 bytes); returns its length.
std::size_t free_form_integer(std::int32_t v, char* buf) {
  char digits[16];
  std::uint64_t u = v < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(v)) : static_cast<std::uint64_t>(v);
  int nd = unsigned_digits(u, digits + sizeof digits);
  std::size_t n = 0;
  if (v < 0) buf[n++] = '-';
  std::memcpy(buf + n, digits + sizeof digits - nd, static_cast<std::size_t>(nd));
  return n + static_cast<std::size_t>(nd);
}

// The free-form records of a statement as they are built: `used` item bytes
// in the current record after its blank.
class free_form_writer {
 public:
  explicit free_form_writer(record_list& out) : out_(out) { out_.push_back(' '); }

  void text(std::string_view t) {
    while (used_ + t.size() > free_form_room) {
      std::size_t take = free_form_text_room - used_;
      out_.append(t.substr(0, take));
      t.remove_prefix(take);
      next_record();
    }
    out_.append(t);
    used_ += t.size();
  }

  // A number's text right-justified in its width. A number that does not fit
  // starts the next record, where the blanks of its field stand in place of
  // the record's leading blank.
  void number(const char* text, std::size_t n, std::size_t width) {
    if (numeric_seen_) ++width;
    numeric_seen_ = true;
    width = std::max(width, n);
    if (used_ + width > free_form_room) {
      out_.end_record();
      used_ = 0;
    }
    out_.append(width - n, ' ');
    out_.append(std::string_view(text, n));
    used_ += width;
  }

  void finish() { out_.end_record(); }

 private:
  void next_record() {
    out_.end_record();
    out_.push_back(' ');
    used_ = 0;
  }

  record_list& out_;
  std::size_t used_ = 0;
  bool numeric_seen_ = false;
};

}  // namespace

void render_free_form(record_list& out, std::span<const item> items) {
  free_form_writer w(out);
  char text[40];
  for (const item& it : items) {
    switch (it.k) {
      case item::kind::text:
        w.text(it.t);
        break;
      case item::kind::integer:
        w.number(text, free_form_integer(it.i, text), integer_width);
        break;
      case item::kind::real:
        w.number(text, free_form_real(it.r, text), real_width);
        break;
    }
  }
  w.finish();
}

}  // namespace tervol
