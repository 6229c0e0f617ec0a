// Dekker's exact product of two doubles, shared by the power and logarithms
// and by the cosine: each operation rounds on its own (no fused multiply-add),
// so that the pair is the same on every processor.
#pragma once

namespace tervol::numeric_detail {

// An unevaluated sum hi + lo, |lo| at most about half an ulp of hi.
struct dd {
  double hi;
  double lo;
};

// a * b = p + e exactly (for |a|, |b| < 2^996), each factor split by
// Veltkamp's method into halves of 26 bits.
inline __attribute__((always_inline)) dd dekker_product(double a, double b) {
  constexpr double splitter = 0x1p27 + 1;
  const double p = a * b;
  const double ca = splitter * a;
  const double ah = ca - (ca - a);
  const double al = a - ah;
  const double cb = splitter * b;
  const double bh = cb - (cb - b);
  const double bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace tervol::numeric_detail
