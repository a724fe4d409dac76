#!/usr/bin/python3
"""Writes two within-subjects studies of many features and MNE-Python's F
and p values of them, the reference of anvel/features_test.cc.

For each design (2 x 2 and 4 x 3 within subjects, 18 subjects, 25
features whose conditions share each subject's level, so that the
features are correlated within subjects): STUDY.csv, one row per subject
and cell (subject, A, B, f00 ... f24), and STUDY.reference.csv with
feature, effect (A, B or A:B as MNE names them), F and p, from
mne.stats.f_mway_rm without a sphericity correction. Run with Debian's
python3-mne (1.3): /usr/bin/python3 make_mne_reference.py
"""
import numpy as np
from mne.stats import f_mway_rm

N_SUBJECTS = 18
N_FEATURES = 25

for name, levels in (("within_2x2", (2, 2)), ("within_4x3", (4, 3))):
    rng = np.random.default_rng(20261218 + levels[0] * 10 + levels[1])
    n_cells = levels[0] * levels[1]
    # data[subject, condition, feature], conditions with B varying fastest
    # as f_mway_rm orders them.
    subject_level = rng.normal(0.0, 2.0, size=(N_SUBJECTS, 1, N_FEATURES))
    effect = np.zeros((1, n_cells, N_FEATURES))
    effect[0, :, :5] = np.linspace(0.0, 1.5, n_cells)[:, None]
    data = subject_level + effect + rng.normal(0.0, 1.0, size=(N_SUBJECTS, n_cells, N_FEATURES))
    data = np.round(data, 6)
    features = [f"f{i:02d}" for i in range(N_FEATURES)]
    with open(f"{name}.csv", "w", newline="\n") as out:
        out.write("subject,A,B," + ",".join(features) + "\n")
        for s in range(N_SUBJECTS):
            for c in range(n_cells):
                a, b = divmod(c, levels[1])
                values = ",".join(repr(float(v)) for v in data[s, c, :])
                out.write(f"s{s + 1:02d},a{a + 1},b{b + 1},{values}\n")
    f_values, p_values = f_mway_rm(data, factor_levels=list(levels), effects="A*B",
                                   correction=False)
    with open(f"{name}.reference.csv", "w", newline="\n") as out:
        out.write("feature,effect,F,p\n")
        for i, feature in enumerate(features):
            for e, effect_name in enumerate(("A", "B", "A:B")):
                out.write(f"{feature},{effect_name},{f_values[e, i]!r},{p_values[e, i]!r}\n")
