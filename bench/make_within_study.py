#!/usr/bin/env python3
"""Writes a study with one within-subjects factor of many levels, for timing
the epsilon step: no between-subjects factor, one DV, each subject's values
a subject effect, a level effect and noise (fixed seed, so the output depends
only on the arguments).

    make_within_study.py LEVELS SUBJECTS BASE    writes BASE.RPT and BASE.LGF
"""
import random
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_within_study.py LEVELS SUBJECTS BASE")
    levels, subjects, base = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    with open(base + ".LGF", "w", newline="") as log:
        log.write("* Epsilon timing study: one within factor of %d levels\r\n"
                  "Data File:\r\n0 Between Ss Factor(s)\r\nBy-Group: 0\r\n"
                  "1 Within Ss Factor(s)\r\nLevel %d\r\nDVs\r\nRT\r\nANOVA:\r\n"
                  % (levels, levels))
    rng = random.Random(20261216)
    with open(base + ".RPT", "w", newline="") as data:
        data.write("* Epsilon timing study: %d levels, %d subjects\r\n 1 %d 1\r\n"
                   % (levels, subjects, levels))
        for _ in range(subjects):
            subject = 500 + 60 * rng.gauss(0, 1)
            data.write("".join(" %.2f\r\n" % (subject + 0.01 * l + 25 * rng.gauss(0, 1))
                               for l in range(levels)))


main()
