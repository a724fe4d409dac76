# Generates randomized studies of unequal group sizes (uNN.RPT data file
# with its "* Group sizes:" block, uNN.LGF log file) and their exact
# analysis computed in R: type 3 sums of squares of the cell-means model
# (reference.csv) and the unweighted marginal means (means.csv).
#
# Run from this folder:  Rscript make_unequal.R [SEED [NUMBER_OF_STUDIES]]
#
# Everything is derived from the seed; the script reads no input. Without
# arguments it writes the committed set (seed 20240901, 40 studies). It
# removes the uNN.RPT/.LGF files of an earlier run before writing.
#
# Each study draws 0 to 3 between-subjects factors (at most 24 final
# groups) and 0 to 3 within-subjects factors (at most 27 analysed
# conditions), 2 to 4 analysed levels each, at least one factor; 1 to 3
# DVs; a size from 2 to 40 for every group of the data file; now and then
# translation codes on a within-subjects factor, on a between-subjects
# factor (raw groups gathered into final groups), and a transformation word
# (LNX, SQRTX) on a DV line. The data have a subject effect, group- and
# condition-specific variances and correlation across the conditions.
#
# The values are rounded to the decimals written to the .RPT file and read
# back from that text before any analysis, so the reference describes
# exactly the numbers in the files. Transformations and translations are
# applied here on the values read back.
#
# The analysis per DV is car::Anova(type = 3) on lm(cbind(conditions) ~
# between factors) with sum-to-zero contrasts, idata and idesign for the
# within-subjects factors, univariate summary with the sphericity
# corrections and Mauchly's tests; the grand mean is car's "(Intercept)".
# The marginal means come from emmeans on the same fit (equal weights).
# Guards (the script stops when one fails): every df, SS, F, p and GG
# epsilon against afex::aov_car on the long data (1e-9 relative); every SS
# and error SS against a direct computation from the table of cell means
# (1e-9 relative); every marginal mean against the mean of the cell means
# it covers (1e-12 relative).
#
# A draw whose F ratios leave 1E-4..1E4 or whose GG epsilon lies below
# 0.1 + 1E-6 is replaced by a new draw of that study's data.

suppressPackageStartupMessages({
  library(car)
  library(afex)
  library(emmeans)
})
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # fmt17, write_lines, source_label, cell_means, helmert_basis

args <- commandArgs(trailingOnly = TRUE)
SEED <- if (length(args) >= 1) as.integer(args[1]) else 20240901L
N_STUDIES <- if (length(args) >= 2) as.integer(args[2]) else 40L
stopifnot(N_STUDIES >= 36)
set.seed(SEED)

MAX_GROUPS <- 24
MAX_CONDITIONS <- 27
MAX_DATA_LINES <- 5000  # subjects x raw conditions, to keep the files small
EPS_FLOOR <- 0.1
TOL_ANOVA <- 1e-9
TOL_MEANS <- 1e-12

# Studies of particular kinds, spread over the set.
ONE_GROUP <- c(5, 14, 23, 31, 38)        # no between-subjects factor
EQUAL_SIZES <- c(8, 16, 24, 33, 40)      # every group of the data file the same size
ONE_OF_TWO <- c(3, 11, 19, 27, 35)       # one group of 2, the others larger
GROUP_CODES_AT <- c(2, 10, 18, 26, 34, 39)  # a between-subjects translation
MOST_GROUPS <- 7                         # 2 x 3 x 4 between: 24 groups
MOST_CONDITIONS <- 12                    # 3 x 3 x 3 within: 27 conditions

# ---------------------------------------------------------------------------
# Vocabulary
# ---------------------------------------------------------------------------

# Factor names by first letter; a study takes factors of distinct letters.
FACTOR_NAMES <- list(
  A = c("Age", "Angle"), B = c("Block", "Bias"), C = c("Cue", "Class"), D = c("Drug", "Delay"),
  E = c("Effort", "Era"), F = c("Font", "Form"), G = c("Group", "Gender"), H = c("Hand", "Hue"),
  I = "Item", K = "Kind", L = c("Load", "Lag"), M = c("Method", "Mask"), N = "Noise",
  O = c("Order", "Onset"), P = c("Pace", "Prime"), R = c("Reward", "Run"), S = c("Side", "School"),
  T = c("Time", "Task"), V = c("Voice", "Volume"), W = c("Word", "Week"), Z = "Zone")
DV_NAMES <- c("RT", "Acc", "Errors", "Score", "Rating", "Latency", "HR", "Pupil", "Dwell")

# Translation codes of a between-subjects factor (raw levels = length):
# raw groups sharing a code form one final group, of any size.
BETWEEN_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(2, 1), c(1, 1, 2, 2), c(1, 2, 1, 2),
                      c(1, 2, 3, 3), c(2, 1, 1), c(1, 2, 2, 3), c(3, 2, 1))
# Of a within-subjects factor: levels sharing a code are averaged, 0 drops one.
WITHIN_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(2, 1), c(1, 1, 2, 2), c(1, 2, 1, 2),
                     c(1, 0, 2), c(2, 1, 0, 1), c(1, 2, 3, 3), c(1, 1, 2, 2, 3), c(3, 1, 2))
TRANSFORMS <- c("LNX", "SQRTX")

pick <- function(x) x[[sample.int(length(x), 1)]]
chance <- function(p) runif(1) < p

codes_of <- function(f) if (is.null(f$codes)) seq_len(f$raw) else f$codes
final_levels <- function(f) max(codes_of(f))
names_of <- function(fs) vapply(fs, `[[`, "", "name")
prod_of <- function(fs, what) if (length(fs) == 0) 1 else prod(vapply(fs, what, 0))
raw_levels <- function(f) f$raw

# Level combinations of dims, the last dimension fastest (one row each).
level_grid <- function(dims) {
  if (length(dims) == 0) return(matrix(integer(0), 1, 0))
  g <- expand.grid(rev(lapply(dims, seq_len)), KEEP.OUT.ATTRS = FALSE)
  as.matrix(g[, rev(seq_along(dims)), drop = FALSE])
}
# Index (1-based) of each row of levels lv in a level_grid of dims.
index_of <- function(lv, dims) {
  if (length(dims) == 0) return(rep(1, nrow(lv)))
  idx <- rep(0, nrow(lv))
  for (i in seq_along(dims)) idx <- idx * dims[i] + (lv[, i] - 1)
  idx + 1
}

# ---------------------------------------------------------------------------
# Drawing a study
# ---------------------------------------------------------------------------

draw_names <- function(k) {
  vapply(sample(names(FACTOR_NAMES), k), function(l) pick(FACTOR_NAMES[[l]]), "", USE.NAMES = FALSE)
}

draw_design <- function(i) {
  repeat {
    nb <- if (i %in% ONE_GROUP) 0 else sample(1:3, 1, prob = c(0.4, 0.4, 0.2))
    nw <- sample(0:3, 1, prob = c(0.2, 0.35, 0.3, 0.15))
    if (nb == 0 && nw == 0) nw <- 1
    if (i == MOST_GROUPS) nb <- 3
    if (i == MOST_CONDITIONS) nw <- 3
    nm <- draw_names(nb + nw)
    between <- lapply(nm[seq_len(nb)], function(n) list(name = n, raw = sample(2:4, 1)))
    within <- lapply(nm[nb + seq_len(nw)], function(n) list(name = n, raw = sample(2:4, 1)))
    if (i == MOST_GROUPS) for (b in 1:3) between[[b]]$raw <- c(2, 3, 4)[b]
    if (i == MOST_CONDITIONS) for (w in 1:3) within[[w]]$raw <- 3
    if (i %in% GROUP_CODES_AT && nb > 0) {
      b <- sample.int(nb, 1)
      between[[b]]$codes <- pick(BETWEEN_CODES)
      between[[b]]$raw <- length(between[[b]]$codes)
    }
    if (nw > 0 && i != MOST_CONDITIONS && chance(0.35)) {
      w <- sample.int(nw, 1)
      within[[w]]$codes <- pick(WITHIN_CODES)
      within[[w]]$raw <- length(within[[w]]$codes)
    }
    if (prod_of(between, final_levels) <= MAX_GROUPS && prod_of(between, raw_levels) <= MAX_GROUPS &&
        prod_of(within, final_levels) <= MAX_CONDITIONS &&
        (!(i %in% GROUP_CODES_AT) || nb > 0)) break
  }
  list(between = between, within = within)
}

# Sizes of the data file's groups. The final groups need more error df than
# there are analysed conditions, so that every error SSP matrix is regular
# and car gives every epsilon and Mauchly test.
draw_sizes <- function(i, st) {
  G <- prod_of(st$between, raw_levels)
  K <- prod_of(st$within, final_levels)
  P <- prod_of(st$within, raw_levels)
  top <- pick(list(8, 15, 25, 40))
  for (attempt in 1:200) {
    sizes <- if (i %in% EQUAL_SIZES) rep(sample(2:top, 1), G) else sample(2:top, G, replace = TRUE)
    if (i %in% ONE_OF_TWO && G > 1) {
      sizes[sizes == 2] <- 3
      sizes[sample.int(G, 1)] <- 2
    }
    if (!(i %in% EQUAL_SIZES) && G > 1 && length(unique(sizes)) == 1) next
    n_final <- length(final_sizes(st, sizes))
    if (sum(sizes) - n_final >= K + 2 && sum(sizes) * P <= MAX_DATA_LINES) return(sizes)
    if (sum(sizes) - n_final < K + 2) top <- min(40, top + 5) else top <- max(4, top - 5)
  }
  stop("no group sizes for study ", i)
}

# Final group of each raw group (data-file order, the last between factor
# fastest), and the final groups' sizes.
final_group_of <- function(st) {
  raw <- level_grid(vapply(st$between, raw_levels, 0))
  fin <- raw
  for (b in seq_along(st$between)) fin[, b] <- codes_of(st$between[[b]])[raw[, b]]
  index_of(fin, vapply(st$between, final_levels, 0))
}
final_sizes <- function(st, sizes) {
  as.vector(tapply(sizes, factor(final_group_of(st), levels = seq_len(prod_of(st$between, final_levels))),
                   sum))
}

draw_study <- function(i) {
  d <- draw_design(i)
  st <- list(name = sprintf("u%02d", i), between = d$between, within = d$within)
  st$sizes <- draw_sizes(i, st)
  ndv <- sample(1:3, 1, prob = c(0.45, 0.35, 0.2))
  st$dvs <- sample(DV_NAMES, ndv)
  st$transform <- rep("", ndv)
  if (chance(0.25)) st$transform[sample.int(ndv, 1)] <- TRANSFORMS[1 + i %% 2]
  st$dec <- vapply(st$transform, function(t) if (t == "") sample(0:3, 1) else sample(2:3, 1), 0,
                   USE.NAMES = FALSE)
  st$eol <- if (chance(0.3)) "\r\n" else "\n"
  st$labels <- sample(0:2, 1)     # none, "S12", "P012"
  st$group_notes <- chance(0.3)   # "* group k" before each group
  st$fixed_width <- chance(0.25)
  st$size_words <- chance(0.25)   # size lines as "* 12 subjects" or "*12"
  st$block_place <- sample(3, 1)  # sizes block before, after or among the notes
  st$lgf_note <- chance(0.6)
  # Covariance over the raw conditions: a subject effect, condition-specific
  # scales, AR-like correlation along the conditions, sometimes one strong
  # common direction; groups differ in scale.
  st$cov <- list(subject = runif(1, 0.2, 1.5), spread = pick(list(0, runif(1, 0, 1))),
                 rho = pick(list(0, runif(1, -0.3, 0.9))),
                 common = if (chance(0.35)) runif(1, 0.5, 2.5) else 0,
                 group_sd = pick(list(0, 0.2, 0.4)))
  st
}

describe <- function(st) {
  fac <- function(f) {
    s <- paste0(f$name, " ", final_levels(f))
    if (!is.null(f$codes)) s <- paste0(s, " (codes ", paste(f$codes, collapse = " "), ")")
    s
  }
  b <- if (length(st$between) == 0) "no between" else
    paste0("between ", paste(vapply(st$between, fac, ""), collapse = " x "))
  w <- if (length(st$within) == 0) "no within" else
    paste0("within ", paste(vapply(st$within, fac, ""), collapse = " x "))
  paste0(b, "; ", w, "; ", length(st$dvs), " DV", if (length(st$dvs) > 1) "s" else "")
}

# ---------------------------------------------------------------------------
# Data
# ---------------------------------------------------------------------------

condition_cov <- function(cv, p) {
  s <- exp(cv$spread * rnorm(p))
  R <- cv$rho^abs(outer(seq_len(p), seq_len(p), "-"))
  u <- rnorm(p) * cv$common
  S <- cv$subject^2 + outer(s, s) * R + outer(u, u)
  S / mean(diag(S))
}

# The text of every value: a subjects x (raw conditions x DVs) matrix, a
# subject's values in file order (condition by condition, the DVs of a
# condition together). `shrink` scales the offsets down on a redraw.
draw_text <- function(st, shrink) {
  P <- prod_of(st$within, raw_levels)
  ndv <- length(st$dvs)
  G <- length(st$sizes)
  grp <- rep(seq_len(G), st$sizes)
  N <- length(grp)
  braw <- level_grid(vapply(st$between, raw_levels, 0))
  wraw <- level_grid(vapply(st$within, raw_levels, 0))
  eff <- function() pick(list(0, 0.1, 0.25, 0.5, 1))
  text <- matrix("", N, P * ndv)
  for (d in seq_len(ndv)) {
    L <- chol(condition_cov(st$cov, P) + diag(1e-9, P))
    mu <- matrix(0, G, P)
    for (b in seq_along(st$between)) mu <- mu + eff() * rnorm(st$between[[b]]$raw)[braw[, b]]
    for (w in seq_along(st$within)) {
      mu <- mu + matrix(eff() * rnorm(st$within[[w]]$raw)[wraw[, w]], G, P, byrow = TRUE)
    }
    mu <- mu + eff() * 0.4 * matrix(rnorm(G * P), G, P)
    gscale <- exp(st$cov$group_sd * rnorm(G))
    z <- mu[grp, , drop = FALSE] + gscale[grp] * (matrix(rnorm(N * P), N, P) %*% L)
    dec <- st$dec[d]
    if (st$transform[d] == "") {
      scale <- if (dec == 0) runif(1, 8, 20) else runif(1, 0.5, 6)
      v <- shrink * scale * runif(1, -1, 3) + scale * z
    } else {
      v <- exp(shrink * runif(1, -0.5, 1.2) + runif(1, 0.15, 0.45) * z)
    }
    v <- round(v, dec) + 0  # + 0 turns -0 into 0
    if (st$transform[d] != "") v <- pmax(v, 10^-dec)
    cols <- (seq_len(P) - 1) * ndv + d
    text[, cols] <- if (st$fixed_width) formatC(v, format = "f", digits = dec, width = 9) else
      formatC(v, format = "f", digits = dec)
  }
  list(text = text, grp = grp)
}

# ---------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------

size_line <- function(st, n) {
  if (!st$size_words) return(paste0("* ", n))
  pick(list(paste0("* ", n, " subjects"), paste0("*", n), paste0("* ", n)))
}

write_study <- function(st, text, grp) {
  fs <- final_sizes(st, st$sizes)
  first <- paste0("* Study ", st$name, ": N = ", sum(fs), ", final group sizes ",
                  paste(fs, collapse = " "))
  notes <- c(first, paste0("* ", describe(st)),
             paste0("* Generated by make_unequal.R, seed ", SEED, "."))
  stopifnot(all(nchar(notes) <= 120))
  block <- c("* Group sizes:", vapply(st$sizes, function(n) size_line(st, n), ""))
  rpt <- switch(st$block_place, c(notes, block), c(block, notes),
                c(notes[1:2], block, notes[3]))
  P <- prod_of(st$within, raw_levels)
  ndv <- length(st$dvs)
  rpt <- c(rpt, paste0(" ", length(st$sizes), " ", P, " ", ndv))
  for (s in seq_along(grp)) {
    if (st$group_notes && (s == 1 || grp[s - 1] != grp[s])) rpt <- c(rpt, paste0("* group ", grp[s]))
    if (st$labels == 1) rpt <- c(rpt, paste0("S", s))
    if (st$labels == 2) rpt <- c(rpt, sprintf("P%03d", s))
    for (c in seq_len(P)) {
      rpt <- c(rpt, paste0(" ", paste(text[s, (c - 1) * ndv + seq_len(ndv)], collapse = " ")))
    }
  }
  write_lines(rpt, paste0(st$name, ".RPT"), st$eol)

  fac_line <- function(f) paste(c(f$name, f$raw, f$codes), collapse = " ")
  fin_line <- function(f) paste(f$name, final_levels(f))
  dv_lines <- ifelse(st$transform == "", st$dvs, paste(st$dvs, st$transform))
  lgf <- c(if (st$lgf_note) first else character(0), "Data File:",
           paste(length(st$between), "Between Ss Factor(s)"), vapply(st$between, fac_line, ""),
           "By-Group: 0",
           paste(length(st$within), "Within Ss Factor(s)"), vapply(st$within, fac_line, ""),
           "DVs", dv_lines, "ANOVA:",
           paste(length(st$between), "Between Ss Factor(s)"), vapply(st$between, fin_line, ""),
           paste(length(st$within), "Within Ss Factor(s)"), vapply(st$within, fin_line, ""))
  write_lines(lgf, paste0(st$name, ".LGF"), st$eol)
}

# ---------------------------------------------------------------------------
# Analysed values
# ---------------------------------------------------------------------------

# DV d of every subject as analysed: a subjects x analysed conditions matrix
# (the last within factor fastest) and the final group of each subject.
analysed <- function(st, values, grp, d) {
  ndv <- length(st$dvs)
  wraw <- level_grid(vapply(st$within, raw_levels, 0))
  wfin <- wraw
  for (w in seq_along(st$within)) wfin[, w] <- codes_of(st$within[[w]])[wraw[, w]]
  w_dims <- vapply(st$within, final_levels, 0)
  keep <- if (ncol(wfin) == 0) TRUE else apply(wfin > 0, 1, all)
  target <- rep(0, nrow(wraw))
  target[keep] <- index_of(wfin[keep, , drop = FALSE], w_dims)
  v <- values[, (seq_len(nrow(wraw)) - 1) * ndv + d, drop = FALSE]
  v <- switch(st$transform[d], LNX = log(v), SQRTX = sqrt(v), v)
  K <- prod_of(st$within, final_levels)
  y <- vapply(seq_len(K), function(k) rowMeans(v[, target == k, drop = FALSE]), numeric(nrow(v)))
  if (!is.matrix(y)) y <- matrix(y, ncol = K)
  list(y = y, group = final_group_of(st)[grp])
}

# The analysed factors as data frames of levels: `bdf` one row per final
# group, `idata` one row per analysed condition.
design_frames <- function(st) {
  b_dims <- vapply(st$between, final_levels, 0)
  w_dims <- vapply(st$within, final_levels, 0)
  bdf <- as.data.frame(level_grid(b_dims))
  names(bdf) <- names_of(st$between)
  idata <- as.data.frame(level_grid(w_dims))
  names(idata) <- names_of(st$within)
  for (f in names(bdf)) bdf[[f]] <- factor(bdf[[f]], levels = seq_len(max(bdf[[f]])))
  for (f in names(idata)) idata[[f]] <- factor(idata[[f]], levels = seq_len(max(idata[[f]])))
  list(bdf = bdf, idata = idata)
}

# ---------------------------------------------------------------------------
# The analysis: car
# ---------------------------------------------------------------------------

analyse_dv <- function(st, a) {
  bnames <- names_of(st$between)
  wnames <- names_of(st$within)
  fr <- design_frames(st)
  subj <- fr$bdf[a$group, , drop = FALSE]
  rownames(subj) <- NULL
  rhs <- if (length(bnames) > 0) paste(bnames, collapse = "*") else "1"
  if (length(wnames) == 0) {
    subj$value <- a$y[, 1]
    fit <- lm(as.formula(paste("value ~", rhs)), data = subj)
    av <- Anova(fit, type = 3)
    terms <- setdiff(rownames(av), "Residuals")
    res <- av["Residuals", ]
    tab <- data.frame(source = vapply(terms, source_label, ""), df = av[terms, "Df"],
                      ss = av[terms, "Sum Sq"], dfe = res$Df, sse = res[["Sum Sq"]],
                      F = av[terms, "F value"], p = av[terms, "Pr(>F)"])
    tab[c("gg_eps", "gg_p", "hf_eps", "hf_p", "lb_eps", "lb_p", "mauchly_w", "mauchly_p")] <- NA_real_
    rownames(tab) <- NULL
    return(list(tab = tab, fit = fit, mult_levs = NULL))
  }
  subj$Y <- a$y
  fit <- lm(as.formula(paste("Y ~", rhs)), data = subj)
  av <- Anova(fit, idata = fr$idata, idesign = as.formula(paste("~", paste(wnames, collapse = "*"))),
              type = 3)
  if (any(av$singular)) stop(st$name, ": singular error SSP matrix")
  s <- suppressWarnings(summary(av, multivariate = FALSE))
  u <- unclass(s$univariate.tests)
  terms <- rownames(u)
  tab <- data.frame(source = vapply(terms, source_label, ""), df = u[, "num Df"],
                    ss = u[, "Sum Sq"], dfe = u[, "den Df"], sse = u[, "Error SS"],
                    F = u[, "F value"], p = u[, "Pr(>F)"])
  tab[c("gg_eps", "gg_p", "hf_eps", "hf_p", "lb_eps", "lb_p", "mauchly_w", "mauchly_p")] <- NA_real_
  lev <- vapply(wnames, function(f) nlevels(fr$idata[[f]]), 0)
  k <- vapply(terms, function(t) {
    w <- intersect(strsplit(t, ":", fixed = TRUE)[[1]], wnames)
    prod(lev[w] - 1)
  }, 0)
  adj <- s$pval.adjustments
  sph <- s$sphericity.tests
  for (i in which(k > 1)) {
    stopifnot(terms[i] %in% rownames(adj), terms[i] %in% rownames(sph))
    tab$gg_eps[i] <- adj[terms[i], "GG eps"]
    tab$gg_p[i] <- adj[terms[i], "Pr(>F[GG])"]
    tab$hf_eps[i] <- adj[terms[i], "HF eps"]
    tab$hf_p[i] <- adj[terms[i], "Pr(>F[HF])"]
    tab$lb_eps[i] <- 1 / k[i]
    tab$lb_p[i] <- pf(tab$F[i], tab$df[i] / k[i], tab$dfe[i] / k[i], lower.tail = FALSE)
    tab$mauchly_w[i] <- sph[terms[i], "Test statistic"]
    tab$mauchly_p[i] <- sph[terms[i], "p-value"]
  }
  if (!is.null(adj)) {
    given <- rownames(adj)[!is.na(adj[, "GG eps"])]
    stopifnot(setequal(given, terms[k > 1]))
  }
  rownames(tab) <- NULL
  # emmeans names the columns of the response by these factors, the first
  # fastest: the last within factor comes first.
  ml <- rev(lapply(wnames, function(f) levels(fr$idata[[f]])))
  names(ml) <- rev(wnames)
  list(tab = tab, fit = fit, mult_levs = ml)
}

# ---------------------------------------------------------------------------
# Guards
# ---------------------------------------------------------------------------

rel_err <- function(a, b) abs(a - b) / pmax(1, abs(a), abs(b))
check_close <- function(what, a, b, tol) {
  e <- max(c(0, rel_err(a, b)))
  if (!is.finite(e) || e > tol) {
    stop(what, ": difference ", format(e, digits = 3), " beyond ", tol, call. = FALSE)
  }
  e
}

# Long data: one row per subject and analysed condition.
long_data <- function(st, a) {
  fr <- design_frames(st)
  N <- nrow(a$y)
  K <- ncol(a$y)
  long <- data.frame(subj = factor(rep(seq_len(N), each = K)))
  for (f in names(fr$bdf)) long[[f]] <- fr$bdf[[f]][a$group][rep(seq_len(N), each = K)]
  for (f in names(fr$idata)) long[[f]] <- fr$idata[[f]][rep(seq_len(K), N)]
  long$value <- as.vector(t(a$y))
  long
}

# afex::aov_car on the long data, with and without the GG correction.
guard_afex <- function(st, a, tab) {
  bnames <- names_of(st$between)
  wnames <- names_of(st$within)
  long <- long_data(st, a)
  rhs <- if (length(bnames) > 0) paste(bnames, collapse = "*") else "1"
  err <- if (length(wnames) > 0) paste0("Error(subj/(", paste(wnames, collapse = "*"), "))") else
    "Error(subj)"
  f <- as.formula(paste("value ~", rhs, "+", err))
  run <- function(corr) suppressMessages(suppressWarnings(
    aov_car(f, data = long, type = 3,
            anova_table = list(correction = corr, es = "none", intercept = TRUE))))
  plain <- run("none")
  gg <- run("GG")
  t0 <- plain$anova_table
  t1 <- gg$anova_table
  hit <- match(tab$source, vapply(rownames(t0), source_label, ""))
  stopifnot(!anyNA(hit), nrow(t0) == nrow(tab))
  if (length(wnames) > 0) {
    u <- unclass(suppressWarnings(summary(plain$Anova, multivariate = FALSE))$univariate.tests)
    ss <- u[hit, "Sum Sq"]
    sse <- u[hit, "Error SS"]
  } else {
    ss <- plain$Anova[rownames(t0)[hit], "Sum Sq"]
    sse <- rep(plain$Anova["Residuals", "Sum Sq"], nrow(tab))
  }
  e <- c(check_close("df vs afex", tab$df, t0[hit, "num Df"], TOL_ANOVA),
         check_close("dfe vs afex", tab$dfe, t0[hit, "den Df"], TOL_ANOVA),
         check_close("ss vs afex", tab$ss, ss, TOL_ANOVA),
         check_close("sse vs afex", tab$sse, sse, TOL_ANOVA),
         check_close("mse vs afex", tab$sse / tab$dfe, t0[hit, "MSE"], TOL_ANOVA),
         check_close("F vs afex", tab$F, t0[hit, "F"], TOL_ANOVA),
         check_close("p vs afex", tab$p, t0[hit, "Pr(>F)"], TOL_ANOVA))
  has <- !is.na(tab$gg_eps)
  if (any(has)) {
    eps <- t1[hit, "num Df"] / t0[hit, "num Df"]
    e <- c(e, check_close("gg_eps vs afex", tab$gg_eps[has], eps[has], TOL_ANOVA),
           check_close("gg_p vs afex", tab$gg_p[has], t1[hit, "Pr(>F)"][has], TOL_ANOVA))
  }
  max(e)
}

# Type 3 sums of squares straight from the cell means: for a source with
# between part B and within part W, the hypothesis L' M C = 0 (L the
# contrasts of B over the final groups, averaging over the others; C the
# orthonormal contrasts of W over the conditions; M the groups' mean
# profiles) has SS = tr((L'MC)' (L' D^-1 L)^-1 (L'MC)), D the group sizes;
# the error SS is tr(C' E C), E the pooled within-group SSP matrix.
guard_direct <- function(st, a, tab) {
  fr <- design_frames(st)
  bnames <- names_of(st$between)
  wnames <- names_of(st$within)
  G <- max(1, nrow(fr$bdf))
  n_g <- tabulate(a$group, G)
  M <- t(vapply(seq_len(G), function(g) colMeans(a$y[a$group == g, , drop = FALSE]), numeric(ncol(a$y))))
  if (ncol(a$y) == 1) M <- matrix(M, ncol = 1)
  R <- a$y - M[a$group, , drop = FALSE]
  E <- crossprod(R)
  idata <- if (length(wnames) > 0) fr$idata else data.frame(row.names = 1)
  b_dims <- vapply(st$between, final_levels, 0)
  ss <- sse <- df <- dfe <- numeric(nrow(tab))
  for (i in seq_len(nrow(tab))) {
    parts <- if (tab$source[i] == "Mean") character(0) else strsplit(tab$source[i], ":", fixed = TRUE)[[1]]
    L <- matrix(1, 1, 1)
    for (b in seq_along(bnames)) {
      l <- b_dims[b]
      L <- kronecker(L, if (bnames[b] %in% parts) contr.sum(l) else matrix(1 / l, l, 1))
    }
    C <- helmert_basis(idata, intersect(wnames, parts))
    H <- t(L) %*% M %*% C
    ss[i] <- sum(diag(t(H) %*% solve(t(L) %*% diag(1 / n_g, G) %*% L) %*% H))
    sse[i] <- sum(diag(t(C) %*% E %*% C))
    df[i] <- ncol(L) * ncol(C)
    dfe[i] <- (nrow(a$y) - G) * ncol(C)
  }
  stopifnot(all(tab$df == df), all(tab$dfe == dfe))
  max(check_close("ss vs cell means", tab$ss, ss, TOL_ANOVA),
      check_close("sse vs pooled SSP", tab$sse, sse, TOL_ANOVA))
}

# ---------------------------------------------------------------------------
# Marginal means: emmeans, checked against the mean of the cell means
# ---------------------------------------------------------------------------

marginal_means <- function(st, a, res) {
  bnames <- names_of(st$between)
  wnames <- names_of(st$within)
  rg <- if (is.null(res$mult_levs)) ref_grid(res$fit) else ref_grid(res$fit, mult.levs = res$mult_levs)
  long <- long_data(st, a)
  cells <- aggregate(long["value"], long[c(bnames, wnames)], mean)
  out <- NULL
  worst <- 0
  for (src in res$tab$source) {
    fs <- if (src == "Mean") character(0) else strsplit(src, ":", fixed = TRUE)[[1]]
    em <- as.data.frame(summary(suppressMessages(emmeans(rg, if (length(fs) == 0) ~1 else fs))))
    ref <- cell_means(cells, fs)  # the mean of the cell means, named "A=1;B=2"
    if (length(fs) == 0) {
      mine <- em$emmean
    } else {
      fsort <- sort(fs, method = "radix")
      key <- do.call(paste, c(lapply(fsort, function(f) paste0(f, "=", as.integer(em[[f]]))), sep = ";"))
      mine <- em$emmean[match(ref$cell, key)]
    }
    stopifnot(length(mine) == nrow(ref), !anyNA(mine))
    worst <- max(worst, check_close(paste("mean of", src), mine, ref$mean, TOL_MEANS))
    out <- rbind(out, data.frame(factors = if (src == "Mean") "" else src, cell = ref$cell, mean = mine))
  }
  list(rows = out, worst = worst)
}

# ---------------------------------------------------------------------------
# One study: draw data until the results suit a direct comparison
# ---------------------------------------------------------------------------

run_study <- function(st) {
  shrink <- 1
  for (attempt in 1:60) {
    dr <- draw_text(st, shrink)
    values <- matrix(as.numeric(dr$text), nrow(dr$text))
    results <- lapply(seq_along(st$dvs), function(d) {
      a <- analysed(st, values, dr$grp, d)
      list(a = a, res = analyse_dv(st, a))
    })
    tabs <- lapply(results, function(r) r$res$tab)
    F <- unlist(lapply(tabs, `[[`, "F"))
    eps <- unlist(lapply(tabs, `[[`, "gg_eps"))
    if (any(F > 1e4)) shrink <- shrink / 1.6
    if (all(F >= 1e-4 & F <= 1e4) && !any(eps < EPS_FLOOR + 1e-6, na.rm = TRUE)) {
      write_study(st, dr$text, dr$grp)
      return(list(results = results, attempts = attempt))
    }
  }
  stop(st$name, ": no suitable data in 60 draws")
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

started <- Sys.time()
invisible(file.remove(list.files(".", pattern = "^u[0-9]+\\.(RPT|LGF)$")))
ref_rows <- "study,dv,source,df,ss,dfe,sse,F,p,gg_eps,gg_p,hf_eps,hf_p,lb_eps,lb_p,mauchly_w,mauchly_p"
mean_rows <- "study,dv,factors,cell,mean"
studies <- list()
worst <- c(afex = 0, direct = 0, means = 0)
for (i in seq_len(N_STUDIES)) {
  st <- draw_study(i)
  run <- run_study(st)
  # The guards draw no random numbers, but keep the stream as it is
  # whatever a package version does.
  seed <- .Random.seed
  for (d in seq_along(run$results)) {
    a <- run$results[[d]]$a
    res <- run$results[[d]]$res
    tab <- res$tab
    worst["afex"] <- max(worst["afex"], tryCatch(guard_afex(st, a, tab), error = function(e)
      stop(st$name, " DV ", d, ": ", conditionMessage(e), call. = FALSE)))
    worst["direct"] <- max(worst["direct"], tryCatch(guard_direct(st, a, tab), error = function(e)
      stop(st$name, " DV ", d, ": ", conditionMessage(e), call. = FALSE)))
    mm <- tryCatch(marginal_means(st, a, res), error = function(e)
      stop(st$name, " DV ", d, ": ", conditionMessage(e), call. = FALSE))
    worst["means"] <- max(worst["means"], mm$worst)
    ref_rows <- c(ref_rows, paste(st$name, d, tab$source, tab$df, fmt17(tab$ss), tab$dfe,
                                  fmt17(tab$sse), fmt17(tab$F), fmt17(tab$p), fmt17(tab$gg_eps),
                                  fmt17(tab$gg_p), fmt17(tab$hf_eps), fmt17(tab$hf_p),
                                  fmt17(tab$lb_eps), fmt17(tab$lb_p), fmt17(tab$mauchly_w),
                                  fmt17(tab$mauchly_p), sep = ","))
    mean_rows <- c(mean_rows, paste(st$name, d, mm$rows$factors, mm$rows$cell, fmt17(mm$rows$mean),
                                    sep = ","))
  }
  assign(".Random.seed", seed, envir = globalenv())
  studies[[i]] <- list(st = st, run = run)
}
write_lines(ref_rows, "reference.csv", "\n")
write_lines(mean_rows, "means.csv", "\n")

# What the set covers.
tabs <- do.call(rbind, lapply(studies, function(s) do.call(rbind, lapply(s$run$results, function(r) r$res$tab))))
fsz <- unlist(lapply(studies, function(s) final_sizes(s$st, s$st$sizes)))
rsz <- unlist(lapply(studies, function(s) s$st$sizes))
cat(N_STUDIES, "studies,", length(ref_rows) - 1, "reference rows,", length(mean_rows) - 1, "means rows\n")
cat("between factors 0..3:", tabulate(vapply(studies, function(s) length(s$st$between), 0) + 1, 4),
    "; within factors 0..3:", tabulate(vapply(studies, function(s) length(s$st$within), 0) + 1, 4),
    "; DVs 1..3:", tabulate(vapply(studies, function(s) length(s$st$dvs), 0), 3), "\n")
cat("final groups up to", max(vapply(studies, function(s) prod_of(s$st$between, final_levels), 0)),
    "; analysed conditions up to", max(vapply(studies, function(s) prod_of(s$st$within, final_levels), 0)),
    "; raw group sizes", min(rsz), "to", max(rsz), "; final group sizes", min(fsz), "to", max(fsz),
    "; N", min(vapply(studies, function(s) sum(s$st$sizes), 0)), "to",
    max(vapply(studies, function(s) sum(s$st$sizes), 0)), "\n")
which_studies <- function(label, f) {
  hit <- vapply(studies, function(s) f(s$st), TRUE)
  cat(label, ": ", sum(hit), " (", paste(vapply(studies[hit], function(s) s$st$name, ""), collapse = " "),
      ")\n", sep = "")
}
which_studies("one group", function(st) length(st$between) == 0)
which_studies("equal sizes", function(st) length(unique(st$sizes)) == 1 && length(st$sizes) > 1)
which_studies("one group of 2", function(st) sum(st$sizes == 2) == 1 && all(st$sizes >= 2))
which_studies("several groups of 2", function(st) sum(st$sizes == 2) > 1)
which_studies("between translation", function(st) any(vapply(st$between, function(f) !is.null(f$codes), TRUE)))
which_studies("within translation", function(st) any(vapply(st$within, function(f) !is.null(f$codes), TRUE)))
which_studies("transformation", function(st) any(st$transform != ""))
which_studies("size lines with words", function(st) st$size_words)
which_studies("label lines", function(st) st$labels > 0)
which_studies("group notes", function(st) st$group_notes)
which_studies("fixed width", function(st) st$fixed_width)
which_studies("CRLF", function(st) st$eol == "\r\n")
cat("redrawn:", sum(vapply(studies, function(s) s$run$attempts > 1, TRUE)), "\n")
eps <- tabs$gg_eps[!is.na(tabs$gg_eps)]
cat(sprintf("GG epsilon: %d values from %.4f to %.4f; HF epsilon above 1 in %d rows\n", length(eps),
            min(eps), max(eps), sum(tabs$hf_eps > 1, na.rm = TRUE)))
cat(sprintf("F from %.3g to %.3g; p < 0.05 in %d of %d rows\n", min(tabs$F), max(tabs$F),
            sum(tabs$p < 0.05), nrow(tabs)))
cat(sprintf("largest relative difference: afex %.3g, cell means %.3g, marginal means %.3g\n",
            worst["afex"], worst["direct"], worst["means"]))
cat("R ", R.version$major, ".", R.version$minor, ", car ", as.character(packageVersion("car")),
    ", afex ", as.character(packageVersion("afex")), ", emmeans ", as.character(packageVersion("emmeans")),
    "; ", format(round(as.numeric(difftime(Sys.time(), started, units = "secs")))), " s\n", sep = "")
