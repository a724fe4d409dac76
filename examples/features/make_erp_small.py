#!/usr/bin/env python3
"""Writes erp_small.csv: a small study of many features for the guide.

Twelve subjects, Condition (congruent, incongruent) x Hemisphere (left,
right) within subjects, and 4 channels x 10 time points = 40 features
(columns C1_t000 ... C4_t180, amplitudes in microvolts). Condition moves
the time points from 80 to 140 ms of channels C1 and C2; everything else
is noise around each subject's own level. The numbers come from Python's
own generator with a fixed seed, so the file is the same on every run.
"""
import random

random.seed(20261218)
channels = ["C1", "C2", "C3", "C4"]
times = list(range(0, 200, 20))
features = [f"{c}_t{t:03d}" for c in channels for t in times]
with open("erp_small.csv", "w", newline="\n") as out:
    out.write("subject,condition,hemisphere," + ",".join(features) + "\n")
    for s in range(1, 13):
        level = {f: random.gauss(0, 2) for f in features}
        for condition in ("congruent", "incongruent"):
            for hemisphere in ("left", "right"):
                values = []
                for f in features:
                    channel, time = f.split("_t")
                    effect = 0.0
                    if condition == "incongruent" and channel in ("C1", "C2") and 80 <= int(time) <= 140:
                        effect = 2.5
                    values.append(f"{level[f] + effect + random.gauss(0, 1):.3f}")
                out.write(f"s{s:02d},{condition},{hemisphere}," + ",".join(values) + "\n")
