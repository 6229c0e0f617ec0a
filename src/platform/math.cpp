// Correctly rounded (in all but vanishingly rare cases) power and logarithms
// in double-double arithmetic: the argument is reduced against a table point,
// the rest goes through a short series carried to about 100 bits, and only the
// final sum is rounded to double. Only +, -, *, / of IEEE doubles are used
// (no library mathematics, no fused multiply-add), so every platform computes
// the same bits. The tables come from tests/windows/make_math_tables.py.
#include "platform/math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tervol {

namespace {

// An unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct dd {
  double hi;
  double lo;
};

// a + b exactly, when |a| >= |b| (or a is 0).
inline dd quick_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly, any order of magnitude.
inline dd two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

// Splits a into two halves of 26 bits each (Dekker), for exact products.
inline void split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b exactly (no fused multiply-add needed).
inline dd two_prod(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline dd add(dd a, dd b) {
  dd s = two_sum(a.hi, b.hi);
  const dd t = two_sum(a.lo, b.lo);
  s.lo += t.hi;
  s = quick_two_sum(s.hi, s.lo);
  s.lo += t.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline dd add(dd a, double b) {
  dd s = two_sum(a.hi, b);
  s.lo += a.lo;
  return quick_two_sum(s.hi, s.lo);
}

inline dd mul(dd a, dd b) {
  dd p = two_prod(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return quick_two_sum(p.hi, p.lo);
}

inline dd mul(dd a, double b) {
  dd p = two_prod(a.hi, b);
  p.lo += a.lo * b;
  return quick_two_sum(p.hi, p.lo);
}

inline dd neg(dd a) { return {-a.hi, -a.lo}; }

// a / b for an exact numerator.
inline dd div(double a, dd b) {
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

constexpr dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// ln 2 / 64 in three parts, and its inverse.
constexpr double ln2_64_1 = 0x1.62e42fefa39efp-7;
constexpr double ln2_64_2 = 0x1.abc9e3b39803fp-62;
constexpr double ln2_64_3 = 0x1.7b57a079a1934p-117;
constexpr double inv_ln2_64 = 0x1.71547652b82fep+6;

constexpr dd one_third = {0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr dd one_fifth = {0x1.999999999999ap-3, -0x1.999999999999ap-57};

constexpr dd inv_fact2 = {0x1.0000000000000p-1, 0};
constexpr dd inv_fact3 = {0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr dd inv_fact4 = {0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr dd inv_fact5 = {0x1.1111111111111p-7, 0x1.1111111111111p-63};

constexpr double infinity = std::numeric_limits<double>::infinity();

// log(x) for a positive finite x (subnormals included), to about 2^-104
// relative. x = 2^e * m with m in [0.75, 1.5) and m near the point c = i / 128;
// log(m / c) = 2 atanh(s) with s = (m - c) / (m + c), |s| < 2^-8.5, summed as
// 2s (1 + s^2/3 + s^4/5 + ... + s^10/11).
dd log_dd(double x) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  int e = static_cast<int>(bits >> 52) - 1023;
  if (e == -1023) {  // subnormal: scale into the normal range first
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
    e = static_cast<int>(bits >> 52) - 1023 - 54;
  }
  double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
  if (m >= 1.5) {
    m *= 0.5;
    ++e;
  }
  const int i = static_cast<int>(m * 128 + 0.5);
  const double c = i * 0x1p-7;
  const double u = m - c;  // exact: both lie in [0.75, 1.5] on the grid of m
  const dd s = div(u, two_sum(m, c));
  const dd w = mul(s, s);
  const double tail = w.hi * (1.0 / 7 + w.hi * (1.0 / 9 + w.hi * (1.0 / 11)));
  dd h = add(one_fifth, tail);
  h = add(one_third, mul(w, h));
  h = add(mul(w, h), 1.0);
  dd r = mul(s, h);
  r.hi *= 2;
  r.lo *= 2;
  const dd point = log_points[i - 96];
  if (e == 0) return add(point, r);
  return add(add(mul(ln2, static_cast<double>(e)), point), r);
}

// 2^q as a double, for q in [-1022, 1023].
inline double power_of_two(int q) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(q + 1023) << 52);
}

// exp(t) rounded to double. t = k ln2/64 + r with |r| <= ln2/128;
// exp(t) = 2^(k/64) * exp(r), exp(r) by its Taylor series to r^10.
double exp_dd(dd t) {
  if (t.hi > 710) return infinity;
  if (t.hi < -746) return 0;
  const double kd = std::floor(t.hi * inv_ln2_64 + 0.5);
  const int k = static_cast<int>(kd);
  dd r = add(t, neg(two_prod(kd, ln2_64_1)));
  r = add(r, neg(two_prod(kd, ln2_64_2)));
  r = add(r, -(kd * ln2_64_3));
  const double x = r.hi;
  const double q =
      0x1.6c16c16c16c17p-10 +
      x * (0x1.a01a01a01a01ap-13 + x * (0x1.a01a01a01a01ap-16 + x * (0x1.71de3a556c734p-19 + x * 0x1.27e4fb7789f5cp-22)));
  dd h = add(mul(r, q), inv_fact5);
  h = add(mul(r, h), inv_fact4);
  h = add(mul(r, h), inv_fact3);
  h = add(mul(r, h), inv_fact2);
  h = add(mul(r, h), 1.0);
  h = add(mul(r, h), 1.0);
  const int j = k & 63;
  const int p = (k - j) / 64;
  const dd v = mul(exp2_points[j], h);
  const double y = v.hi;  // v is normalised: hi is the rounded sum
  if (p >= -1022 && p <= 1023) return y * power_of_two(p);
  if (p > 1023) return y * power_of_two(p - 600) * power_of_two(600);
  return y * power_of_two(p + 600) * power_of_two(-600);
}

bool is_integer(double y) { return std::floor(y) == y; }

// y is an odd integer (y finite).
bool is_odd_integer(double y) {
  if (!is_integer(y) || std::fabs(y) >= 0x1p53) return false;
  const double half = y * 0.5;
  return std::floor(half) != half;
}

// NaN made by an invalid operation, as the C libraries of x86 return it.
double invalid(double x) { return (x - x) / (x - x); }

}  // namespace

double portable_log(double x) {
  if (std::isnan(x)) return x + x;
  if (x == 0) return -infinity;
  if (x < 0) return invalid(x);
  if (x == infinity) return x;
  if (x == 1) return 0;
  return log_dd(x).hi;
}

double portable_log10(double x) {
  constexpr double ivln10 = 0x1.bcb7b1526e50ep-2;     // log10(e)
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
  if ((bits >> 52) == 0) {
    k = -54;
    bits = std::bit_cast<std::uint64_t>(x * 0x1p54);
  }
  k += static_cast<int>(bits >> 52) - 1023;
  const int below_one = k < 0 ? 1 : 0;
  const double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) |
                                         (static_cast<std::uint64_t>(0x3ff - below_one) << 52));
  const double y = k + below_one;
  const double z = y * log10_2lo + ivln10 * portable_log(m);
  return z + y * log10_2hi;
}

double portable_pow(double x, double y) {
  if (y == 0) return 1;
  if (x == 1) return 1;
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ax = std::fabs(x);
  if (std::isinf(y)) {
    if (ax == 1) return 1;
    return (ax < 1) == (y < 0) ? infinity : 0;
  }
  const bool odd = is_odd_integer(y);
  if (x == 0) {
    if (y < 0) return odd ? std::copysign(infinity, x) : infinity;
    return odd ? x : 0;
  }
  if (std::isinf(x)) {
    const double v = y < 0 ? 0 : infinity;
    return x < 0 && odd ? -v : v;
  }
  if (x < 0 && !is_integer(y)) return invalid(x);
  const bool negate = x < 0 && odd;
  const dd L = log_dd(ax);
  const double th = L.hi * y;
  double v;
  if (th > 710) {
    v = infinity;
  } else if (th < -746) {
    v = 0;
  } else {
    v = exp_dd(mul(L, y));
  }
  return negate ? -v : v;
}

}  // namespace tervol
