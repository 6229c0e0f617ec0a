// Buffers of rendered records, owned by whoever renders a statement: they live
// in the owner's frame while they fit and grow onto the heap beyond, so a
// statement costs no allocation and any number of statements may be rendered
// at once (a sink may itself write a statement while it receives records).
//
// Internal to the records library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "records/format.h"

namespace tervol {

// A growable array of N elements in place, more on the heap. New elements are
// not initialised, so that fields are written where they will stay.
template <class T, std::size_t N>
class inline_buffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  inline_buffer() = default;
  inline_buffer(const inline_buffer&) = delete;
  inline_buffer& operator=(const inline_buffer&) = delete;

  T* data() { return p_; }
  const T* data() const { return p_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return p_[i]; }
  const T& operator[](std::size_t i) const { return p_[i]; }

  // Makes the buffer n elements long, keeping the first ones; elements past
  // the old size are left uninitialised.
  void resize(std::size_t n) {
    if (n > cap_) [[unlikely]]
      grow(n);
    size_ = n;
  }
  // Appends n uninitialised elements and returns the first.
  T* extend(std::size_t n) {
    std::size_t at = size_;
    resize(at + n);
    return p_ + at;
  }
  void push_back(const T& v) { *extend(1) = v; }
  void append(const T* v, std::size_t n) {
    if (n != 0) std::memcpy(extend(n), v, n * sizeof(T));
  }
  void clear() { size_ = 0; }

 private:
  [[gnu::noinline]] void grow(std::size_t need) {
    std::size_t cap = std::max(need, 2 * cap_);
    auto heap = std::make_unique_for_overwrite<T[]>(cap);
    std::memcpy(heap.get(), p_, size_ * sizeof(T));
    heap_ = std::move(heap);
    p_ = heap_.get();
    cap_ = cap;
  }

  T* p_ = in_place_;
  std::size_t size_ = 0;
  std::size_t cap_ = N;
  std::unique_ptr<T[]> heap_;
  T in_place_[N];
};

// The records of one statement, kept until the statement has rendered all of
// them: their bytes one after another and where each ends.
class record_list final : public record_sink {
 public:
  // Adds a whole record.
  void put_record(std::string_view bytes) override {
    append(bytes);
    end_record();
  }
  // Bytes of the record being built, and its end.
  void append(std::string_view bytes) { bytes_.append(bytes.data(), bytes.size()); }
  void append(std::size_t n, char c) {
    if (n != 0) std::memset(bytes_.extend(n), c, n);
  }
  void push_back(char c) { bytes_.push_back(c); }
  void end_record() { ends_.push_back(bytes_.size()); }

  std::size_t count() const { return ends_.size(); }
  // Every byte of every record, without boundaries.
  std::string_view bytes() const { return {bytes_.data(), bytes_.size()}; }
  // Hands the records to `sink` in order, one call each.
  void send(record_sink& sink) const {
    std::size_t begin = 0;
    for (std::size_t k = 0; k < ends_.size(); ++k) {
      sink.put_record(std::string_view(bytes_.data() + begin, ends_[k] - begin));
      begin = ends_[k];
    }
  }

 private:
  inline_buffer<char, 1024> bytes_;
  inline_buffer<std::size_t, 16> ends_;
};

}  // namespace tervol
