# Generates the reference studies (NAME.RPT data file + NAME.LGF design file)
# and the expected results (reference.csv, cellmeans.csv, statistics.csv)
# computed in R.
#
# Run from this folder:  Rscript make_reference.R
#
# Everything is derived from the fixed seed below; the script reads no input.
# The values are rounded to the decimals written to the .RPT file before any
# analysis, so the reference describes exactly the numbers in the files.
#
# The analysis is done with car::Anova on the multivariate linear model
# (sum-to-zero contrasts, type 3 tests) and its univariate summary, i.e. the
# classical split-plot ANOVA with Greenhouse-Geisser corrections. Translations
# and transformations named in the .LGF files are applied here in R, directly
# on a long data frame, before the model is fitted. Two cross-checks guard the
# numbers: the source sums of squares are compared with base R's aov() with
# Error() strata, and every epsilon is recomputed from the pooled within-group
# covariance matrix with normalised Helmert contrasts.
#
# statistics.csv adds, per source, the Huynh-Feldt and lower-bound
# corrections, Mauchly's test, partial eta squared with its 90 % interval and
# generalized eta squared (see ../reference_helpers.R), each cross-checked
# against car, afex, effectsize or a computation of its own.

suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # fmt15, write_lines and the shared analysis steps

SEED <- 20240611
set.seed(SEED)

# ---------------------------------------------------------------------------
# Small helpers
# ---------------------------------------------------------------------------

# n draws from a multivariate normal distribution with mean mu and covariance
# Sigma (rows are subjects).
rmvn <- function(n, mu, Sigma) {
  z <- matrix(rnorm(n * length(mu)), n, length(mu))
  sweep(z %*% chol(Sigma), 2, mu, "+")
}

# Covariance with standard deviations sd and AR(1) correlation rho.
ar1_cov <- function(sd, rho) {
  p <- length(sd)
  R <- rho^abs(outer(seq_len(p), seq_len(p), "-"))
  outer(sd, sd) * R
}

fmt_value <- function(x, dec) formatC(x, format = "f", digits = dec)

# Grid of the raw values of one subject, in file order: DV position fastest,
# then the within factors with the last listed one fastest.
raw_grid <- function(st) {
  dims <- c(list(pos = seq_len(length(st$dv_lines))),
            rev(lapply(st$within, function(f) seq_len(f$levels))))
  names(dims) <- c("pos", rev(vapply(st$within, `[[`, "", "name")))
  expand.grid(dims, KEEP.OUT.ATTRS = FALSE)
}

# Grid of the data-file groups: last listed between factor fastest.
group_grid <- function(st) {
  if (length(st$between) == 0) return(data.frame(row.names = 1))
  dims <- rev(lapply(st$between, function(f) seq_len(f$levels)))
  names(dims) <- rev(vapply(st$between, `[[`, "", "name"))
  g <- expand.grid(dims, KEEP.OUT.ATTRS = FALSE)
  g[, rev(seq_along(dims)), drop = FALSE]
}

# ---------------------------------------------------------------------------
# Study definitions. gen(grp, grid) returns an n x nrow(grid) matrix of raw
# values for the subjects of one data-file group (grp: one row of group_grid).
# ---------------------------------------------------------------------------

studies <- list(
  list(
    name = "between", title = "Two between-subjects factors, one DV",
    between = list(list(name = "Sex", levels = 2), list(name = "Age", levels = 3)),
    within = list(), by_group = 0, n = 5, dec = 2, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "Change", word = "")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      mu <- 1.5 + c(-0.8, 0.8)[grp$Sex] + c(-1, 0.2, 1.6)[grp$Age] +
        c(0, 0.5, -0.9)[grp$Age] * c(1, -1)[grp$Sex]
      matrix(rnorm(n, mu, 2.2), n, 1)
    }
  ),
  list(
    name = "within", title = "One within-subjects factor (4 levels), no groups",
    between = list(), within = list(list(name = "Time", levels = 4)),
    by_group = 0, n = 8, dec = 3, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "Score", word = "")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      # Growing variances and decaying correlations: far from sphericity.
      rmvn(n, c(10, 11.2, 12.1, 14.5), ar1_cov(c(1, 1.6, 2.8, 4.5), 0.75))
    }
  ),
  list(
    name = "mixed", title = "Group (3) between, Load (3) x Prime (2) within",
    between = list(list(name = "Group", levels = 3)),
    within = list(list(name = "Load", levels = 3), list(name = "Prime", levels = 2)),
    by_group = 0, n = 5, dec = 3, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "Accuracy", word = "")),
    analysed = list(between = list(list(name = "Group", levels = 3)),
                    within = list(list(name = "Load", levels = 3),
                                  list(name = "Prime", levels = 2))),
    gen = function(grp, grid, n) {
      load <- grid$Load; prime <- grid$Prime
      mu <- 20 + c(-1.5, 0, 2)[grp$Group] + c(0, -1.8, -4.2)[load] +
        c(0.9, -0.9)[prime] + c(0, 0.4, 1.1)[load] * c(1, -1)[prime] +
        c(0, 0.5, -0.6)[grp$Group] * (load - 2)
      subj <- rnorm(n, 0, 3)
      noise <- sapply(seq_along(mu), function(j) rnorm(n, 0, c(1, 1.8, 3)[load[j]]))
      sweep(noise, 1, subj, "+") + matrix(mu, n, length(mu), byrow = TRUE)
    }
  ),
  list(
    name = "multidv", title = "Drug (2) between, Time (3) within, three DVs",
    between = list(list(name = "Drug", levels = 2)),
    within = list(list(name = "Time", levels = 3)),
    by_group = 0, n = 6, dec = 1, eol = "\r\n",
    dv_codes = NULL,
    dv_lines = list(list(name = "HR", word = ""), list(name = "SBP", word = ""),
                    list(name = "Anxiety", word = "")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      time <- grid$Time; pos <- grid$pos
      base <- c(72, 124, 14)[pos]
      drug <- c(0, -1)[grp$Drug] * c(4, 6, 3)[pos] * (time - 1) / 2
      trend <- c(1.5, 2, -1)[pos] * (time - 2)
      mu <- base + drug + trend
      subj <- cbind(rnorm(n, 0, 7), rnorm(n, 0, 9), rnorm(n, 0, 4))
      sds <- c(3, 5, 2.5)[pos] * c(1, 1.3, 1.7)[time]
      noise <- sapply(seq_along(mu), function(j) rnorm(n, 0, sds[j]))
      noise + subj[, pos] + matrix(mu, n, length(mu), byrow = TRUE)
    }
  ),
  list(
    name = "wtrans", title = "Within translation: Block 4 raw levels coded 1 1 2 2",
    between = list(list(name = "Group", levels = 2)),
    within = list(list(name = "Block", levels = 4, codes = c(1, 1, 2, 2)),
                  list(name = "Cue", levels = 3)),
    by_group = 0, n = 6, dec = 2, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "RT", word = "")),
    analysed = list(between = list(list(name = "Group", levels = 2)),
                    within = list(list(name = "Block", levels = 2),
                                  list(name = "Cue", levels = 3))),
    gen = function(grp, grid, n) {
      block <- grid$Block; cue <- grid$Cue
      mu <- 52 + c(0, -4)[grp$Group] + c(0, -2.5, -5, -6)[block] +
        c(0, 3, 7)[cue] + c(0, 0.6, 1.5)[cue] * c(1, -1)[grp$Group] * (block > 2)
      subj <- rnorm(n, 0, 6)
      noise <- sapply(seq_along(mu), function(j) rnorm(n, 0, c(2, 3, 5)[cue[j]]))
      sweep(noise, 1, subj, "+") + matrix(mu, n, length(mu), byrow = TRUE)
    }
  ),
  list(
    name = "lnx", title = "Log transformation of a positive DV",
    between = list(list(name = "Sex", levels = 2)),
    within = list(list(name = "Load", levels = 3)),
    by_group = 0, n = 6, dec = 3, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "Latency", word = "LNX")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      load <- grid$Load
      lmu <- -0.1 + c(0, 0.12)[grp$Sex] + c(0, 0.18, 0.45)[load]
      subj <- rnorm(n, 0, 0.35)
      noise <- sapply(seq_along(lmu), function(j) rnorm(n, 0, c(0.08, 0.15, 0.3)[load[j]]))
      exp(sweep(noise, 1, subj, "+") + matrix(lmu, n, length(lmu), byrow = TRUE))
    }
  ),
  list(
    name = "bygroup", title = "Subjects stored in blocks of 5 per group",
    between = list(list(name = "Order", levels = 2)),
    within = list(list(name = "Trial", levels = 3)),
    by_group = 5, n = 5, dec = 2, eol = "\n",
    dv_codes = NULL, dv_lines = list(list(name = "Recall", word = "")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      trial <- grid$Trial
      mu <- 8 + c(0, 2.5)[grp$Order] + c(0, 1.4, 2.1)[trial] +
        c(0, 0.8)[grp$Order] * (trial - 1)
      subj <- rnorm(n, 0, 2)
      noise <- sapply(seq_along(mu), function(j) rnorm(n, 0, c(0.8, 1.2, 2)[trial[j]]))
      sweep(noise, 1, subj, "+") + matrix(mu, n, length(mu), byrow = TRUE)
    }
  ),
  list(
    name = "dvtrans", title = "DV translation 1 1 2: two RT readings averaged, then accuracy",
    between = list(list(name = "Mode", levels = 2)),
    within = list(list(name = "Side", levels = 2)),
    by_group = 0, n = 6, dec = 1, eol = "\n",
    dv_codes = c(1, 1, 2),
    dv_lines = list(list(name = "RT", word = ""), list(name = "RT", word = ""),
                    list(name = "Accuracy", word = "")),
    analysed = NULL,
    gen = function(grp, grid, n) {
      side <- grid$Side; pos <- grid$pos
      mu <- ifelse(pos < 3,
                   455 + c(0, 25)[grp$Mode] + c(0, 18)[side] + c(0, 6)[pos] +
                     c(0, 10)[grp$Mode] * (side - 1),
                   86 + c(0, -3)[grp$Mode] + c(0, -2.5)[side])
      rt_subj <- rnorm(n, 0, 45)
      acc_subj <- rnorm(n, 0, 5)
      noise <- sapply(seq_along(mu), function(j) rnorm(n, 0, if (pos[j] < 3) 20 else 3))
      noise + ifelse(matrix(pos, n, length(pos), byrow = TRUE) < 3,
                     rt_subj, acc_subj) + matrix(mu, n, length(mu), byrow = TRUE)
    }
  )
)

# ---------------------------------------------------------------------------
# Data and design files
# ---------------------------------------------------------------------------

factor_line <- function(f) {
  s <- paste(f$name, f$levels)
  if (!is.null(f$codes)) s <- paste(s, paste(f$codes, collapse = " "))
  s
}

lgf_lines <- function(st) {
  out <- c(paste("*", st$title), "Data File:",
           paste(length(st$between), "Between Ss Factor(s)"),
           vapply(st$between, factor_line, ""),
           paste0("By-Group: ", st$by_group),
           paste(length(st$within), "Within Ss Factor(s)"),
           vapply(st$within, factor_line, ""),
           if (is.null(st$dv_codes)) "DVs" else paste("DVs", paste(st$dv_codes, collapse = " ")),
           vapply(st$dv_lines, function(d) if (nzchar(d$word)) paste(d$name, d$word) else d$name, ""),
           "ANOVA:")
  if (!is.null(st$analysed)) {
    a <- st$analysed
    out <- c(out, paste(length(a$between), "Between Ss Factor(s)"),
             vapply(a$between, factor_line, ""),
             paste(length(a$within), "Within Ss Factor(s)"),
             vapply(a$within, factor_line, ""))
  }
  out
}

# Builds one study: raw values per subject in file order, plus the files.
build_study <- function(st) {
  grid <- raw_grid(st)
  groups <- group_grid(st)
  G <- nrow(groups)
  per_group <- lapply(seq_len(G), function(g) {
    v <- st$gen(groups[g, , drop = FALSE], grid, st$n)
    round(v, st$dec)
  })
  N <- G * st$n
  k <- seq_len(N)
  if (st$by_group > 0) {
    grp <- (k - 1) %/% st$by_group + 1
  } else {
    grp <- (k - 1) %% G + 1
  }
  idx <- ave(k, grp, FUN = seq_along)  # position of the subject within its group
  raw <- t(vapply(k, function(i) per_group[[grp[i]]][idx[i], ], numeric(nrow(grid))))
  if (nrow(grid) == 1) raw <- t(raw)

  npos <- length(st$dv_lines)
  lps <- nrow(grid) / npos
  rpt <- c(paste("*", st$title),
           paste0("* Generated by make_reference.R, seed ", SEED, "."),
           paste0(" ", G, " ", lps, " ", npos))
  for (i in k) {
    if (st$by_group > 0 && (i - 1) %% st$by_group == 0)
      rpt <- c(rpt, paste0("* group ", grp[i]))
    vals <- fmt_value(raw[i, ], st$dec)
    for (l in seq_len(lps))
      rpt <- c(rpt, paste0(" ", paste(vals[(l - 1) * npos + seq_len(npos)], collapse = " ")))
  }
  write_lines(rpt, paste0(st$name, ".RPT"), st$eol)
  write_lines(lgf_lines(st), paste0(st$name, ".LGF"), st$eol)
  list(raw = raw, grp = grp, grid = grid, groups = groups)
}

# ---------------------------------------------------------------------------
# From raw values to the analysed long data frame
# ---------------------------------------------------------------------------

transform_value <- function(v, word) {
  w <- toupper(word)
  if (w == "") return(v)
  if (startsWith(w, "LNX")) {
    stopifnot(all(v > 0))
    return(log(v))
  }
  stop("transformation not handled here: ", word)
}

analysed_long <- function(st, b) {
  grid <- b$grid
  N <- nrow(b$raw)
  long <- data.frame(subj = rep(seq_len(N), each = nrow(grid)),
                     grid[rep(seq_len(nrow(grid)), N), , drop = FALSE],
                     value = as.vector(t(b$raw)), row.names = NULL)
  # Transformation of each DV position.
  for (p in seq_along(st$dv_lines)) {
    sel <- long$pos == p
    long$value[sel] <- transform_value(long$value[sel], st$dv_lines[[p]]$word)
  }
  # DV translation: DV c is the mean of the positions coded c.
  codes <- if (is.null(st$dv_codes)) seq_along(st$dv_lines) else st$dv_codes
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
  keys <- c("subj", wnames, "dv")
  long <- aggregate(long["value"], long[keys], mean)
  # Between factors from the group of each subject.
  for (f in names(b$groups)) long[[f]] <- b$groups[[f]][b$grp[long$subj]]
  for (f in c(wnames, names(b$groups))) long[[f]] <- factor(long[[f]])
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
                      gg_eps = NA_real_, gg_p = NA_real_)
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
                      gg_eps = NA_real_, gg_p = NA_real_)
    # car lists epsilon only for terms whose within-subjects part has more
    # than one degree of freedom (when none has, it fills the table with NA).
    if (!is.null(adj)) {
      adj <- adj[!is.na(adj[, "GG eps"]), , drop = FALSE]
      hit <- match(rownames(adj), terms)
      tab$gg_eps[hit] <- adj[, "GG eps"]
      tab$gg_p[hit] <- adj[, "Pr(>F[GG])"]
    }
    # Check every epsilon against the direct computation.
    S <- crossprod(residuals(fit)) / fit$df.residual
    for (i in which(!is.na(tab$gg_eps))) {
      src <- intersect(strsplit(terms[i], ":", fixed = TRUE)[[1]], wnames)
      e <- gg_direct(S, idata, src)
      if (abs(e - tab$gg_eps[i]) > 1e-10) stop("epsilon mismatch for ", terms[i])
    }
    # car's fit and summary, for the sphericity statistics of statistics.csv.
    attr(tab, "mlm") <- list(fit = fit, summary = s, idata = idata)
  }
  # Check the source sums of squares against aov().
  ref <- aov_ss(d, bnames, wnames)
  for (i in which(tab$source != "Mean")) {
    r <- ref[[tab$source[i]]]
    if (abs(r - tab$ss[i]) > 1e-9 * max(1, abs(r))) stop("SS mismatch for ", tab$source[i])
  }
  # The grand mean: N * mean^2 over all values.
  m <- tab$source == "Mean"
  if (abs(tab$ss[m] - nrow(d) * mean(d$value)^2) > 1e-9 * tab$ss[m]) stop("Mean SS mismatch")
  rownames(tab) <- NULL
  tab
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

ref_rows <- c("study,dv,source,df,ss,dfe,sse,F,p,gg_eps,gg_p")
cm_rows <- c("study,dv,cell,mean")
stat_jobs <- list()
for (st in studies) {
  b <- build_study(st)
  long <- analysed_long(st, b)
  bnames <- vapply(st$between, `[[`, "", "name")
  wnames <- vapply(st$within, `[[`, "", "name")
  for (dv in sort(unique(long$dv))) {
    d <- long[long$dv == dv, ]
    tab <- analyse_dv(d, bnames, wnames)
    # F ratios outside 1E-4..1E4 would be limited by the program; keep the
    # studies inside that range so the values compare directly.
    if (any(tab$F < 1e-4 | tab$F > 1e4)) warning(st$name, ": F outside 1e-4..1e4")
    ref_rows <- c(ref_rows, paste(st$name, dv, tab$source, tab$df, fmt15(tab$ss),
                                  tab$dfe, fmt15(tab$sse), fmt15(tab$F), fmt15(tab$p),
                                  fmt15(tab$gg_eps), fmt15(tab$gg_p), sep = ","))
    cm <- cell_means(d, c(bnames, wnames))
    cm_rows <- c(cm_rows, paste(st$name, dv, cm$cell, fmt15(cm$mean), sep = ","))
    stat_jobs[[length(stat_jobs) + 1]] <- list(study = st$name, dv = dv, tab = tab, d = d,
                                               bnames = bnames, wnames = wnames)
  }
}
write_lines(ref_rows, "reference.csv", "\n")
write_lines(cm_rows, "cellmeans.csv", "\n")
write_statistics(stat_jobs, "statistics.csv")
cat("R ", R.version$major, ".", R.version$minor, ", car ", as.character(packageVersion("car")),
    ", afex ", as.character(packageVersion("afex")),
    ", effectsize ", as.character(packageVersion("effectsize")), "\n", sep = "")
