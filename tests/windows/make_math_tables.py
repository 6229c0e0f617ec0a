#!/usr/bin/env python3
"""Prints the constant tables of src/platform/math.cpp: the natural logarithms
of the reduction points i/128 (i = 96..192) and the powers 2^(j/64)
(j = 0..63), each as a pair of doubles whose sum holds the value to about 106
bits, plus ln 2 / 64 in three parts. Computed with 60 significant digits."""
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
print("// 2^(j / 64), j = 0..63")
for j in range(64):
    hi, lo = pair(Decimal(2) ** (Decimal(j) / 64))
    print(f"    {{{hexf(hi)}, {hexf(lo)}}},  // {j}")
c = Decimal(2).ln() / 64
c1 = float(c)
c2 = float(c - Decimal(c1))
c3 = float(c - Decimal(c1) - Decimal(c2))
print("// ln 2 / 64:", hexf(c1), hexf(c2), hexf(c3))
l1 = float(Decimal(2).ln())
print("// ln 2:", hexf(l1), hexf(float(Decimal(2).ln() - Decimal(l1))))
print("// 64 / ln 2:", hexf(float(64 / Decimal(2).ln())))
for k in (3, 5, 7, 9, 11):
    hi, lo = pair(Decimal(1) / k)
    print(f"// 1/{k}:", hexf(hi), hexf(lo))
for n in range(2, 13):
    f = 1
    for m in range(2, n + 1):
        f *= m
    hi, lo = pair(Decimal(1) / f)
    print(f"// 1/{n}!:", hexf(hi), hexf(lo))
