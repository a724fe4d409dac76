#!/usr/bin/python3
"""Writes a within-subjects study of many features for bench/run_features.sh
and times MNE-Python's f_mway_rm on the same array.

Usage: /usr/bin/python3 bench/features_data.py FEATURES SUBJECTS A B OUT.csv
Writes OUT.csv (subject, A, B, then the features f0 ...; one row per
subject and cell, B fastest) and prints "mne_seconds S", the median of
three calls of f_mway_rm(data, [A, B], effects="A*B") with its default
Greenhouse-Geisser correction, the call alone (Debian's python3-mne).
"""
import sys
import time

import numpy as np
from mne.stats import f_mway_rm

features, subjects, a, b = (int(x) for x in sys.argv[1:5])
out = sys.argv[5]
rng = np.random.default_rng(20261218)
cells = a * b
data = rng.normal(0.0, 2.0, size=(subjects, 1, features)) + rng.normal(
    0.0, 1.0, size=(subjects, cells, features))
data = np.round(data, 4)
with open(out, "w") as f:
    f.write("subject,A,B," + ",".join(f"f{i}" for i in range(features)) + "\n")
    for s in range(subjects):
        for c in range(cells):
            i, j = divmod(c, b)
            f.write(f"s{s},a{i},b{j}," + ",".join(f"{v:.4f}" for v in data[s, c]) + "\n")
times = []
for _ in range(3):
    start = time.perf_counter()
    f_mway_rm(data, [a, b], effects="A*B")
    times.append(time.perf_counter() - start)
print(f"mne_seconds {sorted(times)[1]:.3f}")
