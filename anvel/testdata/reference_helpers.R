# Functions that reference/make_reference.R and random/make_random.R share:
# number and file output, and the parts of the analysis that do not depend
# on how a study was drawn. Both scripts, run from their own folders,
# source this file; it draws no random numbers, so each script's draws and
# the files it writes stay as they were.

# A value with 15 significant digits; NA as "NA".
fmt15 <- function(x) ifelse(is.na(x), "NA", sprintf("%.15g", x))

# Writes `lines`, each ended with `eol`, byte for byte.
write_lines <- function(lines, path, eol) {
  con <- file(path, open = "wb")
  on.exit(close(con))
  writeLines(lines, con, sep = eol)
}

# The label of a model term, its factors in sorted order ("A:B"); "Mean"
# for the intercept.
source_label <- function(term) {
  if (term == "(Intercept)") return("Mean")
  paste(sort(strsplit(term, ":", fixed = TRUE)[[1]], method = "radix"), collapse = ":")
}

# Orthonormal contrasts of the within-subjects part `src` over the rows of
# `idata` (the within cells): products of normalised Helmert contrasts.
helmert_basis <- function(idata, src) {
  C <- matrix(1, nrow(idata), 1)
  for (f in src) {
    H <- contr.helmert(nlevels(idata[[f]]))[as.integer(idata[[f]]), , drop = FALSE]
    C <- do.call(cbind, lapply(seq_len(ncol(H)), function(j) C * H[, j]))
  }
  sweep(C, 2, sqrt(colSums(C^2)), "/")
}

# Epsilon straight from the definition: normalised Helmert contrasts of the
# source, applied to the pooled within-groups covariance matrix.
gg_direct <- function(S, idata, src) {
  C <- helmert_basis(idata, src)
  V <- t(C) %*% S %*% C
  sum(diag(V))^2 / (ncol(C) * sum(V^2))
}

# Source sums of squares from base R's aov() with Error() strata, for the
# cross-check of car's.
aov_ss <- function(d, bnames, wnames) {
  rhs <- paste(c(bnames, wnames), collapse = "*")
  if (length(wnames) > 0) {
    d$subj <- factor(d$subj)
    f <- paste("value ~", rhs, "+ Error(subj/(", paste(wnames, collapse = "*"), "))")
  } else {
    f <- paste("value ~", rhs)
  }
  s <- summary(aov(as.formula(f), data = d))
  tabs <- if (inherits(s, "summary.aovlist")) lapply(s, `[[`, 1) else list(s[[1]])
  out <- c()
  for (t in tabs) {
    nm <- trimws(rownames(t))
    keep <- nm != "Residuals"
    out[vapply(nm[keep], source_label, "")] <- t[keep, "Sum Sq"]
  }
  out
}

# Cell means over the factors `fnames`, each cell named "A=1;B=2" with the
# factors in sorted order; with no factors, the one grand mean.
cell_means <- function(d, fnames) {
  fs <- sort(fnames, method = "radix")
  if (length(fs) == 0) return(data.frame(cell = "", mean = mean(d$value)))
  m <- aggregate(d["value"], d[fs], mean)
  m <- m[do.call(order, lapply(fs, function(f) as.integer(m[[f]]))), , drop = FALSE]
  cell <- do.call(paste, c(lapply(fs, function(f) paste0(f, "=", m[[f]])), sep = ";"))
  data.frame(cell = cell, mean = m$value)
}

# ---------------------------------------------------------------------------
# statistics.csv: sphericity corrections, Mauchly's test and effect sizes
# per source. Both scripts compute these after all their studies are drawn,
# so nothing here can move a random draw.
# ---------------------------------------------------------------------------

STATISTICS_HEADER <- paste0("study,dv,source,gg_eps_raw,hf_eps,hf_p,lb_eps,lb_p,",
                            "mauchly_w,mauchly_p,pes,pes_low,pes_high,pes_low_es,",
                            "pes_high_es,ges")

# A value with 17 significant digits, enough to give back the double; NA as "NA".
fmt17 <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

# |a - b| relative to the larger magnitude; 0 when both are equal.
rel_diff <- function(a, b) ifelse(a == b, 0, abs(a - b) / pmax(abs(a), abs(b)))

# The noncentrality at which pf(F, df1, df2, ncp) falls to `target`; 0 when
# it is below the target already at ncp 0. The cdf falls as ncp grows, so a
# bracket [a, 2a] is found by doubling or halving from 1, and uniroot then
# narrows it to about 1e-14 of the root (its own stopping rule adds about
# 4e-16 relative). `cdf` is pf itself or pf_series below.
ncp_bound <- function(F, df1, df2, target, cdf = pf) {
  f <- function(l) cdf(F, df1, df2, ncp = l) - target
  if (f(0) <= 0) return(0)
  a <- 1
  if (f(a) > 0) {
    while (f(2 * a) > 0) a <- 2 * a
  } else {
    repeat {
      a <- a / 2
      if (f(a) > 0) break
    }
  }
  uniroot(f, c(a, 2 * a), tol = 1e-14 * a, maxiter = 1000)$root
}

# The noncentral F cdf as the Poisson mixture of beta cdfs, summed over
# every term that can matter in double precision. R's pf(ncp = ) stops its
# series at an error bound of 1e-9; this sum is the independent check of
# the interval bounds found with it.
pf_series <- function(q, df1, df2, ncp) {
  x <- df1 * q / (df1 * q + df2)
  m <- ncp / 2
  if (m == 0) return(pbeta(x, df1 / 2, df2 / 2))
  w <- 15 * sqrt(m) + 40
  j <- seq(max(0, floor(m - w)), ceiling(m + w))
  t <- dpois(j, m) * pbeta(x, df1 / 2 + j, df2 / 2)
  sum(sort(t))
}

# Mauchly's test of sphericity for the within-subjects part `src`, from the
# pooled within-groups SSP matrix E with n error df, by the formula car and
# stats::mauchly.test use: W = det(V) / (tr(V) / p)^p with V the SSP in
# orthonormal contrasts of the part (p of them), and the chi-square
# approximation with Anderson's second-order correction. That correction
# has the term 3k where the textbook has 3p: k is the number of within cells
# (the columns of the response), as in car; `textbook` puts p there instead.
mauchly_direct <- function(E, idata, src, n, textbook = FALSE) {
  C <- helmert_basis(idata, src)
  V <- t(C) %*% E %*% C
  p <- ncol(C)
  k <- if (textbook) p else nrow(C)
  logW <- log(det(V)) - p * log(sum(diag(V)) / p)
  rho <- 1 - (2 * p^2 + p + 2) / (6 * p * n)
  w2 <- (p + 2) * (p - 1) * (p - 2) * (2 * p^3 + 6 * p^2 + 3 * k + 2) / (288 * (n * p * rho)^2)
  z <- -n * rho * logW
  f <- p * (p + 1) / 2 - 1
  pr1 <- pchisq(z, f, lower.tail = FALSE)
  pr2 <- pchisq(z, f + 4, lower.tail = FALSE)
  c(w = exp(logW), p = pr1 + w2 * (pr2 - pr1))
}

# Generalized eta squared from afex (all factors manipulated), by source
# label; NULL when afex cannot fit the design.
afex_ges <- function(d, bnames, wnames) {
  rhs <- if (length(bnames) > 0) paste(bnames, collapse = "*") else "1"
  err <- if (length(wnames) > 0) paste0("Error(subj/(", paste(wnames, collapse = "*"), "))") else
    "Error(subj)"
  d$subj <- factor(d$subj)
  a <- tryCatch(suppressMessages(suppressWarnings(
    afex::aov_car(as.formula(paste("value ~", rhs, "+", err)), data = d[c("subj", bnames, wnames, "value")],
                  anova_table = list(es = "ges", correction = "none", intercept = TRUE)))),
    error = function(e) NULL)
  if (is.null(a)) return(NULL)
  t <- suppressWarnings(anova(a, es = "ges", correction = "none", intercept = TRUE))
  setNames(t$ges, vapply(rownames(t), source_label, ""))
}

# The statistics of one DV's table `tab` (rows and labels as in
# reference.csv; attribute "mlm" carries car's fit for designs with within
# factors) on the long data `d`. Returns the rows and the cross-checks made
# (check, source, value here, value from the other computation).
source_statistics <- function(tab, d, bnames, wnames) {
  mlm <- attr(tab, "mlm")
  lev <- vapply(wnames, function(f) nlevels(d[[f]]), 0)
  parts <- lapply(tab$source, function(s)
    if (s == "Mean") character(0) else intersect(strsplit(s, ":", fixed = TRUE)[[1]], wnames))
  p <- vapply(parts, function(w) prod(lev[w] - 1), 0)
  corr <- p > 1  # sources with a within part of more than 1 df
  n <- tab$dfe[tab$source == "Mean"]  # error df of the grand mean: subjects - groups
  F <- tab$F
  checks <- data.frame(check = character(0), source = character(0), a = numeric(0), b = numeric(0))
  check <- function(name, src, a, b) {
    ok <- !is.na(a) & !is.na(b)
    if (any(ok)) checks <<- rbind(checks, data.frame(check = name, source = src[ok], a = a[ok], b = b[ok]))
  }
  if (any(is.na(tab$gg_eps) & corr) || any(!is.na(tab$gg_eps) & !corr)) stop("epsilon rows differ")

  out <- data.frame(source = tab$source)
  out$gg_eps_raw <- tab$gg_eps
  gg <- tab$gg_eps
  out$hf_eps <- ifelse(corr, ((n + 1) * p * gg - 2) / (p * (n - p * gg)), NA_real_)
  hf1 <- pmin(out$hf_eps, 1)
  out$hf_p <- ifelse(corr, pf(F, hf1 * tab$df, hf1 * tab$dfe, lower.tail = FALSE), NA_real_)
  out$lb_eps <- ifelse(corr, 1 / p, NA_real_)
  out$lb_p <- ifelse(corr, pf(F, tab$df / p, tab$dfe / p, lower.tail = FALSE), NA_real_)
  out$mauchly_w <- NA_real_
  out$mauchly_p <- NA_real_
  if (!is.null(mlm)) {
    adj <- mlm$summary$pval.adjustments
    if (!is.null(adj)) {
      hit <- match(tab$source, vapply(rownames(adj), source_label, ""))
      check("hf_eps vs car", tab$source, out$hf_eps, adj[hit, "HF eps"])
      check("hf_p vs car", tab$source, out$hf_p, adj[hit, "Pr(>F[HF])"])
    }
    sph <- mlm$summary$sphericity.tests
    if (!is.null(sph) && nrow(sph) > 0) {
      hit <- match(tab$source, vapply(rownames(sph), source_label, ""))
      out$mauchly_w <- sph[hit, "Test statistic"]
      out$mauchly_p <- sph[hit, "p-value"]
    }
    E <- crossprod(residuals(mlm$fit))
    for (i in which(!is.na(out$mauchly_w))) {
      m <- mauchly_direct(E, mlm$idata, parts[[i]], n)
      mt <- mauchly_direct(E, mlm$idata, parts[[i]], n, textbook = TRUE)
      check("mauchly_w vs own", tab$source[i], out$mauchly_w[i], m[["w"]])
      check("mauchly_p vs own", tab$source[i], out$mauchly_p[i], m[["p"]])
      check("mauchly_p vs textbook 3p", tab$source[i], out$mauchly_p[i], mt[["p"]])
    }
  }
  direct <- if (is.null(tab$direct)) FALSE else tab$direct
  if (any(is.na(out$mauchly_w) & corr & !direct)) stop("Mauchly test missing")

  out$pes <- tab$ss / (tab$ss + tab$sse)
  lo <- vapply(seq_along(F), function(i) ncp_bound(F[i], tab$df[i], tab$dfe[i], 0.95), 0)
  hi <- vapply(seq_along(F), function(i) ncp_bound(F[i], tab$df[i], tab$dfe[i], 0.05), 0)
  out$pes_low <- lo / (lo + tab$dfe)
  out$pes_high <- hi / (hi + tab$dfe)
  lo_s <- vapply(seq_along(F), function(i) ncp_bound(F[i], tab$df[i], tab$dfe[i], 0.95, pf_series), 0)
  hi_s <- vapply(seq_along(F), function(i) ncp_bound(F[i], tab$df[i], tab$dfe[i], 0.05, pf_series), 0)
  check("pes_low vs series", tab$source, out$pes_low, lo_s / (lo_s + tab$dfe))
  check("pes_high vs series", tab$source, out$pes_high, hi_s / (hi_s + tab$dfe))
  es <- effectsize::F_to_eta2(F, tab$df, tab$dfe, ci = 0.90, alternative = "two.sided",
                              verbose = FALSE)
  check("pes vs effectsize", tab$source, out$pes, es$Eta2_partial)
  out$pes_low_es <- es$CI_low
  out$pes_high_es <- es$CI_high
  check("pes_low vs effectsize", tab$source, out$pes_low, out$pes_low_es)
  check("pes_high vs effectsize", tab$source, out$pes_high, out$pes_high_es)

  # All factors manipulated: the denominator adds the sums of squares of
  # every distinct error term of the design (one per within part).
  key <- vapply(parts, paste, "", collapse = ":")
  err <- sum(tab$sse[!duplicated(key)])
  out$ges <- tab$ss / (tab$ss + err)
  ag <- afex_ges(d, bnames, wnames)
  if (!is.null(ag)) check("ges vs afex", tab$source, out$ges, ag[tab$source])
  if (length(wnames) == 0) check("ges vs pes", tab$source, out$ges, out$pes)
  list(rows = out, checks = checks, afex = !is.null(ag))
}

# Writes statistics.csv from `jobs` (each a list of study, dv, tab, d,
# bnames, wnames) and prints the cross-checks: the largest difference of
# each, and every one beyond 1e-9 relative among those that should agree to
# rounding (car, afex, effectsize's eta squared, the own Mauchly test).
# effectsize's interval (optim), the textbook Mauchly p and R's pf with ncp
# (series stopped at 1e-9) differ by design and are only summarised.
write_statistics <- function(jobs, path) {
  rows <- STATISTICS_HEADER
  checks <- NULL
  afex_fits <- 0
  for (j in jobs) {
    s <- source_statistics(j$tab, j$d, j$bnames, j$wnames)
    o <- s$rows
    rows <- c(rows, paste(j$study, j$dv, o$source, fmt17(o$gg_eps_raw), fmt17(o$hf_eps),
                          fmt17(o$hf_p), fmt17(o$lb_eps), fmt17(o$lb_p), fmt17(o$mauchly_w),
                          fmt17(o$mauchly_p), fmt17(o$pes), fmt17(o$pes_low), fmt17(o$pes_high),
                          fmt17(o$pes_low_es), fmt17(o$pes_high_es), fmt17(o$ges), sep = ","))
    if (nrow(s$checks) > 0) checks <- rbind(checks, cbind(study = j$study, dv = j$dv, s$checks))
    afex_fits <- afex_fits + s$afex
  }
  write_lines(rows, path, "\n")
  cat(length(rows) - 1, "statistics rows;", afex_fits, "of", length(jobs), "DV tables fitted by afex\n")
  checks$rel <- rel_diff(checks$a, checks$b)
  checks$abs <- abs(checks$a - checks$b)
  for (k in unique(checks$check)) {
    c <- checks[checks$check == k, ]
    cat(sprintf("%-26s %4d values, largest difference %.3g relative, %.3g absolute, %d beyond 1e-9 relative\n",
                k, nrow(c), max(c$rel), max(c$abs), sum(c$rel > 1e-9)))
  }
  by_design <- c("pes_low vs effectsize", "pes_high vs effectsize", "mauchly_p vs textbook 3p",
                 "pes_low vs series", "pes_high vs series")
  bad <- checks[checks$rel > 1e-9 & !(checks$check %in% by_design), ]
  if (nrow(bad) > 0) {
    cat("differences beyond 1e-9 relative:\n")
    print(bad, digits = 17, row.names = FALSE)
  }
  invisible(checks)
}
