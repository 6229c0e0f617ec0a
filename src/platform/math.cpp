// Correctly rounded (in all but vanishingly rare cases) power and logarithms.
// Each value is first computed quickly to about 2^-70 with a bound on its
// error; when every value within the bound rounds to the same double, that is
// the result. Otherwise (about once in a few thousand calls) it is computed
// again in double-double arithmetic to about 2^-100 and then rounded. In both,
// the argument is reduced against a table point and the rest goes through a
// short series. Only +, -, *, / of IEEE doubles are used (no library
// mathematics, no fused multiply-add), so every platform computes the same
// bits. The tables come from tests/windows/make_math_tables.py.
#include "platform/math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tervol {

namespace {

// An unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct dd {
  // The pair's value rounded to a double, as long as the pair is normalised; portable_log relies
  // on this when it returns log_dd(x).hi alone.
  double hi;
  // What rounding to hi left out. After lo has grown, the pair must go through one of the two sums
  // below again, or hi may no longer be the rounded value.
  double lo;
};

// a + b exactly, when |a| >= |b| (or a is 0).
inline dd quick_two_sum(double a, double b) {
  // s - a is the part of b that reached s; taking it from b leaves what rounding lost. With a =
  // 2^53 and b = 1, s is 2^53 and lo is 1. Compiler options that let floating-point sums be
  // reordered would turn lo into 0 and break everything built on it.
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly, any order of magnitude.
inline dd two_sum(double a, double b) {
  // v is the share of b in s and s - v the share of a; the two differences recover what each
  // operand lost. With a = 1 and b = 2^53, s is 2^53, v is 2^53 - 1, a loses nothing and b - v
  // gives lo = 1.
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// Splits a into two halves of 26 bits each (Dekker), for exact products.
inline void split(double a, double& hi, double& lo) {
  // Multiplying by 2^27 + 1 and subtracting back rounds a to its upper bits. The product must not
  // overflow, so |a| has to stay below about 2^996.
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b exactly (no fused multiply-add needed).
inline dd two_prod(double a, double b) {
  // The halves are short enough for their four products to be exact. Subtracting p from the
  // largest one first cancels the leading bits, and the rest adds up to the rounding error of p.
  // For a = b = 1 + 2^-30, p is 1 + 2^-29 and the second part 2^-60.
  const double p = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// Sum of two pairs. The low halves are added with their own rounding error, and the result is
// normalised twice, so that accuracy survives when the high halves nearly cancel, as t and k
// ln2/64 do in exp_dd.
inline dd add(dd a, dd b) {
  dd s = two_sum(a.hi, b.hi);
  const dd t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}

// Cheaper form for a plain double: the low half is added with a single rounding, whose error is of
// the order of 2^-106 of the larger operand.
inline dd add(dd a, double b) {
  dd s = two_sum(a.hi, b);
  s.lo += a.lo;
  return quick_two_sum(s.hi, s.lo);
}

// Product of two pairs. The high halves are multiplied exactly and the cross products added in
// plain arithmetic; a.lo * b.lo, about 2^-106 of the result, is dropped.
inline dd mul(dd a, dd b) {
  dd p = two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quick_two_sum(p.hi, p.lo);
}

// The same with a second operand that has no low half, so one cross product is enough.
inline dd mul(dd a, double b) {
  dd p = two_prod(a.hi, b);
  p.lo += a.lo * b;
  return quick_two_sum(p.hi, p.lo);
}

// Negating both halves is exact and keeps the pair normalised.
inline dd neg(dd a) { return {-a.hi, -a.lo}; }

// a / b for an exact numerator.
inline dd div(double a, dd b) {
  // q1 is the quotient to double accuracy. What remains of a after subtracting b * q1 is small, so
  // dividing it by b.hi alone gives a good enough correction. A zero numerator gives zero; b must
  // not be zero, and in log_dd it is at least 1.5.
  const double q1 = a / b.hi;
  const dd r = mul(b, q1);
  const double rem = (a - r.hi) - r.lo;
  return quick_two_sum(q1, rem / b.hi);
}

// log(i / 128) for i = 96..192, the reduction points of the logarithm.
constexpr dd log_points[97] = {
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},  // 96
    {-0x1.1bf99635a6b95p-2, 0x1.12aeb84249223p-57},  // 97
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},  // 98
    {-0x1.07138604d5862p-2, -0x1.cdb16ed4e9138p-56},  // 99
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},  // 100
    {-0x1.e530effe71012p-3, -0x1.2276041f43042p-59},  // 101
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},  // 102
    {-0x1.bd087383bd8adp-3, -0x1.dd355f6a516d7p-60},  // 103
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},  // 104
    {-0x1.95a5adcf7017fp-3, -0x1.142c507fb7a3dp-58},  // 105
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},  // 106
    {-0x1.6f0128b756abcp-3, 0x1.8de59c21e166cp-57},  // 107
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},  // 108
    {-0x1.4913d8333b561p-3, 0x1.0d5604930f135p-58},  // 109
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},  // 110
    {-0x1.23d712a49c202p-3, 0x1.6e38161051d69p-57},  // 111
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},  // 112
    {-0x1.fe89139dbd566p-4, 0x1.ac9f4215f9393p-58},  // 113
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},  // 114
    {-0x1.b6ac88dad5b1cp-4, 0x1.0057eed1ca59fp-59},  // 115
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},  // 116
    {-0x1.700d30aeac0e1p-4, 0x1.72566212cdd05p-61},  // 117
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},  // 118
    {-0x1.2aa04a44717a5p-4, 0x1.d15d38d2fa3f7p-58},  // 119
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},  // 120
    {-0x1.ccb73cdddb2ccp-5, 0x1.e48fb0500efd4p-59},  // 121
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},  // 122
    {-0x1.466aed42de3eap-5, 0x1.cdd6f7f4a137ep-59},  // 123
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},  // 124
    {-0x1.8492528c8cabfp-6, 0x1.d192d0619fa67p-60},  // 125
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},  // 126
    {-0x1.010157588de71p-7, -0x1.46662d417ced0p-62},  // 127
    {0x0p+0, 0x0p+0},  // 128
    {0x1.fe02a6b106789p-8, -0x1.e44b7e3711ebfp-67},  // 129
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},  // 130
    {0x1.7b91b07d5b11bp-6, -0x1.5b602ace3a510p-60},  // 131
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},  // 132
    {0x1.39e87b9febd60p-5, -0x1.5bfa937f551bbp-59},  // 133
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},  // 134
    {0x1.b42dd711971bfp-5, -0x1.eb9759c130499p-60},  // 135
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},  // 136
    {0x1.16536eea37ae1p-4, -0x1.79da3e8c22cdap-60},  // 137
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},  // 138
    {0x1.51b073f06183fp-4, 0x1.a49e39a1a8be4p-58},  // 139
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},  // 140
    {0x1.8c345d6319b21p-4, -0x1.4a697ab3424a9p-61},  // 141
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},  // 142
    {0x1.c5e548f5bc743p-4, 0x1.5d617ef8161b1p-60},  // 143
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},  // 144
    {0x1.fec9131dbeabbp-4, -0x1.5746b9981b36cp-58},  // 145
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},  // 146
    {0x1.1b72ad52f67a0p-3, 0x1.483023472cd74p-58},  // 147
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},  // 148
    {0x1.371fc201e8f74p-3, 0x1.de6cb62af18a0p-58},  // 149
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},  // 150
    {0x1.526e5e3a1b438p-3, -0x1.746ff8a470d3ap-57},  // 151
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},  // 152
    {0x1.6d60fe719d21dp-3, -0x1.caae268ecd179p-57},  // 153
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},  // 154
    {0x1.87fa06520c911p-3, -0x1.bf7fdbfa08d9ap-57},  // 155
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},  // 156
    {0x1.a23bc1fe2b563p-3, 0x1.93711b07a998cp-59},  // 157
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},  // 158
    {0x1.bc286742d8cd6p-3, 0x1.4fce744870f55p-58},  // 159
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},  // 160
    {0x1.d5c216b4fbb91p-3, 0x1.6e443597e4d40p-57},  // 161
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},  // 162
    {0x1.ef0adcbdc5936p-3, 0x1.48637950dc20dp-57},  // 163
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},  // 164
    {0x1.0402594b4d041p-2, -0x1.28ec217a5022dp-57},  // 165
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},  // 166
    {0x1.1058bf9ae4ad5p-2, 0x1.89fa0ab4cb31dp-58},  // 167
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},  // 168
    {0x1.1c898c16999fbp-2, -0x1.0e5c62aff1c44p-60},  // 169
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},  // 170
    {0x1.2895a13de86a3p-2, 0x1.7ad24c13f040ep-56},  // 171
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},  // 172
    {0x1.347dd9a987d55p-2, -0x1.4dd4c580919f8p-57},  // 173
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},  // 174
    {0x1.404308686a7e4p-2, -0x1.0bcfb6082ce6dp-56},  // 175
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},  // 176
    {0x1.4be5f957778a1p-2, -0x1.259b35b04813dp-57},  // 177
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},  // 178
    {0x1.5767717455a6cp-2, 0x1.526adb283660cp-56},  // 179
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},  // 180
    {0x1.62c82f2b9c795p-2, 0x1.7b7af915300e5p-57},  // 181
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},  // 182
    {0x1.6e08eaa2ba1e4p-2, -0x1.cfb1b39ca3a0fp-56},  // 183
    {0x1.739d7f6bbd007p-2, -0x1.8c76ceb014b04p-56},  // 184
    {0x1.792a55fdd47a2p-2, 0x1.f057691fe9ed7p-56},  // 185
    {0x1.7eaf83b82afc3p-2, 0x1.92ce979ed2950p-56},  // 186
    {0x1.842d1da1e8b17p-2, 0x1.24ec519784676p-56},  // 187
    {0x1.89a3386c1425bp-2, -0x1.29639dfbbf0fbp-56},  // 188
    {0x1.8f11e873662c7p-2, 0x1.f85da755a61a3p-56},  // 189
    {0x1.947941c2116fbp-2, -0x1.16cc8bae0bbe4p-56},  // 190
    {0x1.99d958117e08bp-2, -0x1.a2b6889dc3e72p-57},  // 191
    {0x1.9f323ecbf984cp-2, -0x1.a92e513217f5cp-59},  // 192
};

// Near-inverses of the reduction points: 128 / i rounded to 26 bits, so that
// m * invc is exact in two doubles, and -log(invc).
struct inverse_point {
  // Factor that brings m close to 1. Its 26 bits matter: log_fast multiplies it by the halves of m
  // without splitting it, and a longer value would make those products inexact.
  double invc;
  // Logarithm that matches the rounded invc, which is why log_points cannot serve here: for i = 96
  // invc is slightly more than 4/3, and this value already differs from log(96 / 128) in the
  // eighth hexadecimal digit. Changing an invc requires changing its neg_log.
  dd neg_log;
};

// Entry k belongs to i = k + 96, over the whole range reduce returns. For i = 128 the factor is 1
// and the logarithm 0, so that near x = 1 no table error is added to a result that is itself close
// to 0.
constexpr inverse_point inverse_points[97] = {
    {0x1.5555558000000p+0, {-0x1.269621934db92p-2, 0x1.f1051fb7a52afp-60}},  // 96
    {0x1.51d07e8000000p+0, {-0x1.1bf995a9a6b94p-2, -0x1.1228a3a707c43p-56}},  // 97
    {0x1.4e5e0a8000000p+0, {-0x1.1178e84a7e47cp-2, 0x1.7263a5ed81be6p-57}},  // 98
    {0x1.4afd6a0000000p+0, {-0x1.071385f4d5862p-2, -0x1.c5b16ed4d3be3p-56}},  // 99
    {0x1.47ae148000000p+0, {-0x1.f991c6eb3b379p-3, -0x1.e665066fc2b4cp-57}},  // 100
    {0x1.446f868000000p+0, {-0x1.e530f10671011p-3, -0x1.e7605959b03f5p-63}},  // 101
    {0x1.4141418000000p+0, {-0x1.d10380b655e79p-3, 0x1.8e75b1e0ce42ep-59}},  // 102
    {0x1.3e22cc0000000p+0, {-0x1.bd0874c3bd8abp-3, -0x1.fba6ac93f4d84p-57}},  // 103
    {0x1.3b13b10000000p+0, {-0x1.a93ed248ad9e1p-3, -0x1.795f517d2e402p-58}},  // 104
    {0x1.3813810000000p+0, {-0x1.95a5ac5f7017dp-3, -0x1.18589d09849c7p-59}},  // 105
    {0x1.3521cf8000000p+0, {-0x1.823c15051a3c0p-3, -0x1.39a619ca30fa4p-62}},  // 106
    {0x1.323e348000000p+0, {-0x1.6f0127cf56abbp-3, 0x1.adcb38c2c9784p-58}},  // 107
    {0x1.2f684c0000000p+0, {-0x1.5bf407b543db1p-3, 0x1.1f5b3f6b8a29ap-61}},  // 108
    {0x1.2c9fb50000000p+0, {-0x1.4913d9433b560p-3, 0x1.0aab01e32cdf0p-57}},  // 109
    {0x1.29e4128000000p+0, {-0x1.365fca3159016p-3, 0x1.e55f72fffb2ffp-57}},  // 110
    {0x1.27350b8000000p+0, {-0x1.23d7126c9c202p-3, 0x1.9f38161136814p-57}},  // 111
    {0x1.2492490000000p+0, {-0x1.1178e7227e47bp-3, 0x1.0e63a69ac713cp-58}},  // 112
    {0x1.21fb780000000p+0, {-0x1.fe89129dbd565p-4, -0x1.4d82f752c5c5dp-60}},  // 113
    {0x1.1f70480000000p+0, {-0x1.da727838446a0p-4, -0x1.401fa7c1ddac2p-58}},  // 114
    {0x1.1cf06b0000000p+0, {-0x1.b6ac8afad5b1ap-4, 0x1.882bf69c2fd7bp-58}},  // 115
    {0x1.1a7b960000000p+0, {-0x1.9335e4d594988p-4, -0x1.70eaf4f4bbbe8p-59}},  // 116
    {0x1.1811810000000p+0, {-0x1.700d2f4eac0e0p-4, -0x1.36a670c61e13ap-63}},  // 117
    {0x1.15b1e60000000p+0, {-0x1.4d31165207eacp-4, -0x1.ed3e85945daedp-59}},  // 118
    {0x1.135c810000000p+0, {-0x1.2aa04924717a4p-4, 0x1.6574e3c568fddp-60}},  // 119
    {0x1.1111110000000p+0, {-0x1.08598a59e3a06p-4, -0x1.147fb2d3f5bc3p-61}},  // 120
    {0x1.0ecf568000000p+0, {-0x1.ccb7357ddb2bep-5, 0x1.223ee2adb1500p-61}},  // 121
    {0x1.0c97150000000p+0, {-0x1.894aa1c9fb343p-5, -0x1.28be97675f792p-60}},  // 122
    {0x1.0a68108000000p+0, {-0x1.466ae8a2de3e4p-5, -0x1.9c520bf7783a8p-60}},  // 123
    {0x1.0842108000000p+0, {-0x1.0415d81e74444p-5, -0x1.805cf1d6a8b77p-59}},  // 124
    {0x1.0624dd0000000p+0, {-0x1.8492470c8caaep-6, -0x1.cda4f65160658p-65}},  // 125
    {0x1.0410410000000p+0, {-0x1.0205648935847p-6, -0x1.4f91d08032393p-61}},  // 126
    {0x1.0204080000000p+0, {-0x1.01014f588de6dp-7, -0x1.46662bec2797ap-62}},  // 127
    {0x1.0000000000000p+0, {0x0p+0, 0x0p+0}},  // 128
    {0x1.fc07f00000000p-1, {0x1.fe02b6b106791p-8, -0x1.e44b538c673f4p-67}},  // 129
    {0x1.f81f820000000p-1, {0x1.fc0a890fc03e4p-7, 0x1.f3db4e851a025p-64}},  // 130
    {0x1.f4465a0000000p-1, {0x1.7b91acfd5b11cp-6, 0x1.893fa9f13608bp-61}},  // 131
    {0x1.f07c1f0000000p-1, {0x1.f829b1e783300p-6, 0x1.b3e3f05074478p-60}},  // 132
    {0x1.ecc07b0000000p-1, {0x1.39e87ebfebd62p-5, 0x1.a015b48db63c3p-61}},  // 133
    {0x1.e9131a8000000p-1, {0x1.774593832dd01p-5, -0x1.e32c3401eed68p-59}},  // 134
    {0x1.e573ac8000000p-1, {0x1.b42dd821971bfp-5, 0x1.59a2992e6c2f1p-62}},  // 135
    {0x1.e1e1e20000000p-1, {0x1.f0a30a01162a7p-5, 0x1.85f3259b11022p-59}},  // 136
    {0x1.de5d6e0000000p-1, {0x1.1653710a37ae3p-4, 0x1.5312e25359440p-59}},  // 137
    {0x1.dae6078000000p-1, {0x1.341d78b1bd1d1p-4, -0x1.8733e45d5aeccp-59}},  // 138
    {0x1.d77b658000000p-1, {0x1.51b0722861841p-4, -0x1.70e36b7460d84p-65}},  // 139
    {0x1.d41d420000000p-1, {0x1.6f0d272e56b4dp-4, -0x1.106d99604b992p-58}},  // 140
    {0x1.d0cb590000000p-1, {0x1.8c345d1319b21p-4, 0x1.165a151e21805p-63}},  // 141
    {0x1.cd85688000000p-1, {0x1.a926d434ad564p-4, -0x1.c9d0b751c3157p-58}},  // 142
    {0x1.ca4b308000000p-1, {0x1.c5e5477dbc744p-4, 0x1.4fb0bef4db62fp-59}},  // 143
    {0x1.c71c720000000p-1, {0x1.e27074e2af2e8p-4, -0x1.615782ac8ac09p-60}},  // 144
    {0x1.c3f8f00000000p-1, {0x1.fec9141dbeabbp-4, 0x1.51728cfa743d2p-59}},  // 145
    {0x1.c0e0700000000p-1, {0x1.0d77e8cd08e5ap-3, 0x1.9a5dc63e58601p-57}},  // 146
    {0x1.bdd2b88000000p-1, {0x1.1b72adc6f67a0p-3, 0x1.765811ab86d64p-57}},  // 147
    {0x1.bacf918000000p-1, {0x1.29552e91ff524p-3, 0x1.682ee2fb6fb7ep-58}},  // 148
    {0x1.b7d6c40000000p-1, {0x1.371fc161e8f75p-3, -0x1.80c9a4ff5c905p-57}},  // 149
    {0x1.b4e81b8000000p-1, {0x1.44d2b5e4b7d1fp-3, 0x1.d09eca08bd465p-58}},  // 150
    {0x1.b203640000000p-1, {0x1.526e5e5a1b438p-3, -0x1.646ff8a44628fp-57}},  // 151
    {0x1.af286c0000000p-1, {0x1.5ff3060a793d5p-3, -0x1.bc60f05a71a18p-58}},  // 152
    {0x1.ac57018000000p-1, {0x1.6d60ff459d21dp-3, 0x1.e723b34352a64p-58}},  // 153
    {0x1.a98ef60000000p-1, {0x1.7ab890410d909p-3, 0x1.fe36b2d74b0b3p-59}},  // 154
    {0x1.a6d01a8000000p-1, {0x1.87fa05f60c911p-3, -0x1.3b3fdbfdfec45p-57}},  // 155
    {0x1.a41a418000000p-1, {0x1.9525aa7f456b5p-3, -0x1.0becf83d89cbep-59}},  // 156
    {0x1.a16d3f8000000p-1, {0x1.a23bc2722b563p-3, 0x1.371c46c9dad0ep-57}},  // 157
    {0x1.9ec8e98000000p-1, {0x1.af3c94000bff4p-3, -0x1.53c67fdaa4218p-57}},  // 158
    {0x1.9c2d150000000p-1, {0x1.bc2866ead8cd6p-3, 0x1.20e73a20c1255p-57}},  // 159
    {0x1.9999998000000p-1, {0x1.c8ff7cf9a9a22p-3, -0x1.3da27de62559cp-59}},  // 160
    {0x1.970e4f8000000p-1, {0x1.d5c216b8fbb91p-3, 0x1.6e843597e4e95p-57}},  // 161
    {0x1.948b100000000p-1, {0x1.e27075e2af2e7p-3, -0x1.61578157356b5p-59}},  // 162
    {0x1.920fb48000000p-1, {0x1.ef0add51c5937p-3, -0x1.615c869ea6c9ep-57}},  // 163
    {0x1.8f9c190000000p-1, {0x1.fb9186b5e3e2bp-3, -0x1.baaae64f4c576p-57}},  // 164
    {0x1.8d30190000000p-1, {0x1.040258d74d041p-2, 0x1.1009ef231643fp-56}},  // 165
    {0x1.8acb910000000p-1, {0x1.0a324e0f390e3p-2, 0x1.8fcfde8019c03p-56}},  // 166
    {0x1.886e5f0000000p-1, {0x1.1058bfb6e4ad5p-2, 0x1.ebfa0ab694872p-58}},  // 167
    {0x1.8618618000000p-1, {0x1.1675cacaba60ep-2, 0x1.6731f55d970e1p-60}},  // 168
    {0x1.83c9778000000p-1, {0x1.1c898c88999fbp-2, 0x1.853a39f32543cp-56}},  // 169
    {0x1.8181818000000p-1, {0x1.22941fc0f7966p-2, -0x1.7675eb096235ap-56}},  // 170
    {0x1.7f40600000000p-1, {0x1.2895a0bde86a4p-2, -0x1.0a5b682d74d38p-57}},  // 171
    {0x1.7d05f40000000p-1, {0x1.2e8e2bee11d31p-2, -0x1.0f4cdb90968a4p-56}},  // 172
    {0x1.7ad2208000000p-1, {0x1.347dd9cf87d55p-2, -0x1.e7298afcac144p-58}},  // 173
    {0x1.78a4c80000000p-1, {0x1.3a64c596945eap-2, -0x1.8d0ca31369da2p-58}},  // 174
    {0x1.767dce8000000p-1, {0x1.404307c26a7e5p-2, -0x1.aeafb6653d5c2p-56}},  // 175
    {0x1.745d178000000p-1, {0x1.4618bb81c5ec3p-2, 0x1.142dec8b779c8p-56}},  // 176
    {0x1.7242880000000p-1, {0x1.4be5f937778a1p-2, -0x1.cb366b633ad24p-58}},  // 177
    {0x1.702e060000000p-1, {0x1.51aad7c2df82ep-2, -0x1.0db0aebabfed6p-60}},  // 178
    {0x1.6e1f768000000p-1, {0x1.5767720655a6dp-2, -0x1.3752498789492p-60}},  // 179
    {0x1.6c16c18000000p-1, {0x1.5d1bdbbd809cap-2, 0x1.a436383a35536p-56}},  // 180
    {0x1.6a13cd0000000p-1, {0x1.62c82f679c795p-2, 0x1.2e3d7c8efd073p-56}},  // 181
    {0x1.6816818000000p-1, {0x1.686c81a5b14afp-2, -0x1.79d41f1848724p-58}},  // 182
    {0x1.661ec68000000p-1, {0x1.6e08eb0cba1e4p-2, -0x1.c246ce11a1ae7p-58}},  // 183
    {0x1.642c858000000p-1, {0x1.739d7f9bbd007p-2, -0x1.4476ceadd4b04p-56}},  // 184
    {0x1.623fa78000000p-1, {0x1.792a55cfd47a3p-2, -0x1.cd8896e21107fp-56}},  // 185
    {0x1.6058160000000p-1, {0x1.7eaf83c82afc3p-2, 0x1.9ace979ee7ea6p-56}},  // 186
    {0x1.5e75bb8000000p-1, {0x1.842d1dc7e8b17p-2, 0x1.520c5198a2321p-56}},  // 187
    {0x1.5c98828000000p-1, {0x1.89a339141425cp-2, -0x1.b7639d9b470fap-56}},  // 188
    {0x1.5ac0568000000p-1, {0x1.8f11e901662c8p-2, 0x1.b9f69e3f9c3e1p-58}},  // 189
    {0x1.58ed230000000p-1, {0x1.947941da116fbp-2, -0x1.04cc8badc3be4p-56}},  // 190
    {0x1.571ed40000000p-1, {0x1.99d957617e08cp-2, -0x1.095b44bdcc9e3p-56}},  // 191
    {0x1.5555558000000p-1, {0x1.9f323e4bf984cp-2, 0x1.cada35af1256ap-56}},  // 192
};

// 2^(j / 64) for j = 0..63.
constexpr dd exp2_points[64] = {
    {0x1.0000000000000p+0, 0x0p+0},  // 0
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},  // 1
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},  // 2
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},  // 3
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},  // 4
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},  // 5
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},  // 6
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},  // 7
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},  // 8
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},  // 9
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},  // 10
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},  // 11
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},  // 12
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},  // 13
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},  // 14
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},  // 15
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},  // 16
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},  // 17
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},  // 18
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},  // 19
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},  // 20
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},  // 21
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},  // 22
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},  // 23
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},  // 24
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},  // 25
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},  // 26
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},  // 27
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},  // 28
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},  // 29
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},  // 30
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},  // 31
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},  // 32
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},  // 33
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},  // 34
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},  // 35
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},  // 36
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},  // 37
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},  // 38
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},  // 39
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},  // 40
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},  // 41
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},  // 42
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},  // 43
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},  // 44
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},  // 45
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},  // 46
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},  // 47
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},  // 48
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},  // 49
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},  // 50
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},  // 51
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},  // 52
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},  // 53
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},  // 54
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},  // 55
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},  // 56
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},  // 57
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},  // 58
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},  // 59
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},  // 60
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},  // 61
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},  // 62
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},  // 63
};

// Used by log_dd, where it is multiplied by the binary exponent; a single double would limit the
// result to about 2^-54 relative.
constexpr dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// ln 2 / 64 in three parts, and its inverse.
constexpr double ln2_64_1 = 0x1.62e42fefa39efp-7;
// exp_dd subtracts k times each part in turn. The products with the first two are kept exact as
// pairs, so that r stays accurate after the leading bits of t cancel.
constexpr double ln2_64_2 = 0x1.abc9e3b39803fp-62;
// Small enough that its product with k may be rounded to one double.
constexpr double ln2_64_3 = 0x1.7b57a079a1934p-117;
// Chooses k and nothing else. A rounding slip near a halfway point would select the neighbouring k
// and a slightly larger r, with r still computed from the accurate parts above.
constexpr double inv_ln2_64 = 0x1.71547652b82fep+6;
// ln 2 in 40 bits (its multiples by an exponent are exact) and the rest;
// ln 2 / 64 in 36 bits (its multiples by k < 2^17 are exact) and the rest.
constexpr double ln2_hi40 = 0x1.62e42fefa2000p-1;
// Its product with the exponent is rounded, but is about 2^-40 of the main one, so log_fast can
// add it among the small terms.
constexpr double ln2_lo40 = 0x1.9ef35793c7673p-41;
// 36 bits and a k of at most 17 bits fit in the 53 bits of a double. Taking more bits here, or
// admitting a larger k, would make exp_fast's first difference inexact.
constexpr double ln2_64_hi36 = 0x1.62e42fefa0000p-7;
// Multiplied by k and combined with t_lo in exp_fast, where a plain rounded product is accurate
// enough.
constexpr double ln2_64_lo36 = 0x1.cf79abc9e3b3ap-46;

// x rounded to the nearest integer (ties to even), for |x| < 2^51.
inline double nearest_integer(double x) {
  // Adding 1.5 * 2^52 moves the sum to where doubles are one unit apart, so the addition itself
  // rounds; subtracting gives the integer back. 2.5 becomes 2 and 3.5 becomes 4. The 1.5, rather
  // than 1, keeps negative x in the same range. It relies on the default rounding mode and on the
  // two operations not being simplified away.
  constexpr double shifter = 0x1.8p52;
  return (x + shifter) - shifter;
}

// In log_dd this is multiplied by w < 2^-17, so a plain double, wrong by about 2^-56, would leave
// an error far above the 2^-104 aimed at. The same holds for one fifth; from 1/7 on, the powers of
// w are small enough for plain doubles.
constexpr dd one_third = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr dd one_fifth = {0x1.999999999999ap-3, -0x1.999999999999ap-57};

// The reciprocal factorials up to 5! need both halves for the accuracy of exp_dd. The terms from
// r^6 on are below about 2^-54, and there one double is enough.
constexpr dd inv_fact2 = {0x1.0000000000000p-1, 0};
constexpr dd inv_fact3 = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr dd inv_fact4 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr dd inv_fact5 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};

constexpr double infinity = std::numeric_limits<double>::infinity();

// x = 2^e * m with m in [0.75, 1.5), for a positive finite x; returns the
// index i of the reduction point i / 128 nearest to m.
inline int reduce(double x, int& e, double& m) {
  // x is positive, so the sign bit is clear and the top twelve bits are the biased exponent alone.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  e = static_cast<int>(bits >> 52) - 1023;
  // A subnormal has exponent field 0 and no implicit leading 1. Multiplying by 2^54 is exact and
  // makes it normal: 2^-1074 becomes 2^-1020, whose exponent less 54 gives e = -1074 again, with m
  // = 1.
  if (e == -1023) {  // subnormal: scale into the normal range first
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
    e = static_cast<int>(bits >> 52) - 1023 - 54;
  }
  // Keeps the fraction bits and sets the exponent field to that of 1, so m is in [1, 2).
  m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  // Folds the upper half down so that values just below 1 get e = 0: 0.99 is first 2^-1 * 1.98 and
  // becomes 2^0 * 0.99. Otherwise its logarithm would be the small difference of two large terms.
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
  // m * 128 lies in [96, 192), so rounding gives 96 to 192, both included, which is why the tables
  // have 97 entries. For m = 0.75 it is 96; for m = 1.499, 191.872 + 0.5 is cut to 192.
  return static_cast<int>(m * 128 + 0.5);
}

// log(x) for a positive finite x, quickly: the error of hi + lo is below
// 2^-75 + 2^-100 |log x| (and below 2^-70 |log x| when e = 0 and m is near
// 1). log(x) = e ln2 - log(invc) + log1p(r) with r = m invc - 1 exact,
// |r| < 2^-7.5; log1p(r) = r - r^2/2 + r^3 (1/3 - r/4 + ... - r^7/10).
dd log_fast(double x, bool& near_one) {
  // The inputs have to be positive and finite: no special value is checked here, portable_log and
  // portable_pow having dealt with them before the call.
  int e;
  double m;
  const int i = reduce(x, e, m);
  const inverse_point& point = inverse_points[i - 96];
  // Here both the exponent term and the table term are zero and the logarithm can be as small as
  // 2^-53 or so, so the caller must use a relative error bound instead of an absolute one.
  near_one = e == 0 && i == 128;
  // m * invc in two doubles: invc has 26 bits, so Dekker's product needs only m split.
  const double p = m * point.invc;
  // The rounded product p and its exact error p_lo together hold m * invc.
  double mh, ml;
  split(m, mh, ml);
  const double p_lo = (mh * point.invc - p) + ml * point.invc;
  // Since p is close to 1, subtracting 1 loses no bits, and two_sum then splits r into a leading
  // double and its remainder.
  const dd r = two_sum(p - 1, p_lo);  // p - 1 is exact
  // The square is kept exactly because r^2/2 can reach about 2^-16, where the rounding error of a
  // single double would exceed the stated bound.
  const dd q = two_prod(r.hi, r.hi);
  const double x1 = r.hi;
  // The terms from r^3 to r^10 stay below about 2^-24, so evaluating them in plain doubles leaves
  // an error near 2^-76.
  const double cubic =
      q.hi * x1 *
      (1.0 / 3 +
       x1 * (-0.25 + x1 * (0.2 + x1 * (-1.0 / 6 + x1 * (1.0 / 7 + x1 * (-0.125 + x1 * (1.0 / 9 + x1 * -0.1)))))));
  const double ed = static_cast<double>(e);
  // Everything too small to need an exact sum. The terms with r.lo are the effect of the low half
  // on r, -r^2/2 and r^3/3; -0.5 * q.lo is the rest of the square; the bracket holds the low parts
  // of e ln2 and of the table logarithm.
  const double small = r.lo - x1 * r.lo - 0.5 * q.lo + q.hi * r.lo + cubic + (ed * ln2_lo40 + point.neg_log.lo);
  // The large terms are added one after the other, each rounding error being kept in the lo of its
  // sum. ed * ln2_hi40 is exact: 40 bits times an exponent of at most 11 bits.
  const dd s1 = two_sum(ed * ln2_hi40, point.neg_log.hi);
  const dd s2 = two_sum(s1.hi, x1);
  const dd s3 = two_sum(s2.hi, -0.5 * q.hi);
  // Gathers the three rounding errors and the small terms, then normalises, so that hi is the
  // logarithm rounded and lo the correction the rounding test needs.
  return two_sum(s3.hi, s1.lo + s2.lo + s3.lo + small);
}

// log(x) for a positive finite x (subnormals included), to about 2^-104
// relative. x = 2^e * m with m in [0.75, 1.5) and m near the point c = i / 128;
// log(m / c) = 2 atanh(s) with s = (m - c) / (m + c), |s| < 2^-8.5, summed as
// 2s (1 + s^2/3 + s^4/5 + ... + s^10/11).
dd log_dd(double x) {
  int e;
  double m;
  const int i = reduce(x, e, m);
  // Exact, as i has at most 8 bits and 2^-7 only changes the exponent.
  const double c = i * 0x1p-7;
  const double u = m - c;  // exact: both lie in [0.75, 1.5] on the grid of m
  // Numerator and denominator are both exact, so the error of s comes from the division alone.
  // When m is the table point itself, u is 0, the series vanishes and the table gives the whole
  // logarithm of m.
  const dd s = div(u, two_sum(m, c));
  const dd w = mul(s, s);
  // The terms in s^6, s^8 and s^10 of the bracket, divided by s^4 because h is multiplied by w
  // twice more below. w is below 2^-17, so they are tiny and plain doubles suffice.
  const double tail = w.hi * (1.0 / 7 + w.hi * (1.0 / 9 + w.hi * (1.0 / 11)));
  // Horner's scheme from the inside out: 1/5 + tail, then 1/3 + w h, then 1 + w h, in pairs
  // because these terms still influence the last bits wanted.
  dd h = add(one_fifth, tail);
  h = add(one_third, mul(w, h));
  h = add(mul(w, h), 1.0);
  dd r = mul(s, h);
  // Doubling both halves is exact and leaves the pair normalised.
  r.hi *= 2;
  r.lo *= 2;
  const dd point = log_points[i - 96];
  // Near x = 1 the table entry is zero as well, so the result is r itself with its full relative
  // accuracy.
  if (e == 0) return add(point, r);
  // The exponent and table terms are combined first and the small r last, so that r is not rounded
  // against an intermediate sum more than once.
  return add(add(mul(ln2, static_cast<double>(e)), point), r);
}

// 2^q as a double, for q in [-1022, 1023].
inline double power_of_two(int q) {
  // Writes the biased exponent straight into the bits: q = 0 gives field 1023 and so 1.0. Outside
  // the stated range the field would be that of a zero, an infinity or a wrong sign, so callers
  // split such powers in two.
  return std::bit_cast<double>(static_cast<std::uint64_t>(q + 1023) << 52);
}

// exp(t) rounded to double. t = k ln2/64 + r with |r| <= ln2/128;
// exp(t) = 2^(k/64) * exp(r), exp(r) by its Taylor series to r^10.
double exp_dd(dd t) {
  // The largest double is about e^709.78, and below e^-745.2 a value rounds to 0, so both limits
  // lie just outside what has to be computed. They also keep k small enough for the int and for
  // the reduction below.
  if (t.hi > 710) return infinity;
  if (t.hi < -746) return 0;
  // For t = 1, t * 64 / ln 2 is 92.33, so k = 92 and r = 1 - 92 ln2/64, about 0.0036. Further down
  // that gives j = 28 and p = 1: 2 * 2^(28/64) * exp(0.0036) = 2.71828.
  const double kd = nearest_integer(t.hi * inv_ln2_64);
  const int k = static_cast<int>(kd);
  // The largest part goes first: it cancels nearly all of t, and the later parts then correct a
  // small number.
  dd r = add(t, neg(two_prod(kd, ln2_64_1)));
  r = add(r, neg(two_prod(kd, ln2_64_2)));
  r = add(r, -(kd * ln2_64_3));
  const double x = r.hi;
  // The sum of the terms from r^6 to r^10, without the factor r^6 that the six multiplications by
  // r below supply.
  const double q =
      0x1.6c16c16c16c17p-10 +
      x * (0x1.a01a01a01a01ap-13 + x * (0x1.a01a01a01a01ap-16 + x * (0x1.71de3a556c734p-19 + x * 0x1.27e4fb7789f5cp-22)));
  // Horner's scheme in pairs, one factor r at a time; the last two steps add the r and the 1 of
  // the series.
  dd h = add(mul(r, q), inv_fact5);
  h = add(mul(r, h), inv_fact4);
  h = add(mul(r, h), inv_fact3);
  h = add(mul(r, h), inv_fact2);
  h = add(mul(r, h), 1.0);
  h = add(mul(r, h), 1.0);
  // The mask gives 0 to 63 for a negative k too, and k - j is then a multiple of 64, so the
  // division is exact. k = -1 gives j = 63 and p = -1, where k % 64 would give a negative table
  // index.
  const int j = k & 63;
  const int p = (k - j) / 64;
  const dd v = mul(exp2_points[j], h);
  const double y = v.hi;  // v is normalised: hi is the rounded sum
  if (p >= -1022 && p <= 1023) return y * power_of_two(p);
  // Here p can be 1024, for which 2^p is no double, while y may be just under 1 and the result
  // finite. Multiplying in two steps reaches such a result, or infinity when it really overflows.
  if (p > 1023) return y * power_of_two(p - 600) * power_of_two(600);
  // For subnormal results. The first product is still a normal number and exact, so the value is
  // rounded once, by the last multiplication.
  return y * power_of_two(p + 600) * power_of_two(-600);
}

// exp(t) for t = t_hi + t_lo from a fast logarithm, quickly: true and the
// correctly rounded value in `out` when the value, known to a relative error
// below `bound`, rounds unambiguously and is a normal number. t = k ln2/64 + r
// with |r| <= ln2/128; exp(r) = 1 + r + r^2/2 + r^3 (1/6 + ... + r^4/5040).
bool exp_fast(double t_hi, double t_lo, double bound, double& out) {
  // Written as a negation so that a NaN is refused too. The limits lie inside the range of normal
  // results (about -708.4 to 709.78), so that power_of_two(p) is valid and the final scaling
  // exact.
  if (!(t_hi < 709 && t_hi > -707)) return false;
  // Same reduction as in exp_dd: k = 64 p + j, with j from 0 to 63 also for negative k.
  const double kd = nearest_integer(t_hi * inv_ln2_64);
  const int k = static_cast<int>(kd);
  const int j = k & 63;
  const int p = (k - j) / 64;
  // Both differences go into one normalised pair: the first holds nearly all of r, the second
  // brings in t_lo and the rest of ln 2 / 64.
  const dd r = two_sum(t_hi - kd * ln2_64_hi36, t_lo - kd * ln2_64_lo36);  // the first difference is exact
  const dd q = two_prod(r.hi, r.hi);
  const double x1 = r.hi;
  // The terms from r^3 to r^7, at most about 2^-25, so plain arithmetic is accurate enough.
  const double cubic =
      q.hi * x1 * (1.0 / 6 + x1 * (1.0 / 24 + x1 * (1.0 / 120 + x1 * (1.0 / 720 + x1 * (1.0 / 5040)))));
  // The contribution of r.lo to r and to r^2/2, the exact remainder of the square, and the higher
  // terms.
  const double small = r.lo + x1 * r.lo + 0.5 * q.lo + cubic;
  // 1, r and r^2/2 are added with their errors kept; b.hi is exp(r) rounded and e_lo collects what
  // it lacks.
  const dd a = two_sum(1.0, x1);
  const dd b = two_sum(a.hi, 0.5 * q.hi);
  const double e_lo = a.lo + b.lo + small;
  const dd point = exp2_points[j];
  // The table value times exp(r): the leading product is exact, then the two cross products are
  // added. point.lo * e_lo is too small to matter and is left out.
  const dd v0 = two_prod(point.hi, b.hi);
  const dd v = two_sum(v0.hi, v0.lo + point.hi * e_lo + point.lo * b.hi);
  // Turns the relative bound into an absolute one for this value, before the scaling by 2^p.
  const double err = v.hi * bound;
  // Rounding test: rounding preserves order, so if both ends of the interval round to the same
  // double, so does each value between them. err is combined with v.lo first; added to v.hi
  // directly it would be lost in rounding.
  const double lower = v.hi + (v.lo - err);
  const double upper = v.hi + (v.lo + err);
  // The ends fall on two different doubles, so this precision cannot decide and the caller has to
  // compute again more accurately. `out` is left untouched.
  if (lower != upper) return false;
  // An exact change of exponent, so the decision made for v also holds for the scaled result.
  out = lower * power_of_two(p);
  return true;
}

// An infinity would pass as an integer; portable_pow has returned for an infinite y before it
// asks.
bool is_integer(double y) { return std::floor(y) == y; }

// y is an odd integer (y finite).
bool is_odd_integer(double y) {
  // From 2^53 on, the doubles are 2 or more apart and therefore all even.
  if (!is_integer(y) || std::fabs(y) >= 0x1p53) return false;
  // Halving is exact here, and an odd number leaves a fraction: 3 gives 1.5, -3 gives -1.5, while
  // 4 gives 2.
  const double half = y * 0.5;
  return std::floor(half) != half;
}

// NaN made by an invalid operation, as the C libraries of x86 return it.
double invalid(double x) { return (x - x) / (x - x); }

}  // namespace

// Special values are settled first, as log_fast and log_dd accept positive finite numbers. The
// quick result is returned when it passes the rounding test, otherwise the accurate one.
double portable_log(double x) {
  // The addition passes the NaN on and turns a signalling one into a quiet one.
  if (std::isnan(x)) return x + x;
  // True for -0 as well, so both zeros give -infinity; for that reason it precedes the test for
  // negative numbers.
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  if (x == 1) return 0;
  bool near_one;
  const dd L = log_fast(x, near_one);
  // Each bound is several times the error stated for log_fast, as a margin. Near 1 it has to be
  // relative: for x = 1 + 2^-40 the logarithm is about 2^-40, with doubles 2^-93 to 2^-92 apart,
  // so an absolute 2^-71 would make the test fail each time.
  const double err = near_one ? std::fabs(L.hi) * 0x1p-66 : 0x1p-71 + std::fabs(L.hi) * 0x1p-90;
  // The same test as in exp_fast, with lo and err combined before hi is added.
  const double lower = L.hi + (L.lo - err);
  if (lower == L.hi + (L.lo + err)) return lower;
  // The pair is normalised, so its high half is the sum rounded to a double.
  return log_dd(x).hi;
}

// log10(x) = y log10(2) + log10(e) log(m), with x = 2^y m; the special values are treated as in
// portable_log.
double portable_log10(double x) {
  constexpr double ivln10 = 0x1.bcb7b1526e50ep-2;     // log10(e)
  // Has 40 significant bits, so that its product with y, an integer of at most 11 bits, is exact.
  constexpr double log10_2hi = 0x1.34413509f6000p-2;  // log10(2), upper bits
  constexpr double log10_2lo = 0x1.9fef311f12b36p-42;
  if (std::isnan(x)) return x + x;
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  // x = 2^k * m with m in [1, 2), or in [0.5, 1) for x below 1, so that the
  // logarithm of m keeps its full relative accuracy on both sides of 1.
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int k = 0;
  // A subnormal is scaled by 2^54 to become normal, and k starts at -54 to make up for it.
  if ((bits >> 52) == 0) {
    k = -54;
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
  }
  k += static_cast<int>(bits >> 52) - 1023;
  // For x below 1 the exponent is raised by one and m halved. Both terms of the sum then have the
  // same sign and cannot cancel: 0.001 is 2^-9 * 0.512, giving -2.70927 - 0.29073 = -3, and 0.9
  // has y = 0.
  const int below_one = k < 0 ? 1 : 0;
  // The exponent field 0x3ff puts m in [1, 2), and 0x3fe in [0.5, 1).
  const double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) |
                                         (static_cast<std::uint64_t>(0x3ff - below_one) << 52));
  const double y = k + below_one;
  // The small terms are added first and the exact large product last. For x = 1000, k = 9 and m =
  // 1.953125, so 0.29073 + 2.70927 = 3.
  const double z = y * log10_2lo + ivln10 * portable_log(m);
  return z + y * log10_2hi;
}

// The special cases stand in an order that matters, each relying on the ones before it. After
// them, |x|^y = exp(y log|x|) is computed by the fast pair of functions and, if these cannot
// decide the rounding, by the accurate pair.
double portable_pow(double x, double y) {
  // This and the next test come before the one for NaN, because the C standard makes pow(NaN, 0)
  // and pow(1, NaN) equal to 1.
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ax = std::fabs(x);
  if (std::isinf(y)) {
    // x = 1 has already returned, so this is x = -1.
    if (ax == 1) return 1;
    // Infinity for a base below 1 with y = -infinity and for one above 1 with y = +infinity, where
    // both comparisons agree; otherwise 0.
    return (ax < 1) == (y < 0) ? infinity : 0;
  }
  const bool odd = is_odd_integer(y);
  // An odd y keeps the sign of the zero: (-0)^-3 is -infinity and (-0)^3 is -0, whereas (-0)^2 is
  // +0.
  if (x == 0) {
    if (y < 0) return odd ? std::copysign(infinity, x) : infinity;
    return odd ? x : 0;
  }
  // For -infinity and an odd y the sign is kept, also on a zero: (-infinity)^-3 is -0.
  if (std::isinf(x)) {
    const double v = y < 0 ? 0 : infinity;
    return x < 0 && odd ? -v : v;
  }
  // A negative finite base has no real power for a fractional exponent. From here on the sign is
  // handled by `negate` and the magnitude comes from ax.
  if (x < 0 && !is_integer(y)) return invalid(x);
  const bool negate = x < 0 && odd;
  // Quickly first: the logarithm's error, times y, and that of the exponential.
  bool near_one;
  // near_one is not needed here: near 1 the error of the logarithm is even smaller than the
  // absolute bound used below.
  const dd Lf = log_fast(ax, near_one);
  const dd tf = two_prod(Lf.hi, y);
  double v;
  // An absolute error in t becomes a relative one in exp(t), hence |y| times the logarithm's
  // 2^-71, plus 2^-68 for exp_fast itself. The bound grows with y: at |y| = 2^20 it is about
  // 2^-51, wider than the spacing of doubles, so the test fails and the accurate computation takes
  // over.
  if (std::fabs(tf.hi) < 709 && exp_fast(tf.hi, tf.lo + Lf.lo * y, 0x1p-68 + std::fabs(y) * 0x1p-71, v)) {
    return negate ? -v : v;
  }
  const dd L = log_dd(ax);
  // A plain product is enough to recognise a certain overflow or underflow; the limits are those
  // of exp_dd.
  const double th = L.hi * y;
  if (th > 710) {
    v = infinity;
  } else if (th < -746) {
    v = 0;
  } else {
    // The whole pair is multiplied by y, since an error in t goes straight into the result: for t
    // near 700, the rounding of a single double alone would spoil about ten bits.
    v = exp_dd(mul(L, y));
  }
  // Applied after rounding, which is symmetric in the sign; an underflowed result with `negate`
  // set becomes -0.
  return negate ? -v : v;
}

}  // namespace tervol
