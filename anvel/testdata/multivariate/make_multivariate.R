# Reference values of the multivariate tests of within-subjects sources
# (Pillai's trace, Wilks' lambda, the Hotelling-Lawley trace and Roy's
# largest root, each with its approximate F, df and p) from car, for every
# source with a within-subjects factor of:
#
# - O'Brien and Kaiser's study (carData's OBrienKaiser, unequal groups),
#   as ../published/obrien_kaiser.RPT holds it;
# - Maxwell and Delaney's 12.1 (afex's md_12.1), ../csv/published/md_12.1.csv;
# - the 64 random studies of ../random (equal groups, 0 to 3 between- and
#   0 to 3 within-subjects factors), read from their analysed data in
#   ../csv/random/*.csv;
# - random studies of unequal groups drawn here (1 or 2 between- and 1 to 3
#   within-subjects factors), written as long CSV files uNN.csv with the
#   columns to pass in args.csv.
#
# Writes reference.csv (and the uNN.csv files and args.csv).
# Run from this folder:  Rscript make_multivariate.R
#
# Per study and DV: lm(Y ~ between factors) with sum-to-zero contrasts on
# the subjects x conditions matrix, car::Anova(fit, idata, idesign =
# ~within factors, type = 3), and for each term with a within-subjects
# factor car's hypothesis and error SSP matrices (summary(multivariate =
# TRUE)), their roots, and car's functions Pillai, Wilks, HL and Roy with
# pf, as car's print method applies them. The roots are those of the
# symmetric R^-T SSPH R^-1 (SSPE = R'R), the s = min(k, q) largest kept and
# the others exactly 0 (see car_tests: car's print method finds them less
# accurately); every value, F and p is checked against car's printed one.
# car leaves a term whose error SSP matrix is singular without tests; so
# does the reference (NA). Where an F approximation's df are not positive
# car gives no p; the reference then has F and p NA.
#
# Guards (the script stops when one fails):
# - the roots against a direct computation from the groups' mean profiles
#   M, their sizes D and the pooled within-groups SSP matrix E, with L the
#   sum-to-zero contrasts of the term's between part over the groups
#   (averaging over the other between factors) and C orthonormal contrasts
#   of its within part: the eigenvalues of (C'EC)^-1 (LMC)' (L D^-1 L')^-1
#   (LMC), within 1e-9 of the largest;
# - every value, F and p against car's printed one, within 1e-6 relative.
# The script prints the largest difference of each.

suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # fmt17, write_lines, source_label, helmert_basis

SEED <- 20250311L
N_UNEQUAL <- 24
TESTS <- c("Pillai", "Wilks", "Hotelling-Lawley", "Roy")
TOL_GUARD <- 1e-9
TOL_PRINTED <- 1e-6

# ---------------------------------------------------------------------------
# The tests of one study and DV
# ---------------------------------------------------------------------------

# car's four F approximations (its functions Pillai, Wilks, HL and Roy, and
# pf where its print method gives a p) from the k roots `eigs` of a term
# with hypothesis df q and error df n.
tests_from <- function(eigs, q, n) {
  rows <- rbind(car:::Pillai(eigs, q, n), car:::Wilks(eigs, q, n), car:::HL(eigs, q, n),
                car:::Roy(eigs, q, n))
  ok <- rows[, 2] >= 0 & rows[, 3] > 0 & rows[, 4] > 0
  data.frame(test = TESTS, value = rows[, 1], F = ifelse(ok, rows[, 2], NA), df1 = rows[, 3],
             df2 = rows[, 4], p = ifelse(ok, pf(rows[, 2], rows[, 3], rows[, 4],
                                                lower.tail = FALSE), NA))
}

# The tests of one term (a linearHypothesis.mlm of car's summary). car's
# print method takes the roots as the eigenvalues of the non-symmetric
# SSPE^-1 SSPH, whose k - s zero roots (s = min(k, q)) come out as noise of
# about 1E-11 of the largest root; where Pillai's V is near s that noise
# moves its F by up to 1.5E-8 (r054, where s = 1 and car's Pillai F then
# differs from its own Roy F by that much). The reference takes the roots
# of the same two matrices as the symmetric problem R^-T SSPH R^-1
# (SSPE = R'R), keeps the s largest and sets the others to exactly 0 (SSPH
# has rank s), and applies car's functions to them. `printed` is what car
# prints, for the comparison the script reports.
car_tests <- function(x) {
  none <- data.frame(test = TESTS, value = NA_real_, F = NA_real_, df1 = NA_real_,
                     df2 = NA_real_, p = NA_real_)
  if (isTRUE(x$singular)) return(list(table = none, printed = none, eigs = NULL))
  k <- ncol(x$SSPE)
  s <- min(k, x$df)
  Ri <- solve(chol(x$SSPE))
  A <- t(Ri) %*% x$SSPH %*% Ri
  eigs <- eigen((A + t(A)) / 2, symmetric = TRUE, only.values = TRUE)$values
  eigs <- c(eigs[seq_len(s)], rep(0, k - s))
  printed <- Re(eigen(qr.coef(qr(x$SSPE), x$SSPH), symmetric = FALSE)$values)
  list(table = tests_from(eigs, x$df, x$df.residual),
       printed = tests_from(printed, x$df, x$df.residual), eigs = eigs[seq_len(s)])
}

# The eigenvalues straight from the cell means (see the guard above).
# `group` numbers each subject's group, the first between factor fastest;
# `blev` the between factors' level counts in that order.
direct_eigs <- function(Y, group, blev, bsrc, idata, wsrc) {
  G <- max(1, prod(blev))
  M <- t(vapply(seq_len(G), function(g) colMeans(Y[group == g, , drop = FALSE]), numeric(ncol(Y))))
  if (ncol(Y) == 1) M <- t(M)
  n <- tabulate(group, G)
  R <- Y - M[group, , drop = FALSE]
  E <- crossprod(R)
  L <- matrix(1, 1, 1)
  for (i in seq_along(blev)) {
    l <- blev[i]
    Fi <- if (i %in% bsrc) t(contr.sum(l)) else matrix(1 / l, 1, l)
    L <- kronecker(Fi, L)  # factor 1 fastest over the groups
  }
  C <- helmert_basis(idata, wsrc)
  LMC <- L %*% M %*% C
  H <- t(LMC) %*% solve(L %*% diag(1 / n, G) %*% t(L)) %*% LMC
  Ri <- solve(chol(t(C) %*% E %*% C))
  eigen(t(Ri) %*% H %*% Ri, symmetric = TRUE, only.values = TRUE)$values
}

# Every term with a within-subjects factor: rows of the reference.
# Y: subjects x conditions; bdata: the subjects' between factors (a data
# frame, maybe without columns); idata: the conditions' within factors.
analyse <- function(study, dv, Y, bdata, idata) {
  bnames <- names(bdata)
  wnames <- names(idata)
  rhs <- if (length(bnames) > 0) paste(bnames, collapse = "*") else "1"
  fit <- lm(as.formula(paste("Y ~", rhs)), data = bdata)
  a <- Anova(fit, idata = idata, idesign = as.formula(paste("~", paste(wnames, collapse = "*"))),
             type = 3)
  tests <- suppressWarnings(summary(a, multivariate = TRUE, univariate = FALSE))$multivariate.tests
  blev <- vapply(bnames, function(b) nlevels(bdata[[b]]), 0L)
  group <- rep(1L, nrow(Y))
  stride <- 1L
  for (b in bnames) {
    group <- group + (as.integer(bdata[[b]]) - 1L) * stride
    stride <- stride * nlevels(bdata[[b]])
  }
  rows <- c()
  for (term in names(tests)) {
    parts <- strsplit(term, ":", fixed = TRUE)[[1]]
    wsrc <- intersect(parts, wnames)
    if (length(wsrc) == 0) next
    got <- car_tests(tests[[term]])
    if (!is.null(got$eigs)) {
      bsrc <- match(intersect(parts, bnames), bnames)
      theirs <- got$eigs
      mine <- sort(direct_eigs(Y, group, blev, bsrc, idata, wsrc), decreasing = TRUE)
      mine <- mine[seq_along(theirs)]
      gap <- max(abs(mine - theirs)) / max(abs(theirs), 1e-300)
      largest_gap <<- max(largest_gap, gap)
      if (!(gap <= TOL_GUARD)) stop(study, " ", term, ": eigenvalues differ by ", gap)
      for (column in c("value", "F", "p")) {
        a <- got$table[[column]]
        b <- got$printed[[column]]
        d <- ifelse(is.na(a) & is.na(b), 0, abs(a - b) / abs(b))
        if (anyNA(d) || any(d > TOL_PRINTED)) {
          stop(study, " ", term, ": ", column, " differs from car's printed one by ", max(d))
        }
        worst <- which.max(d)
        if (d[worst] > printed_gap$gap) {
          printed_gap <<- list(gap = d[worst], where = paste(study, dv, term, TESTS[worst], column))
        }
      }
    }
    t <- got$table
    rows <- c(rows, paste(study, dv, source_label(term), t$test, fmt17(t$value), fmt17(t$F),
                          fmt17(t$df1), fmt17(t$df2), fmt17(t$p), sep = ","))
  }
  rows
}
largest_gap <- 0
printed_gap <- list(gap = 0, where = "")

# A long data frame (one or more rows per subject and condition) as the
# subjects x conditions matrix of each DV, the subjects' between factors
# and the conditions' within factors; levels in numeric order when all are
# numbers, else in order of first appearance.
as_factor <- function(x) {
  lv <- unique(x)
  if (!anyNA(suppressWarnings(as.numeric(lv)))) lv <- lv[order(as.numeric(lv))]
  factor(x, levels = lv)
}
wide <- function(d, subject, dvs, bnames, wnames) {
  for (f in c(bnames, wnames)) d[[f]] <- as_factor(as.character(d[[f]]))
  subjects <- unique(as.character(d[[subject]]))
  first <- d[match(subjects, d[[subject]]), , drop = FALSE]
  bdata <- first[, bnames, drop = FALSE]
  rownames(bdata) <- NULL
  idata <- expand.grid(lapply(setNames(wnames, wnames), function(w) levels(d[[w]])),
                       stringsAsFactors = TRUE)
  key <- do.call(paste, c(lapply(wnames, function(w) as.character(d[[w]])), sep = "\r"))
  ikey <- do.call(paste, c(lapply(wnames, function(w) as.character(idata[[w]])), sep = "\r"))
  row <- match(as.character(d[[subject]]), subjects)
  col <- match(key, ikey)
  Ys <- lapply(dvs, function(v) {
    s <- matrix(0, length(subjects), nrow(idata))
    k <- matrix(0, length(subjects), nrow(idata))
    for (r in seq_len(nrow(d))) {
      s[row[r], col[r]] <- s[row[r], col[r]] + d[[v]][r]
      k[row[r], col[r]] <- k[row[r], col[r]] + 1
    }
    stopifnot(all(k > 0))
    s / k
  })
  list(Y = Ys, bdata = bdata, idata = idata)
}

# A CSV file as written by make_random_csv.R or below: commas or
# semicolons, whichever the header has more of.
read_study <- function(path) {
  header <- readLines(path, n = 1, warn = FALSE)
  sep <- if (lengths(regmatches(header, gregexpr(";", header))) >
             lengths(regmatches(header, gregexpr(",", header)))) ";" else ","
  read.csv(path, sep = sep, check.names = FALSE, colClasses = "character")
}

split_list <- function(x) if (is.na(x) || x == "") character(0) else strsplit(x, ",")[[1]]

analyse_csv <- function(study, path, subject, dvs, bnames, wnames) {
  d <- read_study(path)
  for (v in dvs) d[[v]] <- as.numeric(d[[v]])
  w <- wide(d, subject, dvs, bnames, wnames)
  rows <- c()
  for (i in seq_along(dvs)) rows <- c(rows, analyse(study, i, w$Y[[i]], w$bdata, w$idata))
  rows
}

# ---------------------------------------------------------------------------
# Random studies of unequal groups
# ---------------------------------------------------------------------------

BETWEEN_NAMES <- c("Group", "Site", "Dose")
WITHIN_NAMES <- c("Time", "Cue", "Load")
DV_NAMES <- c("Score", "RT")
# Studies with few subjects, so that the subjects' error df fall below the
# df of the largest within-subjects parts, or meet them.
FEW_SUBJECTS <- c(4, 9, 15, 21)

draw_unequal <- function(i) {
  repeat {
    nb <- if (i %% 3 == 0) 2 else 1
    blev <- sample(2:3, nb, replace = TRUE)
    nw <- if (i %% 4 == 1) 3 else sample(1:2, 1)
    wlev <- sample(2:4, nw, replace = TRUE)
    if (i %in% FEW_SUBJECTS) wlev <- list(c(3, 4), c(2, 2, 3), c(4, 3), c(2, 3, 3))[[sample.int(4, 1)]]
    if (prod(wlev) <= 24) break
  }
  G <- prod(blev)
  repeat {
    sizes <- if (i %in% FEW_SUBJECTS) sample(2:3, G, replace = TRUE) else
      sample(2:12, G, replace = TRUE)
    if (length(unique(sizes)) > 1) break
  }
  list(blev = blev, wlev = wlev, sizes = sizes, ndv = sample(1:2, 1),
       bnames = BETWEEN_NAMES[seq_len(nb)], wnames = WITHIN_NAMES[seq_len(length(wlev))])
}

# Values with a subject effect, group- and condition-specific means, and
# correlation along the conditions, rounded to 2 decimals.
draw_values <- function(st) {
  p <- prod(st$wlev)
  G <- length(st$sizes)
  rho <- runif(1, 0, 0.8)
  S <- rho^abs(outer(seq_len(p), seq_len(p), "-")) * outer(runif(p, 0.5, 2), runif(p, 0.5, 2))
  S <- (S + t(S)) / 2 + diag(0.3, p)
  U <- chol(S)
  effects <- matrix(rnorm(G * p, sd = runif(1, 0, 1.5)), G, p)
  out <- list()
  for (g in seq_len(G)) {
    for (j in seq_len(st$sizes[g])) {
      out[[length(out) + 1]] <- list(g = g, v = round(
        50 + effects[g, ] + rnorm(1, sd = 3) + drop(rnorm(p) %*% U) * 2, 2))
    }
  }
  out
}

write_unequal <- function(i, st) {
  study <- sprintf("u%02d", i)
  dvs <- DV_NAMES[seq_len(st$ndv)]
  values <- lapply(dvs, function(v) draw_values(st))
  conditions <- expand.grid(lapply(st$wlev, seq_len))  # first within factor fastest
  lines <- paste(c("subject", st$bnames, st$wnames, dvs), collapse = ",")
  for (s in seq_along(values[[1]])) {
    g <- values[[1]][[s]]$g - 1
    blevels <- c()
    for (l in st$blev) {
      blevels <- c(blevels, g %% l + 1)
      g <- g %/% l
    }
    for (k in seq_len(nrow(conditions))) {
      v <- vapply(values, function(x) sprintf("%.2f", x[[s]]$v[k]), "")
      lines <- c(lines, paste(c(sprintf("s%03d", s), blevels, unlist(conditions[k, ]), v),
                              collapse = ","))
    }
  }
  write_lines(lines, paste0(study, ".csv"), "\n")
  c(study = study, subject = "subject", dv = paste(dvs, collapse = ","),
    between = paste(st$bnames, collapse = ","), within = paste(st$wnames, collapse = ","))
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

rows <- "study,dv,source,test,value,F,df1,df2,p"

# O'Brien and Kaiser, named and ordered as ../published/obrien_kaiser.LGF.
d <- carData::OBrienKaiser
columns <- c(paste0("pre.", 1:5), paste0("post.", 1:5), paste0("fup.", 1:5))
bdata <- data.frame(Treatment = d$treatment, Gender = d$gender)
idata <- data.frame(Phase = factor(rep(1:3, each = 5)), Hour = factor(rep(1:5, 3)))
rows <- c(rows, analyse("obrien_kaiser", 1, as.matrix(d[, columns]), bdata, idata))

# md_12.1, as the program reads the CSV file.
rows <- c(rows, analyse_csv("md_12.1", "../csv/published/md_12.1.csv", "id", "rt", character(0),
                            c("noise", "angle")))

# The random studies of equal groups.
args <- read.csv("../csv/random/args.csv", colClasses = "character")
for (r in seq_len(nrow(args))) {
  a <- args[r, ]
  if (length(split_list(a$within)) == 0) next
  rows <- c(rows, analyse_csv(a$study, file.path("../csv/random", paste0(a$study, ".csv")),
                              a$subject, split_list(a$dv), split_list(a$between),
                              split_list(a$within)))
}

# Random studies of unequal groups, drawn, written and read back.
set.seed(SEED)
unlink(Sys.glob("u[0-9][0-9].csv"))
drawn <- list()
for (i in seq_len(N_UNEQUAL)) drawn[[i]] <- write_unequal(i, draw_unequal(i))
drawn <- as.data.frame(do.call(rbind, drawn))
q <- function(x) paste0('"', x, '"')
write_lines(c("study,subject,dv,between,within",
              paste(drawn$study, drawn$subject, q(drawn$dv), q(drawn$between), q(drawn$within),
                    sep = ",")), "args.csv", "\n")
for (r in seq_len(nrow(drawn))) {
  a <- drawn[r, ]
  rows <- c(rows, analyse_csv(a$study, paste0(a$study, ".csv"), a$subject, split_list(a$dv),
                              split_list(a$between), split_list(a$within)))
}

write_lines(rows, "reference.csv", "\n")
ref <- read.csv("reference.csv")
cat(nrow(ref), "rows,", length(unique(ref$study)), "studies;",
    sum(is.na(ref$value)), "rows without tests (singular error SSP),",
    sum(!is.na(ref$value) & is.na(ref$p)), "without an F (df not positive)\n")
cat("largest guard difference of the eigenvalues:", format(largest_gap, digits = 3), "\n")
cat("largest relative difference from car's printed tests:", format(printed_gap$gap, digits = 3),
    "in", printed_gap$where, "\n")
cat(R.version.string, "; car", format(packageVersion("car")), "; carData",
    format(packageVersion("carData")), "\n")
