"""Random EAN-13, EAN-8 and UPC-A codes, and the line levels a barcode reader sees for each.

Prints "DIGITS LEVELS" per code, LEVELS as 0 (bar) and 1 (space), from the published symbol tables: the
quiet zone of 33 modules before the start guard and 32 after the end guard, L, G and R codes, and the
parity of an EAN-13's left half from its first digit. Usage: barcode_reference.py COUNT SEED
"""
import random
import sys

L = ["0001101", "0011001", "0010011", "0111101", "0100011",
     "0110001", "0101111", "0111011", "0110111", "0001011"]
R = ["".join("1" if m == "0" else "0" for m in code) for code in L]
G = [code[::-1] for code in R]
PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
          "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"]


def check_digit(body):
    weights = [3 if i % 2 == 0 else 1 for i in range(len(body))]
    total = sum(int(d) * w for d, w in zip(reversed(body), weights))
    return str((10 - total % 10) % 10)


def modules(code):
    if len(code) == 12:
        code = "0" + code
    if len(code) == 13:
        left = "".join((L if p == "L" else G)[int(d)] for d, p in zip(code[1:7], PARITY[int(code[0])]))
        right = "".join(R[int(d)] for d in code[7:])
    else:
        left = "".join(L[int(d)] for d in code[:4])
        right = "".join(R[int(d)] for d in code[4:])
    bars = "0" * 33 + "101" + left + "01010" + right + "101" + "0" * 32
    return "".join("0" if m == "1" else "1" for m in bars)


def main():
    count, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    for length in (13, 8, 12):
        for _ in range(count):
            body = "".join(rng.choice("0123456789") for _ in range(length - 1))
            code = body + check_digit(body)
            print(code, modules(code))


main()
