# The four multivariate tests from given roots, as R's car computes them:
# its functions Pillai, Wilks, HL and Roy (test statistic, approximate F,
# df1, df2) and pf for p, where car's print method gives one (F >= 0 and
# both df positive; NA otherwise). Writes roots.csv, one row per case and
# test: the roots (joined by ";", the nonzero ones; car gets them padded
# with zeros to k), k, h, n and the five numbers with 17 significant digits.
#
# Run from this folder:  Rscript make_roots.R
suppressPackageStartupMessages(library(car))

cases <- list(
  # s = 1: one root, every F exact and the same
  list(roots = 0.7, k = 1, h = 1, n = 12),
  list(roots = 2, k = 4, h = 1, n = 9),
  list(roots = 0.35, k = 1, h = 3, n = 15),
  list(roots = 0.01, k = 3, h = 1, n = 40),
  # s = 2: Rao's F for Wilks is exact
  list(roots = c(2.5, 0.3), k = 3, h = 2, n = 10),
  list(roots = c(0.8, 0.05), k = 2, h = 2, n = 6),
  list(roots = c(1.2, 0.4), k = 2, h = 3, n = 9),
  # s > 2
  list(roots = c(5, 1, 0.01), k = 4, h = 3, n = 20),
  list(roots = c(0.9, 0.5, 0.1, 0.02), k = 6, h = 4, n = 30),
  list(roots = c(40, 3, 0.2), k = 3, h = 5, n = 12),
  # error df equal to k: the Hotelling-Lawley F has df2 = 0 (no p)
  list(roots = c(3, 0.2), k = 5, h = 2, n = 5),
  list(roots = c(3, 0.2, 0.1), k = 3, h = 3, n = 3)
)
fmt <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
lines <- "roots,k,h,n,test,value,F,df1,df2,p"
for (x in cases) {
  eig <- c(x$roots, rep(0, x$k - length(x$roots)))
  rows <- rbind(Pillai = car:::Pillai(eig, x$h, x$n), Wilks = car:::Wilks(eig, x$h, x$n),
                "Hotelling-Lawley" = car:::HL(eig, x$h, x$n), Roy = car:::Roy(eig, x$h, x$n))
  ok <- rows[, 2] >= 0 & rows[, 3] > 0 & rows[, 4] > 0
  for (i in seq_len(nrow(rows))) {
    F <- if (ok[i]) rows[i, 2] else NA
    p <- if (ok[i]) pf(rows[i, 2], rows[i, 3], rows[i, 4], lower.tail = FALSE) else NA
    lines <- c(lines, paste(paste(fmt(x$roots), collapse = ";"), x$k, x$h, x$n, rownames(rows)[i],
                            fmt(rows[i, 1]), fmt(F), fmt(rows[i, 3]), fmt(rows[i, 4]), fmt(p),
                            sep = ","))
  }
}
writeLines(lines, "roots.csv")
cat(length(lines) - 1, "rows;", R.version.string, "; car", format(packageVersion("car")), "\n")
