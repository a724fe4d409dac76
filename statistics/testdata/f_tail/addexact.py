# Adds the column p_exact (40-digit evaluation) to f_tail.csv.
import sys, mpmath
from exact import upper
rows = open("f_tail.csv").read().split("\n")
out = [rows[0] + ",p_exact"]
for line in rows[1:]:
    if not line: continue
    a, b, c, d = line.split(",")
    out.append(line + ",%.17g" % float(upper(float(a), float(b), float(c))))
open("f_tail_exact.csv", "w").write("\n".join(out) + "\n")
