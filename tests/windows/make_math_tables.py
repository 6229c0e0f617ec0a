#!/usr/bin/env python3
"""Prints the constant tables of src/platform/math.cpp: the natural logarithms
of the reduction points i/128 (i = 96..192), the inverses 128/i rounded to 26
bits with their negated logarithms, and the powers 2^(j/64) (j = 0..63), each
value as a pair of doubles whose sum holds it to about 106 bits, plus ln 2 and
ln 2 / 64 split into parts and a few series coefficients. Computed with 60
significant digits."""
from decimal import Decimal, getcontext

getcontext().prec = 60


def pair(d):
    hi = float(d)
    lo = float(d - Decimal(hi))
    return hi, lo


def hexf(x):
    return float.hex(x) if x != 0 else "0x0p+0"


print("// log(i / 128), i = 96..192")
for i in range(96, 193):
    hi, lo = pair((Decimal(i) / 128).ln())
    print(f"    {{{hexf(hi)}, {hexf(lo)}}},  // {i}")
print("// 128 / i rounded to 26 bits, and -log of it, i = 96..192")
for i in range(96, 193):
    inv = Decimal(128) / i
    e = inv.adjusted()
    # round to 26 significant bits
    m, ex = float(inv).hex(), None
    import math
    f, ex = math.frexp(float(inv))
    scaled = (inv / (Decimal(2) ** ex)) * (2 ** 26)
    q = int(scaled.to_integral_value())
    invc = float(Decimal(q) * (Decimal(2) ** (ex - 26)))
    hi, lo = pair(-Decimal(invc).ln())
    print(f"    {{{hexf(invc)}, {{{hexf(hi)}, {hexf(lo)}}}}},  // {i}")
print("// 2^(j / 64), j = 0..63")
for j in range(64):
    hi, lo = pair(Decimal(2) ** (Decimal(j) / 64))
    print(f"    {{{hexf(hi)}, {hexf(lo)}}},  // {j}")
c = Decimal(2).ln() / 64
c1 = float(c)
c2 = float(c - Decimal(c1))
c3 = float(c - Decimal(c1) - Decimal(c2))
print("// ln 2 / 64:", hexf(c1), hexf(c2), hexf(c3))
def truncated(d, bits):
    import math
    f, ex = math.frexp(float(d))
    q = int((d / (Decimal(2) ** ex) * (2 ** bits)).to_integral_value(rounding="ROUND_FLOOR"))
    return float(Decimal(q) * (Decimal(2) ** (ex - bits)))
t1 = truncated(Decimal(2).ln(), 40)
print("// ln 2 in 40 bits and the rest:", hexf(t1), hexf(float(Decimal(2).ln() - Decimal(t1))))
t1 = truncated(c, 36)
print("// ln 2 / 64 in 36 bits and the rest:", hexf(t1), hexf(float(c - Decimal(t1))))
l1 = float(Decimal(2).ln())
print("// ln 2:", hexf(l1), hexf(float(Decimal(2).ln() - Decimal(l1))))
print("// 64 / ln 2:", hexf(float(64 / Decimal(2).ln())))
for k in (3, 4, 5, 6, 7, 8, 9, 10, 11):
    hi, lo = pair(Decimal(1) / k)
    print(f"// 1/{k}:", hexf(hi), hexf(lo))
for n in range(2, 13):
    f = 1
    for m in range(2, n + 1):
        f *= m
    hi, lo = pair(Decimal(1) / f)
    print(f"// 1/{n}!:", hexf(hi), hexf(lo))
