#!/usr/bin/python3
"""The familywise error rate of anvel --features --permutations under the
null hypothesis: STUDIES simulated studies (2 x 2 within subjects, 18
subjects, 200 features correlated along the file as neighbouring time
points are), each run with 1,000 permutations; for each source, the share
of studies where any feature has p_fwe < .05. It should lie near .05
(within .03 to .07 for 500 studies).

Usage: /usr/bin/python3 bench/features_null.py ANVEL [STUDIES [GENERATOR_SEED]]
"""
import csv
import os
import subprocess
import sys
import tempfile

import numpy as np

anvel = sys.argv[1]
studies = int(sys.argv[2]) if len(sys.argv) > 2 else 500
rng = np.random.default_rng(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
subjects, features, cells = 18, 200, 4
hits = {}
with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "null.csv")
    for study in range(studies):
        # Noise smoothed along the features, a level per subject and feature.
        noise = rng.normal(size=(subjects, cells, features + 10))
        kernel = np.ones(10) / np.sqrt(10)
        smooth = np.apply_along_axis(lambda x: np.convolve(x, kernel, "valid")[:features], 2, noise)
        data = rng.normal(size=(subjects, 1, features)) + smooth
        with open(path, "w") as f:
            f.write("subject,A,B," + ",".join(f"f{i}" for i in range(features)) + "\n")
            for s in range(subjects):
                for c in range(cells):
                    f.write(f"s{s},a{c // 2},b{c % 2}," +
                            ",".join(f"{v:.5f}" for v in data[s, c]) + "\n")
        subprocess.run([anvel, "--features", path, "--subject", "subject", "--within", "A,B",
                        "--permutations", "1000", "--seed", str(study + 1), "--cluster-p", "0.01",
                        os.path.join(work, "out")], check=True, stdout=subprocess.DEVNULL)
        rows = list(csv.DictReader(open(os.path.join(work, "out.features.csv"))))
        clusters = list(csv.DictReader(open(os.path.join(work, "out.clusters.csv"))))
        for source in {r["source"] for r in rows}:
            any_hit = any(float(r["p_fwe"]) < 0.05 for r in rows if r["source"] == source)
            any_cluster = any(float(c["p_fwe"]) < 0.05 for c in clusters if c["source"] == source)
            count = hits.setdefault(source, [0, 0])
            count[0] += 1 if any_hit else 0
            count[1] += 1 if any_cluster else 0
for source, (features_count, cluster_count) in sorted(hits.items()):
    print(f"{source:16s} familywise rejections: max-F {features_count}/{studies} = "
          f"{features_count / studies:.3f}, clusters {cluster_count}/{studies} = "
          f"{cluster_count / studies:.3f}")
