# Noncentralities of the noncentral F distribution, to 17 significant
# digits, for f_tail_test.cc's NoncentralityForLevel test: lambda with
# P(F'(df1, df2, lambda) <= f) = 0.95 and = 0.05, the ends of a 90 % interval.
# The cdf is the Poisson mixture sum_j Pois(j; lambda/2) I_x(df1/2 + j, df2/2),
# x = df1 f / (df1 f + df2), summed in 40-digit arithmetic (mpmath) until the
# terms past the mode fall below 1E-45; the roots are solved to 1E-30.
# Run: python3 noncentral_exact.py (Debian's python3-mpmath).
import mpmath as mp

mp.mp.dps = 40


def cdf(f, d1, d2, lam):
    f, d1, d2, lam = map(mp.mpf, (f, d1, d2, lam))
    x = d1 * f / (d1 * f + d2)
    h = lam / 2
    if h == 0:
        return mp.betainc(d1 / 2, d2 / 2, 0, x, regularized=True)
    total = mp.mpf(0)
    j = 0
    while True:
        weight = mp.exp(-h + j * mp.log(h) - mp.loggamma(j + 1))
        term = weight * mp.betainc(d1 / 2 + j, d2 / 2, 0, x, regularized=True)
        total += term
        if j > h + 10 and term < mp.mpf(10) ** -45:
            return total
        j += 1


def root(f, d1, d2, level, guess):
    return mp.findroot(lambda lam: cdf(f, d1, d2, lam) - level, mp.mpf(guess),
                       tol=mp.mpf(10) ** -30)


# f, df1, df2 and first guesses (R's roots); a lower end of 0 where
# P(F(df1, df2) <= f) is already below 0.95.
CASES = [(4.5, 2, 20, 0.615, 21.68), (1.2, 3, 12, 0, 10.41), (50, 1, 100, 27.2, 79.1),
         (0.3, 4, 40, 0, 2.26), (9.25, 2.5, 37.5, 7.18, 42.67), (200, 6, 300, 1004.7, 1399.0),
         (3, 1, 5, 0, 12.4)]
for f, d1, d2, lo, hi in CASES:
    lower = root(f, d1, d2, mp.mpf('0.95'), lo) if lo > 0 else 0
    upper = root(f, d1, d2, mp.mpf('0.05'), hi)
    print("Case{%s, %s, %s, %s, %s}," % (f, d1, d2, mp.nstr(lower, 17) if lower else "0",
                                         mp.nstr(upper, 17)))
