# Generates randomized studies (rNNN.RPT data file + rNNN.LGF design file)
# and their expected results (reference.csv, cellmeans.csv, statistics.csv)
# computed in R.
#
# Run from this folder:  Rscript make_random.R [SEED [NUMBER_OF_STUDIES]]
#
# Everything is derived from the seed; the script reads no input. Without
# arguments it writes the committed set (seed 20240715, 64 studies). It
# removes the rNNN.RPT/.LGF files of an earlier run before writing.
#
# Each study draws its design (0 to 3 between- and 0 to 3 within-subjects
# factors, 2 to 4 analysed levels each, 1 to 3 DVs, 3 to 8 subjects per
# group), its file layout (cyclic or blocked subject order, note, label and
# empty lines, LF or CRLF line ends, free or fixed-width numbers), optional
# group, within-subjects and DV translations, optional transformations, and
# data with unequal variances and correlations across conditions. A few
# studies have three within-subjects factors of 4 levels (a 27-df
# interaction) and strongly non-spherical data, so that epsilon falls below
# the program's floor of 0.1.
#
# The values are rounded to the decimals written to the .RPT file and read
# back from that text before any analysis, so the reference describes
# exactly the numbers in the files. Translations and transformations named in
# the .LGF files are applied here in R on the raw values. The ANOVA comes
# from car::Anova on the multivariate linear model (sum-to-zero contrasts,
# type 3, univariate summary with Greenhouse-Geisser corrections); the grand
# mean is car's "(Intercept)". Guards: the source sums of squares are
# compared with base R's aov() with Error() strata, and every epsilon with a
# direct computation from normalised Helmert contrasts of the pooled
# within-group covariance matrix. Where a term's error SSP matrix is singular
# (fewer error df than the df of its within-subjects part) car gives no
# epsilon; the direct computation is used there.
#
# A study whose F ratios leave 1E-4..1E4 (the program limits F to that range)
# or whose epsilon lies within 1E-6 of 0.1 is drawn again with new data.
#
# statistics.csv (sphericity corrections, Mauchly's test, effect sizes; see
# ../reference_helpers.R) is computed once every study is drawn, so that it
# cannot change a draw.

suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # fmt15, write_lines and the shared analysis steps

args <- commandArgs(trailingOnly = TRUE)
SEED <- if (length(args) >= 1) as.integer(args[1]) else 20240715L
N_STUDIES <- if (length(args) >= 2) as.integer(args[2]) else 64L
stopifnot(N_STUDIES >= 8)
set.seed(SEED)

EPS_FLOOR <- 0.1

# Studies with three within-subjects factors of 4 levels and strongly
# non-spherical data: the first two have enough error df for car's epsilon,
# the last two do not (the direct computation stands in).
FLOOR_STUDIES <- round(N_STUDIES * c(0.1, 0.35, 0.6, 0.85))

# ---------------------------------------------------------------------------
# Vocabulary
# ---------------------------------------------------------------------------

# Factor names by first letter; a study takes factors of distinct letters.
FACTOR_NAMES <- list(
  A = c("Age", "Arm", "Angle"), B = c("Block", "Brightness"), C = c("Cue", "Contrast"),
  D = c("Drug", "Delay", "Distractions"), E = c("Exposure", "Effort"),
  F = c("Feedback", "Font"), G = c("Group", "Gender"), H = c("Hand", "Hemifield"),
  I = c("Intensity", "Illumination"), J = "Jitter", K = "Kind", L = c("Load", "Lag"),
  M = c("Mode", "Mask"), N = "Noise", O = c("Order", "Onset"),
  P = c("Prime", "Presentation"), Q = "Quality", R = c("Run", "Reward"),
  S = c("Side", "Session"), T = c("Time", "Task", "Target"), U = "Urgency",
  V = c("Validity", "Volume"), W = c("Word", "Week"), Z = "Zone")

DV_NAMES <- c("RT", "Accuracy", "Errors", "Rating", "Latency", "Amplitude", "Confidence",
              "HR", "SCR", "Pupil", "Dwell", "Score", "Satisfaction")

# Within-subjects code lists: raw levels -> analysed level (0 drops the level).
WITHIN_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(2, 1, 1), c(1, 0, 2), c(3, 1, 2), c(2, 1),
                     c(1, 1, 2, 2), c(1, 2, 1, 2), c(1, 2, 3, 3), c(1, 1, 1, 2),
                     c(2, 1, 0, 1), c(1, 2, 3, 4), c(1, 1, 2, 2, 3), c(1, 1, 2, 2, 3, 3))

# Group code lists: every analysed level gets the same number of raw levels,
# so every design group gets the same number of file groups. Lists with a 0
# (the raw level's subjects are dropped) only go to the first listed between
# factor: the group numbering sends a 0 elsewhere to another group.
GROUP_CODES <- list(c(1, 1, 2, 2), c(1, 2, 1, 2), c(2, 1, 1, 2), c(2, 1, 3), c(2, 1),
                    c(1, 1, 2, 2, 3, 3), c(1, 2, 3, 1, 2, 3))
GROUP_CODES_ZERO <- list(c(1, 2, 0), c(0, 1, 2), c(1, 2, 3, 0), c(1, 0, 0, 2))

# DV code lists over the values of a data line.
DV_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(1, 1), c(2, 1), c(1, 0, 2), c(1, 2, 1, 2),
                 c(1, 1, 1), c(3, 2, 1), c(1, 1, 2, 2), c(1, 2, 3, 3), c(0, 1))

# Transformation words of the DV lines, with the kind of raw values each
# needs. A bare number c outside 1..9 adds c; 1..9 are the table's codes
# (so "5" is RTOZ and "3" is SQRTX).
TRANSFORMS <- list(
  list(word = "LNX", domain = "pos"), list(word = "lnx", domain = "pos"),
  list(word = "SQRTX", domain = "pos"), list(word = "LN(X+1)", domain = "pos"),
  list(word = "ln(x+1)", domain = "pos"), list(word = "LNSQRX", domain = "pos"),
  list(word = "INVERSE", domain = "pos"), list(word = "1DIV(X+1)", domain = "pos"),
  list(word = "SQRT(X+.5)", domain = "pos"), list(word = "RTOZ", domain = "unit"),
  list(word = "ARCSIN(PC)", domain = "pct"), list(word = "NONE", domain = "real"),
  list(word = "12", domain = "real"), list(word = "-3", domain = "real"),
  list(word = "25", domain = "real"), list(word = "5", domain = "unit"),
  list(word = "3", domain = "pos"))

TRANSFORM_NAMES <- c("NONE", "LNX", "LNSQRX", "SQRTX", "INVERSE", "RTOZ", "ARCSIN(PC)",
                     "SQRT(X+.5)", "LN(X+1)", "1DIV(X+1)")

transform_code <- function(word) {
  w <- toupper(word)
  if (w == "") return(0L)
  hit <- which(startsWith(w, TRANSFORM_NAMES))
  if (length(hit) > 0) return(hit[1] - 1L)
  as.integer(w)
}

transform_values <- function(v, word) {
  code <- transform_code(word)
  switch(as.character(code),
    "0" = v,
    "1" = { stopifnot(all(v > 0)); log(v) },
    "2" = { stopifnot(all(v != 0)); log(v * v) },
    "3" = { stopifnot(all(v >= 0)); sqrt(v) },
    "4" = ifelse(abs(v) <= 3.1e-5, 32258, 1 / v),
    "5" = ifelse(abs(v) < 0.9999, 0.5 * (log(1 + v) - log(1 - v)), ifelse(v > 0, 3.5, -3.5)),
    "6" = { stopifnot(all(v >= 0 & v < 100)); 2 * asin(sqrt(v / 100)) },
    "7" = { stopifnot(all(v >= -0.5)); sqrt(v + 0.5) },
    "8" = { stopifnot(all(v > -1)); log(v + 1) },
    "9" = { stopifnot(all(abs(v + 1) > 3.1e-5)); 1 / (v + 1) },
    v + code)
}

# ---------------------------------------------------------------------------
# Small helpers
# ---------------------------------------------------------------------------

pick <- function(x) x[[sample.int(length(x), 1)]]
chance <- function(p) runif(1) < p

analysed_levels <- function(f) if (is.null(f$codes)) f$raw else max(f$codes)

# Grid of the raw values of one subject, in file order: DV position fastest,
# then the raw within factors with the last listed one fastest.
raw_grid <- function(st) {
  dims <- c(list(seq_len(st$npos)), rev(lapply(st$within, function(f) seq_len(f$raw))))
  names(dims) <- c("pos", rev(vapply(st$within, `[[`, "", "name")))
  expand.grid(dims, KEEP.OUT.ATTRS = FALSE)
}

# Raw levels of the data-file groups: last listed between factor fastest.
group_grid <- function(st) {
  if (length(st$between) == 0) return(data.frame(row.names = 1))
  dims <- rev(lapply(st$between, function(f) seq_len(f$raw)))
  names(dims) <- rev(vapply(st$between, `[[`, "", "name"))
  g <- expand.grid(dims, KEEP.OUT.ATTRS = FALSE)
  g[, rev(seq_along(dims)), drop = FALSE]
}

# ---------------------------------------------------------------------------
# Drawing a study
# ---------------------------------------------------------------------------

draw_names <- function(k) {
  letters_used <- sample(names(FACTOR_NAMES), k)
  vapply(letters_used, function(l) pick(FACTOR_NAMES[[l]]), "", USE.NAMES = FALSE)
}

draw_design <- function(floor_kind) {
  if (floor_kind > 0) {
    nb <- if (floor_kind <= 2) 1 else 0
    nw <- 3
    names <- draw_names(nb + nw)
    between <- lapply(names[seq_len(nb)], function(n) list(name = n, raw = 4))
    within <- lapply(names[nb + seq_len(nw)], function(n) list(name = n, raw = 4))
    return(list(between = between, within = within,
                n = if (floor_kind <= 2) 8 else sample(4:8, 1)))
  }
  repeat {
    nb <- sample(0:3, 1, prob = c(0.25, 0.35, 0.25, 0.15))
    nw <- sample(0:3, 1, prob = c(0.15, 0.35, 0.3, 0.2))
    if (nb + nw == 0) nw <- 1
    names <- draw_names(nb + nw)
    between <- lapply(names[seq_len(nb)], function(n) list(name = n, raw = sample(2:4, 1)))
    within <- lapply(names[nb + seq_len(nw)], function(n) list(name = n, raw = sample(2:4, 1)))
    # Group translation on one between factor.
    if (nb > 0 && chance(0.3)) {
      i <- sample.int(nb, 1)
      pool <- if (i == 1) c(GROUP_CODES, GROUP_CODES_ZERO) else GROUP_CODES
      codes <- pick(pool)
      between[[i]]$codes <- codes
      between[[i]]$raw <- length(codes)
    }
    # Within-subjects translation on one or two within factors.
    if (nw > 0 && chance(0.35)) {
      for (i in sample.int(nw, min(nw, sample(1:2, 1)))) {
        codes <- pick(WITHIN_CODES)
        within[[i]]$codes <- codes
        within[[i]]$raw <- length(codes)
      }
    }
    groups <- prod(vapply(between, analysed_levels, 0))
    file_groups <- prod(vapply(between, `[[`, 0, "raw"))
    conds <- prod(vapply(within, analysed_levels, 0))
    raw_conds <- prod(vapply(within, `[[`, 0, "raw"))
    n <- sample(3:8, 1)
    if (groups <= 24 && conds <= 36 && file_groups * n * raw_conds <= 2400) break
  }
  list(between = between, within = within, n = n)
}

draw_study <- function(i) {
  floor_kind <- match(i, FLOOR_STUDIES, nomatch = 0)
  d <- draw_design(floor_kind)
  st <- list(name = sprintf("r%03d", i), between = d$between, within = d$within, n = d$n,
             floor = floor_kind > 0)
  # DVs: the values of a data line, optionally translated.
  if (floor_kind == 0 && chance(0.25)) {
    st$dv_codes <- pick(DV_CODES)
    st$npos <- length(st$dv_codes)
  } else {
    st$dv_codes <- NULL
    st$npos <- if (floor_kind > 0) sample(1:2, 1) else sample(1:3, 1, prob = c(0.5, 0.3, 0.2))
  }
  ndv <- if (is.null(st$dv_codes)) st$npos else max(st$dv_codes)
  dv_names <- sample(DV_NAMES, ndv)
  words <- rep("", st$npos)
  domains <- rep("real", st$npos)
  # Transformations only without DV translation, where each DV line's word
  # belongs to its own value position.
  if (floor_kind == 0 && is.null(st$dv_codes) && chance(0.4)) {
    for (p in seq_len(st$npos)) {
      if (p == 1 || chance(0.6)) {
        t <- pick(TRANSFORMS)
        words[p] <- t$word
        domains[p] <- t$domain
      }
    }
  }
  codes <- if (is.null(st$dv_codes)) seq_len(st$npos) else st$dv_codes
  st$dv_lines <- lapply(seq_len(st$npos), function(p) {
    list(name = if (codes[p] > 0) dv_names[codes[p]] else "Unused", word = words[p])
  })
  st$domains <- domains
  st$dec <- vapply(domains, function(dm) switch(dm, real = sample(0:3, 1, prob = c(0.1, 0.3, 0.3, 0.3)),
                                               pos = sample(1:3, 1), unit = sample(2:3, 1),
                                               pct = sample(1:2, 1)), 0)
  # File layout.
  st$by_group <- if (chance(0.4)) st$n else 0
  st$by_group_line <- if (st$by_group == 0 && chance(0.1)) "Subjects in cyclic order" else
    paste0("By-Group: ", st$by_group)
  st$eol <- if (chance(0.5)) "\r\n" else "\n"
  st$analysed <- chance(0.4) || (floor_kind > 0 && chance(0.5))
  st$fixed_width <- chance(0.3)
  st$labels <- chance(0.5)
  st$inner_notes <- chance(0.2)
  st$empty_lines <- chance(0.2)
  # Covariance of the raw conditions: a subject effect, condition-specific
  # noise scales, AR-like correlation along the conditions and, sometimes,
  # one strong common direction.
  if (floor_kind > 0) {
    st$cov <- list(subject = runif(1, 0.2, 1), spread = runif(1, 1.2, 1.6),
                   rho = runif(1, 0.5, 0.9), common = runif(1, 5, 8))
  } else {
    st$cov <- list(subject = runif(1, 0, 1.5), spread = pick(list(0, runif(1, 0, 1.2))),
                   rho = pick(list(0, runif(1, -0.4, 0.95))),
                   common = if (chance(0.3)) runif(1, 0.5, 3) else 0)
  }
  st
}

# Raw values of one file group: an n x length(mu) matrix of latent values
# (unit scale) with the study's covariance over the raw conditions, the same
# for every value position, independent between positions.
condition_cov <- function(st, p) {
  cv <- st$cov
  s <- exp(cv$spread * rnorm(p))
  R <- cv$rho^abs(outer(seq_len(p), seq_len(p), "-"))
  u <- rnorm(p) * cv$common
  S <- cv$subject^2 + outer(s, s) * R + outer(u, u)
  S / mean(diag(S))
}

draw_values <- function(st, grid, groups, extra) {
  p <- nrow(grid) / st$npos
  S <- condition_cov(st, p)
  L <- chol(S + diag(1e-9, p))
  # Mean structure: main effects of every raw factor level and of the value
  # position, plus a random interaction over all cells.
  gfac <- names(groups)
  wfac <- setdiff(names(grid), "pos")
  eff <- function() pick(list(0, 0.05, 0.2, 0.5, 1))
  main <- lapply(c(gfac, wfac), function(f) {
    k <- if (f %in% gfac) max(groups[[f]]) else max(grid[[f]])
    eff() * rnorm(k)
  })
  names(main) <- c(gfac, wfac)
  inter <- eff() * 0.3
  G <- max(1, nrow(groups))
  lapply(seq_len(G), function(g) {
    mu <- rep(0, nrow(grid))
    for (f in wfac) mu <- mu + main[[f]][grid[[f]]]
    for (f in gfac) mu <- mu + main[[f]][groups[[f]][g]]
    mu <- mu + inter * rnorm(nrow(grid))
    out <- matrix(0, st$n, nrow(grid))
    for (pos in seq_len(st$npos)) {
      cols <- which(grid$pos == pos)
      z <- matrix(rnorm(st$n * p), st$n, p) %*% L + extra * rnorm(st$n)
      out[, cols] <- z + matrix(mu[cols], st$n, p, byrow = TRUE)
    }
    out
  })
}

# Latent values to the values of each position's kind, rounded to its decimals.
to_domain <- function(z, domain, dec, par, shrink) {
  lo <- 10^-dec
  v <- switch(domain,
    real = shrink * par$loc + par$scale * z,
    pos = exp(shrink * par$a + par$b * z),
    unit = tanh(shrink * par$c + 0.35 * z),
    pct = 100 * plogis(shrink * par$c + 0.6 * z))
  v <- round(v, dec)
  switch(domain,
    real = v,
    pos = pmax(v, lo),
    unit = pmin(pmax(v, -0.99), 0.99),
    pct = pmin(pmax(v, lo), 100 - lo))
}

domain_parameters <- function(domain, dec) {
  scale <- if (dec == 0) runif(1, 8, 20) else runif(1, 0.5, 6)
  list(scale = scale, loc = scale * runif(1, -1.5, 3), a = runif(1, -0.5, 1.2),
       b = runif(1, 0.15, 0.45), c = runif(1, -0.8, 0.8))
}

# ---------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------

factor_line <- function(f, raw_name = f$name) {
  s <- paste(raw_name, f$raw)
  if (!is.null(f$codes)) s <- paste(s, paste(f$codes, collapse = " "))
  s
}

describe <- function(st) {
  fl <- function(f) {
    s <- paste0(f$name, " (", analysed_levels(f))
    if (!is.null(f$codes)) s <- paste0(s, "; raw ", f$raw, " coded ", paste(f$codes, collapse = " "))
    paste0(s, ")")
  }
  b <- if (length(st$between) > 0) paste(vapply(st$between, fl, ""), collapse = " x ") else "none"
  w <- if (length(st$within) > 0) paste(vapply(st$within, fl, ""), collapse = " x ") else "none"
  paste0(st$name, ": between ", b, "; within ", w)
}

lgf_lines <- function(st) {
  # With an analysed design the data section may use other factor names.
  raw_name <- function(f) if (st$analysed && !is.null(f$codes)) tolower(f$name) else f$name
  out <- c(paste("*", strtrim(describe(st), 100)),
           paste0("* Generated by make_random.R, seed ", SEED, "."),
           "Data File:",
           paste(length(st$between), "Between Ss Factor(s)"),
           vapply(st$between, function(f) factor_line(f, raw_name(f)), ""),
           st$by_group_line,
           paste(length(st$within), "Within Ss Factor(s)"),
           vapply(st$within, function(f) factor_line(f, raw_name(f)), ""),
           if (is.null(st$dv_codes)) "DVs" else paste("DVs", paste(st$dv_codes, collapse = " ")),
           vapply(st$dv_lines, function(d) if (nzchar(d$word)) paste(d$name, d$word) else d$name, ""),
           "ANOVA:")
  if (st$analysed) {
    al <- function(f) paste(f$name, analysed_levels(f))
    out <- c(out, paste(length(st$between), "Between Ss Factor(s)"),
             vapply(st$between, al, ""),
             paste(length(st$within), "Within Ss Factor(s)"),
             vapply(st$within, al, ""))
  }
  out
}

# Builds the file text of one study from its raw values (already rounded)
# and returns the values as read back from that text.
write_study <- function(st, raw_text, grp) {
  N <- nrow(raw_text)
  lps <- ncol(raw_text) / st$npos
  G <- max(grp)
  rpt <- c(paste("*", strtrim(describe(st), 100)),
           paste0("* Generated by make_random.R, seed ", SEED, "."),
           paste0(" ", G, " ", lps, " ", st$npos))
  for (i in seq_len(N)) {
    if (st$by_group > 0 && (i - 1) %% st$by_group == 0) rpt <- c(rpt, paste0("* group ", grp[i]))
    if (st$empty_lines && i %% 5 == 2) rpt <- c(rpt, "")
    if (st$labels) rpt <- c(rpt, sprintf(pick(list("S%d", "P%03d", "s_%d")), i))
    for (l in seq_len(lps)) {
      vals <- raw_text[i, (l - 1) * st$npos + seq_len(st$npos)]
      line <- paste0(" ", paste(if (st$fixed_width) formatC(vals, width = 9) else vals,
                                collapse = " "))
      rpt <- c(rpt, line)
      if (st$inner_notes && l == 1 && lps > 1 && i %% 3 == 0) rpt <- c(rpt, "* checked")
    }
  }
  write_lines(rpt, paste0(st$name, ".RPT"), st$eol)
  write_lines(lgf_lines(st), paste0(st$name, ".LGF"), st$eol)
}

# ---------------------------------------------------------------------------
# From raw values to the analysed long data frame
# ---------------------------------------------------------------------------

analysed_long <- function(st, raw, grp, grid, groups) {
  N <- nrow(raw)
  long <- data.frame(subj = rep(seq_len(N), each = nrow(grid)),
                     grid[rep(seq_len(nrow(grid)), N), , drop = FALSE],
                     value = as.vector(t(raw)), row.names = NULL)
  for (p in seq_len(st$npos)) {
    sel <- long$pos == p
    long$value[sel] <- transform_values(long$value[sel], st$dv_lines[[p]]$word)
  }
  # DV translation: DV c is the mean of the positions coded c.
  codes <- if (is.null(st$dv_codes)) seq_len(st$npos) else st$dv_codes
  long$dv <- codes[long$pos]
  long <- long[long$dv > 0, ]
  # Within translations: level c is the mean of the raw levels coded c.
  for (f in st$within) {
    if (!is.null(f$codes)) {
      long[[f$name]] <- f$codes[long[[f$name]]]
      long <- long[long[[f$name]] > 0, ]
    }
  }
  wnames <- vapply(st$within, `[[`, "", "name")
  long <- aggregate(long["value"], long[c("subj", wnames, "dv")], mean)
  # Between factors: design levels of each subject's file group.
  for (f in st$between) {
    lev <- groups[[f$name]][grp[long$subj]]
    long[[f$name]] <- if (is.null(f$codes)) lev else f$codes[lev]
  }
  for (f in st$between) long <- long[long[[f$name]] > 0, ]
  for (f in c(wnames, vapply(st$between, `[[`, "", "name"))) long[[f]] <- factor(long[[f]])
  long[order(long$subj, long$dv), ]
}

# ---------------------------------------------------------------------------
# ANOVA per DV
# ---------------------------------------------------------------------------

analyse_dv <- function(d, bnames, wnames) {
  rhs <- if (length(bnames) > 0) paste(bnames, collapse = "*") else "1"
  if (length(wnames) == 0) {
    fit <- lm(as.formula(paste("value ~", rhs)), data = d)
    a <- Anova(fit, type = 3)
    res <- a["Residuals", ]
    terms <- setdiff(rownames(a), "Residuals")
    tab <- data.frame(source = vapply(terms, source_label, ""),
                      df = a[terms, "Df"], ss = a[terms, "Sum Sq"],
                      dfe = res$Df, sse = res[["Sum Sq"]],
                      F = a[terms, "F value"], p = a[terms, "Pr(>F)"],
                      gg_eps = NA_real_, gg_p = NA_real_, direct = FALSE)
  } else {
    idata <- unique(d[wnames])
    idata <- idata[do.call(order, rev(as.list(idata))), , drop = FALSE]
    rownames(idata) <- NULL
    key <- do.call(paste, c(idata, sep = "."))
    cond <- factor(do.call(paste, c(d[wnames], sep = ".")), levels = key)
    Y <- tapply(d$value, list(d$subj, cond), identity)
    bdf <- d[!duplicated(d$subj), c("subj", bnames), drop = FALSE]
    bdf <- bdf[match(as.integer(rownames(Y)), bdf$subj), , drop = FALSE]
    bdf$Y <- Y
    fit <- lm(as.formula(paste("Y ~", rhs)), data = bdf)
    av <- Anova(fit, idata = idata,
                idesign = as.formula(paste("~", paste(wnames, collapse = "*"))),
                type = 3)
    s <- suppressWarnings(summary(av, multivariate = FALSE))
    u <- unclass(s$univariate.tests)
    adj <- s$pval.adjustments
    terms <- rownames(u)
    tab <- data.frame(source = vapply(terms, source_label, ""),
                      df = u[, "num Df"], ss = u[, "Sum Sq"],
                      dfe = u[, "den Df"], sse = u[, "Error SS"],
                      F = u[, "F value"], p = u[, "Pr(>F)"],
                      gg_eps = NA_real_, gg_p = NA_real_, direct = FALSE)
    if (!is.null(adj)) {
      adj <- adj[!is.na(adj[, "GG eps"]), , drop = FALSE]
      hit <- match(rownames(adj), terms)
      tab$gg_eps[hit] <- adj[, "GG eps"]
      tab$gg_p[hit] <- adj[, "Pr(>F[GG])"]
    }
    S <- crossprod(residuals(fit)) / fit$df.residual
    for (i in seq_along(terms)) {
      src <- intersect(strsplit(terms[i], ":", fixed = TRUE)[[1]], wnames)
      wdf <- prod(vapply(src, function(f) nlevels(idata[[f]]) - 1, 0))
      if (length(src) == 0 || wdf < 2) {
        if (!is.na(tab$gg_eps[i])) stop("car gave an epsilon to ", terms[i])
        next
      }
      e <- gg_direct(S, idata, src)
      if (is.na(tab$gg_eps[i])) {
        # Singular error SSP matrix: car has no epsilon, take the direct one.
        if (!isTRUE(av$singular[terms[i]])) stop("no epsilon for ", terms[i])
        tab$gg_eps[i] <- e
        tab$gg_p[i] <- pf(tab$F[i], e * tab$df[i], e * tab$dfe[i], lower.tail = FALSE)
        tab$direct[i] <- TRUE
      } else if (abs(e - tab$gg_eps[i]) > 1e-10) {
        stop("epsilon mismatch for ", terms[i])
      }
    }
    # car's fit and summary, for the sphericity statistics of statistics.csv.
    attr(tab, "mlm") <- list(fit = fit, summary = s, idata = idata)
  }
  ref <- aov_ss(d, bnames, wnames)
  for (i in which(tab$source != "Mean")) {
    r <- ref[[tab$source[i]]]
    if (abs(r - tab$ss[i]) > 1e-9 * max(1, abs(r))) stop("SS mismatch for ", tab$source[i])
  }
  m <- tab$source == "Mean"
  if (abs(tab$ss[m] - nrow(d) * mean(d$value)^2) > 1e-9 * tab$ss[m]) stop("Mean SS mismatch")
  # Below the floor the program uses epsilon 0.1: the p value it must give.
  tab$gg_p_floor <- ifelse(!is.na(tab$gg_eps) & tab$gg_eps < EPS_FLOOR,
                           pf(tab$F, EPS_FLOOR * tab$df, EPS_FLOOR * tab$dfe, lower.tail = FALSE),
                           NA_real_)
  rownames(tab) <- NULL
  tab
}

# ---------------------------------------------------------------------------
# One study: draw values until the results suit a direct comparison
# ---------------------------------------------------------------------------

run_study <- function(st) {
  grid <- raw_grid(st)
  groups <- group_grid(st)
  G <- max(1, nrow(groups))
  N <- G * st$n
  k <- seq_len(N)
  grp <- if (st$by_group > 0) (k - 1) %/% st$by_group + 1 else (k - 1) %% G + 1
  idx <- ave(k, grp, FUN = seq_along)
  bnames <- vapply(st$between, `[[`, "", "name")
  wnames <- vapply(st$within, `[[`, "", "name")
  pars <- lapply(seq_len(st$npos), function(p) domain_parameters(st$domains[p], st$dec[p]))
  # A draw whose F ratios exceed 1E4 (mostly the grand mean's) is followed
  # by draws with more spread between subjects and a smaller offset.
  boost <- 1
  for (attempt in 1:40) {
    per_group <- draw_values(st, grid, groups, extra = 0.5 * (boost - 1))
    latent <- t(vapply(k, function(i) per_group[[grp[i]]][idx[i], ], numeric(nrow(grid))))
    if (nrow(grid) == 1) latent <- t(latent)
    text <- matrix("", N, nrow(grid))
    for (p in seq_len(st$npos)) {
      cols <- which(grid$pos == p)
      v <- to_domain(latent[, cols], st$domains[p], st$dec[p], pars[[p]], 1 / boost)
      text[, cols] <- formatC(v, format = "f", digits = st$dec[p])
    }
    raw <- matrix(as.numeric(text), N, nrow(grid))
    long <- analysed_long(st, raw, grp, grid, groups)
    tabs <- list()
    ok <- TRUE
    for (dv in sort(unique(long$dv))) {
      d <- long[long$dv == dv, ]
      if (length(bnames) > 0 && length(unique(as.vector(table(d[bnames])))) != 1)
        stop(st$name, ": unequal groups")
      tab <- analyse_dv(d, bnames, wnames)
      if (any(tab$F > 1e4)) boost <- boost * 1.6
      if (any(tab$F < 1e-4 | tab$F > 1e4) ||
          any(abs(tab$gg_eps - EPS_FLOOR) < 1e-6, na.rm = TRUE)) {
        ok <- FALSE
        break
      }
      tabs[[dv]] <- list(tab = tab, cm = cell_means(d, c(bnames, wnames)), d = d)
    }
    if (ok) {
      write_study(st, text, grp)
      return(list(tabs = tabs, attempts = attempt))
    }
  }
  stop(st$name, ": no suitable data in 40 draws")
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

invisible(file.remove(list.files(".", pattern = "^r[0-9]{3}\\.(RPT|LGF)$")))
ref_rows <- c("study,dv,source,df,ss,dfe,sse,F,p,gg_eps,gg_p,gg_p_floor")
cm_rows <- c("study,dv,cell,mean")
features <- setNames(numeric(0), character(0))
count <- function(name, yes) if (yes) features[name] <<- (if (is.na(features[name])) 0 else features[name]) + 1
eps_all <- c()
direct <- 0
stat_jobs <- list()
for (i in seq_len(N_STUDIES)) {
  st <- draw_study(i)
  res <- run_study(st)
  for (dv in seq_along(res$tabs)) {
    tab <- res$tabs[[dv]]$tab
    cm <- res$tabs[[dv]]$cm
    ref_rows <- c(ref_rows, paste(st$name, dv, tab$source, tab$df, fmt15(tab$ss),
                                  tab$dfe, fmt15(tab$sse), fmt15(tab$F), fmt15(tab$p),
                                  fmt15(tab$gg_eps), fmt15(tab$gg_p), fmt15(tab$gg_p_floor),
                                  sep = ","))
    cm_rows <- c(cm_rows, paste(st$name, dv, cm$cell, fmt15(cm$mean), sep = ","))
    eps_all <- c(eps_all, tab$gg_eps[!is.na(tab$gg_eps)])
    direct <- direct + sum(tab$direct)
    stat_jobs[[length(stat_jobs) + 1]] <- list(
      study = st$name, dv = dv, tab = tab, d = res$tabs[[dv]]$d,
      bnames = vapply(st$between, `[[`, "", "name"), wnames = vapply(st$within, `[[`, "", "name"))
  }
  count("between factors", length(st$between) > 0)
  count("within factors", length(st$within) > 0)
  count("by-group", st$by_group > 0)
  count("CRLF", st$eol == "\r\n")
  count("group translation", any(vapply(st$between, function(f) !is.null(f$codes), TRUE)))
  count("within translation", any(vapply(st$within, function(f) !is.null(f$codes), TRUE)))
  count("DV translation", !is.null(st$dv_codes))
  count("transformation", any(nzchar(vapply(st$dv_lines, `[[`, "", "word"))))
  count("analysed design section", st$analysed)
  count("epsilon floor", any(unlist(lapply(res$tabs, function(t) t$tab$gg_eps)) < EPS_FLOOR,
                             na.rm = TRUE))
  count("redrawn", res$attempts > 1)
}
write_lines(ref_rows, "reference.csv", "\n")
write_lines(cm_rows, "cellmeans.csv", "\n")
cat(N_STUDIES, "studies,", length(ref_rows) - 1, "source rows,", length(cm_rows) - 1, "cell means\n")
print(features)
cat(sprintf("epsilon: %d values from %.4f to %.4f, %d below %.1f, %d from the direct computation\n",
            length(eps_all), min(eps_all), max(eps_all), sum(eps_all < EPS_FLOOR), EPS_FLOOR, direct))
# After the last draw, so that nothing the statistics call (afex,
# effectsize) can move a random draw.
write_statistics(stat_jobs, "statistics.csv")
cat("R ", R.version$major, ".", R.version$minor, ", car ", as.character(packageVersion("car")),
    ", afex ", as.character(packageVersion("afex")),
    ", effectsize ", as.character(packageVersion("effectsize")), "\n", sep = "")
