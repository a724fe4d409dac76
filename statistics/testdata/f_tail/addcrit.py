# Adds f_exact to critical_f.csv: the root of P(F > f) = alpha to about 25
# digits, by the secant method on log P from R's qf as the start.
import mpmath, sys
from exact import upper
mpmath.mp.dps = 40
rows = open("critical_f.csv").read().split("\n")
out = [rows[0] + ",f_exact"]
for i, line in enumerate(rows[1:]):
    if not line: continue
    a, b, al, f = line.split(",")
    a, b, al, f = float(a), float(b), mpmath.mpf(float(al)), mpmath.mpf(float(f))
    g = lambda x: mpmath.log(upper(a, b, x)) - mpmath.log(al)
    x0, x1 = f, f * (1 + mpmath.mpf(10) ** -6)
    g0, g1 = g(x0), g(x1)
    for _ in range(60):
        if g1 == g0: break
        x2 = x1 - g1 * (x1 - x0) / (g1 - g0)
        x0, g0, x1, g1 = x1, g1, x2, g(x2)
        if abs(x1 - x0) < abs(x1) * mpmath.mpf(10) ** -28: break
    assert abs(g1) < mpmath.mpf(10) ** -20, line
    out.append(line + ",%.17g" % float(x1))
    if i % 200 == 0: print(i, file=sys.stderr, flush=True)
open("critical_f_exact.csv", "w").write("\n".join(out) + "\n")
