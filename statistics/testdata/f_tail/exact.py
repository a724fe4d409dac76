import mpmath, sys
mpmath.mp.dps = 40

def betacf(a, b, x):
    # Lentz's continued fraction for I_x(a, b), x < (a + 1) / (a + b + 2)
    tiny = mpmath.mpf(10) ** -400
    c, d = mpmath.mpf(1), 1 - (a + b) * x / (a + 1)
    d = 1 / d; h = d
    m = 1
    while True:
        m2 = 2 * m
        aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2))
        d = 1 + aa * d; c = 1 + aa / c; d = 1 / d; h *= d * c
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1))
        d = 1 + aa * d; c = 1 + aa / c; d = 1 / d; de = d * c; h *= de
        if abs(de - 1) < mpmath.mpf(10) ** -35: break
        m += 1
    front = mpmath.exp(a * mpmath.log(x) + b * mpmath.log1p(-x) - mpmath.log(a) - mpmath.log(mpmath.beta(a, b)))
    return front * h

def ibeta(a, b, x):
    if x == 0: return mpmath.mpf(0)
    if x == 1: return mpmath.mpf(1)
    if x < (a + 1) / (a + b + 2): return betacf(a, b, x)
    with mpmath.workdps(400):
        return 1 - betacf(b, a, 1 - x)

def upper(df1, df2, f):
    df1, df2, f = mpmath.mpf(df1), mpmath.mpf(df2), mpmath.mpf(f)
    if f == 0: return mpmath.mpf(1)
    x = df2 / (df2 + df1 * f)
    return ibeta(df2 / 2, df1 / 2, x)

if __name__ == "__main__":
    for line in sys.stdin:
        a, b, c, d = line.split(",")[:4]
        e = upper(float(a), float(b), float(c))
        print(line.strip(), "exact %.17g" % float(e), "R rel %.3g" % float(abs(mpmath.mpf(float(d)) - e) / e))
