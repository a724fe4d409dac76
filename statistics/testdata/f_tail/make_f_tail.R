# Reference values of the F distribution's upper tail and its inverse from
# R's pf and qf, for the tests of the engine's and the driver's p values and
# critical F. Run from this folder: Rscript make_f_tail.R
# Writes f_tail.csv (df1, df2, f, p = P(F > f)) and critical_f.csv
# (df1, df2, alpha, f = the F whose upper tail is alpha).

fmt <- function(x) sprintf("%.17g", x)

dfs <- c(1, 1.3, 2, 2.5, 3, 5, 7.77, 10, 23.4, 50, 100, 333.3, 1000, 1e4, 54321.5, 1e5, 1e6, 1e7)
targets <- c(1e-300, 1e-200, 1e-100, 1e-30, 1e-12, 1e-6, 1e-3, 0.01, 0.05, 0.3, 0.7, 0.99)

rows <- character()
for (df1 in dfs) for (df2 in dfs) {
  rows <- c(rows, paste(fmt(df1), fmt(df2), "0", "1", sep = ","))
  for (p in targets) {
    f <- qf(p, df1, df2, lower.tail = FALSE)
    if (!is.finite(f) || f <= 0) next
    f <- as.numeric(sprintf("%.17g", f))
    upper <- pf(f, df1, df2, lower.tail = FALSE)
    if (!is.finite(upper) || upper < 1e-300) next
    rows <- c(rows, paste(fmt(df1), fmt(df2), fmt(f), fmt(upper), sep = ","))
  }
}
writeLines(c("df1,df2,f,p", rows), "f_tail.csv")

idfs <- c(1, 2, 3, 4, 5, 7, 10, 12, 20, 30, 60, 100, 1000, 32767, 100000, 1000000, 10000000)
alphas <- c(0.5, 0.1, 0.05, 0.01, 0.001, 1e-6, 1e-12)
rows <- character()
for (df1 in idfs) for (df2 in idfs) for (a in alphas) {
  f <- qf(a, df1, df2, lower.tail = FALSE)
  if (!is.finite(f)) next
  rows <- c(rows, paste(fmt(df1), fmt(df2), fmt(a), fmt(f), sep = ","))
}
writeLines(c("df1,df2,alpha,f", rows), "critical_f.csv")
