#!/usr/bin/env python3
"""Compares the numbers of two backup (.FBK) files after their notes.

The notes (lines beginning with "*") differ between inputs; what follows
must hold the same words (compared without case: a CSV study's names are its
columns') and the same numbers to a relative TOLERANCE (default 1e-12).

    compare_backups.py A.FBK B.FBK [TOLERANCE]

Prints the count of numbers and the largest relative difference; exits 1
when a word or the count differs or a difference exceeds the tolerance.
"""
import sys


def body(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    last_note = max(i for i, line in enumerate(lines) if line.startswith("*"))
    return " ".join(lines[last_note + 1:]).split()


def main():
    a, b = body(sys.argv[1]), body(sys.argv[2])
    tolerance = float(sys.argv[3]) if len(sys.argv) > 3 else 1e-12
    if len(a) != len(b):
        print(f"{len(a)} against {len(b)} fields")
        return 1
    numbers, worst = 0, 0.0
    for x, y in zip(a, b):
        try:
            u, v = float(x), float(y)
        except ValueError:
            if x.lower() != y.lower():
                print(f"{x} against {y}")
                return 1
            continue
        numbers += 1
        scale = max(abs(u), abs(v))
        if scale > 0:
            worst = max(worst, abs(u - v) / scale)
    print(f"{numbers} numbers, largest relative difference {worst:.1e}")
    return 0 if worst <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
