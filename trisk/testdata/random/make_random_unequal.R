# Generates randomized unequal-group studies for trisk (uNN.RPT data file
# with its "* Group sizes:" block, uNN.LGF log file) and the final tables an
# unweighted-means analysis gives them (reference.csv), computed here in R
# without trisk's route through per-group runs of anvel.
#
# Run from this folder:  Rscript make_random_unequal.R [SEED [NUMBER_OF_STUDIES]]
#
# Everything is derived from the seed; the script reads no input. Without
# arguments it writes the committed set (seed 20240805, 40 studies). It
# removes the uNN.RPT/.LGF files of an earlier run before writing.
#
# Each study draws:
# - 1 or 2 between-subjects factors of 2 to 4 levels (at most 12 groups in
#   the data file) and 0 to 2 within-subjects factors of 2 to 4 analysed
#   levels, 1 or 2 DVs; factor names with distinct first letters;
# - 2 to 9 subjects per group of the data file, drawn per group or one size
#   for all groups; subjects stored group by group, groups numbered with the
#   last between-subjects factor fastest, as trisk reads them (its log file's
#   "By-Group:" line says 0, or the size when all groups are equal);
# - now and then translation codes on a between-subjects factor (e.g.
#   "1 1 2": raw groups are gathered into final groups of any size), on a
#   within-subjects factor (e.g. "1 1 2", "2 1 0 1": levels sharing a code
#   are averaged, code 0 drops a level), and a transformation word on a DV
#   line ("RT LNX", "Rate SQRTX", "Acc ln(x+1)") with data in its range;
# - the file layout: note lines in both files, the sizes block in several
#   spellings and places, label lines (none, one, two, with notes or empty
#   lines between subjects), free or fixed-width numbers with 0 to 3
#   decimals, LF or CRLF line ends.
#
# The values are rounded to the decimals written to the .RPT file and read
# back from that text before any analysis, so the reference describes
# exactly the numbers in the files.
#
# The unweighted-means analysis, per DV, on the analysed values (transformed,
# within-subjects levels translated, subjects in their final group):
# - cell means of every final group and within-subjects condition, a table
#   with one value per cell;
# - source S: its sum of squares is n_h times the squared length of the
#   projection of that table onto S (per factor the centring matrix
#   I - J/l when the factor is in S, the averaging matrix J/l when not,
#   combined by Kronecker products), df the product of (l - 1) over S;
#   n_h is the harmonic mean of the final group sizes. The grand mean is
#   n_h x cells x (grand mean)^2 with df 1;
# - error term W (a subset of the within-subjects factors): the projection
#   onto W of every subject's deviation from its group's mean profile,
#   summed over subjects; df = sum over groups of (n_g - 1) x the product of
#   (l - 1) over W. Source S is tested against W = S's within-subjects part;
# - F = MS / MSe, p = pf(F, df, dfe, lower.tail = FALSE).
# Guards (the script stops when one fails): every error term equals the
# residual of its stratum in base R's aov(value ~ ... + Error(subj/(W)))
# fitted to all subjects, every source's sum of squares equals n_h times
# aov()'s on the table of cell means, and, where the final groups are equal,
# every source's sum of squares equals the ordinary aov() of all subjects.
#
# trisk prints MS, MSe and F with 1 to 5 decimals by magnitude and p with 3;
# a draw with a value within 1E-6 of a last-digit rounding boundary, or a p
# within 1E-6 of a marker threshold, is drawn again with new data.
#
# reference.csv: study,dv,source,df,ms,dfe,mse,F,p,n_harmonic, rows in the
# order of trisk's final table (source j given by the bits of j - 1, the
# lowest for the last within-subjects factor); source is the label ("Mean",
# or the factors' first letters, between-subjects factors first); dfe and
# mse are those of the source's error term; 15 significant digits.
#
# Generated with R 4.2.2 Patched (2022-11-10 r83330), base R only. The output
# is deterministic for a given R version (set.seed, default RNG).

options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)

args <- commandArgs(trailingOnly = TRUE)
SEED <- if (length(args) >= 1) as.integer(args[1]) else 20240805L
N_STUDIES <- if (length(args) >= 2) as.integer(args[2]) else 40L
stopifnot(N_STUDIES >= 12)
set.seed(SEED)

MAX_FILE_GROUPS <- 12
fmt15 <- function(x) sprintf("%.15g", x)

write_lines <- function(lines, path, crlf) {
  con <- file(path, open = "wb")
  on.exit(close(con))
  writeLines(lines, con, sep = if (crlf) "\r\n" else "\n")
}

# ---------------------------------------------------------------------------
# Vocabulary
# ---------------------------------------------------------------------------

# Factor names of distinct first letters (at most 12 characters).
FACTOR_NAMES <- c("Age", "Block", "Class", "Drug", "Era", "Form", "Group", "Hand", "Item",
                  "Load", "Method", "Noise", "Order", "Pace", "Rate", "Side", "Time", "Unit",
                  "Voice", "Word")
DV_NAMES <- c("RT", "Acc", "Err", "Score", "Y", "Rate")
# Translation codes of a between-subjects factor (raw levels = length):
# every code list gives at least 2 final levels.
BETWEEN_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(2, 1), c(1, 1, 2, 2), c(1, 2, 1, 2),
                      c(1, 2, 3, 3), c(2, 1, 1), c(1, 2, 2, 3), c(3, 2, 1))
# Of a within-subjects factor; 0 drops the level.
WITHIN_CODES <- list(c(1, 1, 2), c(1, 2, 2), c(2, 1), c(1, 1, 2, 2), c(1, 2, 1, 2),
                     c(1, 0, 2), c(2, 1, 0, 1), c(1, 2, 3, 3), c(1, 1, 2, 2, 3), c(3, 1, 2))
TRANSFORMS <- list(list(word = "LNX", f = log, inv = function(z) exp(z / 6)),
                   list(word = "SQRTX", f = sqrt, inv = function(z) (z / 3)^2),
                   list(word = "ln(x+1)", f = function(v) log(v + 1),
                        inv = function(z) exp(z / 6) - 1))

codes_of <- function(f) if (is.null(f$codes)) seq_len(f$levels) else f$codes
final_levels <- function(f) max(codes_of(f))

# Levels of index idx over dims, the last dimension fastest; and back.
levels_of_index <- function(idx, dims) {
  lv <- integer(length(dims))
  g <- idx - 1
  for (i in rev(seq_along(dims))) {
    lv[i] <- g %% dims[i] + 1
    g <- g %/% dims[i]
  }
  lv
}
index_of_levels <- function(lv, dims) {
  t <- 1
  m <- 1
  for (i in rev(seq_along(dims))) {
    t <- t + (lv[i] - 1) * m
    m <- m * dims[i]
  }
  t
}

# ---------------------------------------------------------------------------
# Designs
# ---------------------------------------------------------------------------

draw_design <- function(i) {
  nb <- sample(1:2, 1)
  nw <- (i - 1) %% 3  # 0, 1, 2 in turn
  names <- sample(FACTOR_NAMES, nb + nw)
  repeat {
    between <- lapply(seq_len(nb), function(b) list(name = names[b], levels = sample(2:4, 1)))
    if (i %% 4 == 1) {  # a group translation
      b <- sample(nb, 1)
      codes <- BETWEEN_CODES[[sample(length(BETWEEN_CODES), 1)]]
      between[[b]]$levels <- length(codes)
      between[[b]]$codes <- codes
    }
    if (prod(vapply(between, `[[`, 0, "levels")) <= MAX_FILE_GROUPS) break
  }
  within <- lapply(seq_len(nw), function(w) list(name = names[nb + w], levels = sample(2:4, 1)))
  if (nw > 0 && (i %/% 3) %% 2 == 0) {  # a within translation, every other time
    w <- sample(nw, 1)
    codes <- WITHIN_CODES[[sample(length(WITHIN_CODES), 1)]]
    within[[w]]$levels <- length(codes)
    within[[w]]$codes <- codes
  }
  ndv <- sample(1:2, 1)
  dvs <- sample(DV_NAMES, ndv)
  transform <- rep(0, ndv)
  if (i %% 6 == 4) transform[sample(ndv, 1)] <- ((i %/% 6) %% length(TRANSFORMS)) + 1
  n_file_groups <- prod(vapply(between, `[[`, 0, "levels"))
  equal <- i %% 5 == 0
  sizes <- if (equal) rep(sample(2:9, 1), n_file_groups) else sample(2:9, n_file_groups, TRUE)
  if (!equal && length(unique(sizes)) == 1) sizes[1] <- if (sizes[1] == 9) 8 else sizes[1] + 1
  list(name = sprintf("u%02d", i), between = between, within = within, dvs = dvs,
       transform = transform, sizes = sizes, equal = equal, crlf = sample(c(TRUE, FALSE), 1),
       dec = sample(0:3, 1), fixed_width = runif(1) < 0.3, labels = sample(0:3, 1))
}

describe <- function(st) {
  fac <- function(f) {
    s <- paste0(f$name, " (", final_levels(f), ")")
    if (!is.null(f$codes)) s <- paste0(s, " from ", f$levels, " coded ", paste(f$codes, collapse = " "))
    s
  }
  b <- paste(vapply(st$between, fac, ""), collapse = " x ")
  w <- if (length(st$within) == 0) "no within" else
    paste(vapply(st$within, fac, ""), collapse = " x ")
  paste0(b, " between; ", w, "; sizes ", paste(st$sizes, collapse = " "))
}

# ---------------------------------------------------------------------------
# Data
# ---------------------------------------------------------------------------

# Raw values per subject: a matrix of raw conditions (file order, the last
# within factor fastest) by DV positions, as the text of the file says.
draw_data <- function(st) {
  raw_dims <- vapply(st$within, `[[`, 0, "levels")
  n_cond <- if (length(raw_dims) == 0) 1 else prod(raw_dims)
  ndv <- length(st$dvs)
  nb_dims <- vapply(st$between, `[[`, 0, "levels")
  group_eff <- matrix(rnorm(length(st$sizes) * ndv, 0, runif(1, 0, 2.5)), ncol = ndv)
  cond_eff <- matrix(rnorm(n_cond * ndv, 0, runif(1, 0, 1.5)), ncol = ndv)
  inter_eff <- array(rnorm(length(st$sizes) * n_cond * ndv, 0, runif(1, 0, 0.8)),
                     c(length(st$sizes), n_cond, ndv))
  subjects <- list()
  for (k in seq_along(st$sizes)) {
    for (s in seq_len(st$sizes[k])) {
      person <- rnorm(ndv, 0, runif(1, 0.5, 2))
      text <- matrix("", n_cond, ndv)
      for (d in seq_len(ndv)) {
        z <- 12 + 3 * d + group_eff[k, d] + cond_eff[, d] + inter_eff[k, , d] + person[d] +
          rnorm(n_cond, 0, 1)
        dec <- st$dec
        if (st$transform[d] > 0) {
          z <- TRANSFORMS[[st$transform[d]]]$inv(z)
          dec <- max(dec, 2)
        }
        text[, d] <- if (st$fixed_width) formatC(z, format = "f", digits = dec, width = 8)
                     else formatC(z, format = "f", digits = dec)
      }
      subjects[[length(subjects) + 1]] <- list(rawgroup = k, text = text,
                                               values = matrix(as.numeric(text), n_cond, ndv))
    }
  }
  subjects
}

# ---------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------

size_line <- function(n) {
  switch(sample(4, 1), paste0("* ", n), paste0("*", n), paste0("*   ", n),
         paste0("* ", n, " subjects"))
}

write_study <- function(st, subjects) {
  n_cond <- nrow(subjects[[1]]$text)
  notes <- c(paste0("* Study ", st$name, ": ", describe(st)),
             paste0("* Generated by make_random_unequal.R, seed ", SEED, "."))
  block <- c("* Group sizes:", vapply(st$sizes, size_line, ""))
  rpt <- switch(sample(3, 1), c(notes, block), c(block, notes),
                c(notes[1], block, "* (sizes in group order)", notes[2]))
  rpt <- c(rpt, paste0(" ", length(st$sizes), " ", n_cond, " ", length(st$dvs)))
  s <- 0
  for (subj in subjects) {
    s <- s + 1
    first_of_group <- s == 1 || subjects[[s - 1]]$rawgroup != subj$rawgroup
    if (first_of_group && runif(1) < 0.3) rpt <- c(rpt, paste0("* group ", subj$rawgroup))
    rpt <- c(rpt, switch(st$labels + 1, character(0), paste0("S", s),
                         c(paste0("S", s), paste0("group ", subj$rawgroup)),
                         if (runif(1) < 0.5) c("", paste0("S", s)) else paste0("Subj", s)))
    for (c in seq_len(n_cond)) {
      rpt <- c(rpt, paste0(" ", paste(subj$text[c, ], collapse = if (runif(1) < 0.2) "  " else " ")))
    }
  }
  write_lines(rpt, paste0(st$name, ".RPT"), st$crlf)

  fac_line <- function(f, with_codes) {
    s <- paste(f$name, f$levels)
    if (with_codes && !is.null(f$codes)) s <- paste(s, paste(f$codes, collapse = " "))
    s
  }
  dv_lines <- vapply(seq_along(st$dvs), function(d) {
    if (st$transform[d] == 0) st$dvs[d] else paste(st$dvs[d], TRANSFORMS[[st$transform[d]]]$word)
  }, "")
  by_group <- if (st$equal) st$sizes[1] else 0
  lgf <- c(if (runif(1) < 0.6) notes[1] else character(0), "Data File:",
           paste(length(st$between), "Between Ss Factor(s)"),
           vapply(st$between, fac_line, "", TRUE),
           paste0("By-Group: ", by_group),
           paste(length(st$within), "Within Ss Factor(s)"),
           vapply(st$within, fac_line, "", TRUE),
           "DVs", dv_lines, "ANOVA:",
           paste(length(st$between), "Between Ss Factor(s)"),
           vapply(st$between, function(f) paste(f$name, final_levels(f)), ""),
           paste(length(st$within), "Within Ss Factor(s)"),
           vapply(st$within, function(f) paste(f$name, final_levels(f)), ""))
  write_lines(lgf, paste0(st$name, ".LGF"), st$crlf)
}

# ---------------------------------------------------------------------------
# The unweighted-means analysis
# ---------------------------------------------------------------------------

# Analysed values of DV d: a subjects x final conditions matrix (conditions
# numbered with the last within factor fastest) and each subject's final group.
analysed <- function(st, subjects, d) {
  raw_dims <- vapply(st$within, `[[`, 0, "levels")
  fin_dims <- vapply(st$within, final_levels, 0)
  n_raw <- if (length(raw_dims) == 0) 1 else prod(raw_dims)
  n_fin <- if (length(fin_dims) == 0) 1 else prod(fin_dims)
  target <- integer(n_raw)
  for (c in seq_len(n_raw)) {
    if (length(raw_dims) == 0) { target[c] <- 1; next }
    rl <- levels_of_index(c, raw_dims)
    fl <- vapply(seq_along(rl), function(w) codes_of(st$within[[w]])[rl[w]], 0)
    target[c] <- if (any(fl == 0)) 0 else index_of_levels(fl, fin_dims)
  }
  b_raw <- vapply(st$between, `[[`, 0, "levels")
  b_fin <- vapply(st$between, final_levels, 0)
  tr <- if (st$transform[d] > 0) TRANSFORMS[[st$transform[d]]]$f else identity
  y <- matrix(0, length(subjects), n_fin)
  group <- integer(length(subjects))
  for (s in seq_along(subjects)) {
    v <- tr(subjects[[s]]$values[, d])
    for (fc in seq_len(n_fin)) y[s, fc] <- mean(v[target == fc])
    rl <- levels_of_index(subjects[[s]]$rawgroup, b_raw)
    fl <- vapply(seq_along(rl), function(b) codes_of(st$between[[b]])[rl[b]], 0)
    group[s] <- index_of_levels(fl, b_fin)
  }
  list(y = y, group = group, b_fin = b_fin, w_fin = fin_dims)
}

# Kronecker product of one matrix per factor: centring for the factors in
# the set, averaging for the others.
projector <- function(dims, in_set) {
  p <- matrix(1, 1, 1)
  for (i in seq_along(dims)) {
    l <- dims[i]
    m <- if (in_set[i]) diag(l) - matrix(1 / l, l, l) else matrix(1 / l, l, l)
    p <- kronecker(p, m)
  }
  p
}

letters_of <- function(names) paste(substr(names, 1, 1), collapse = "")

unweighted_tables <- function(st, subjects) {
  bnames <- vapply(st$between, `[[`, "", "name")
  wnames <- vapply(st$within, `[[`, "", "name")
  all_names <- c(bnames, wnames)
  nb <- length(bnames)
  nw <- length(wnames)
  rows <- list()
  for (d in seq_along(st$dvs)) {
    a <- analysed(st, subjects, d)
    n_groups <- prod(a$b_fin)
    n_cond <- ncol(a$y)
    n_g <- tabulate(a$group, n_groups)
    stopifnot(all(n_g >= 2))
    n_h <- n_groups / sum(1 / n_g)
    group_mean <- t(vapply(seq_len(n_groups), function(g) colMeans(a$y[a$group == g, , drop = FALSE]),
                           numeric(n_cond)))
    if (n_cond == 1) group_mean <- matrix(group_mean, ncol = 1)
    cells <- as.vector(t(group_mean))  # group slow, condition fast: all factors last fastest
    dims <- c(a$b_fin, a$w_fin)
    dev <- a$y - group_mean[a$group, , drop = FALSE]

    # Error terms, keyed by the within-subjects subset (bits over wnames).
    err <- list()
    for (wmask in 0:(2^nw - 1)) {
      in_w <- if (nw == 0) logical(0) else bitwAnd(wmask, 2^(rev(seq_len(nw)) - 1)) > 0
      q <- projector(a$w_fin, in_w)
      ss <- sum((dev %*% t(q))^2)
      df <- sum(n_g - 1) * prod(a$w_fin[in_w] - 1)
      err[[as.character(wmask)]] <- c(df = df, ss = ss)
    }

    for (mask in 0:(2^(nb + nw) - 1)) {
      in_s <- bitwAnd(mask, 2^(rev(seq_along(all_names)) - 1)) > 0
      ss <- n_h * sum((projector(dims, in_s) %*% cells)^2)
      df <- prod(dims[in_s] - 1)
      wmask <- if (nw == 0) 0 else mask %% 2^nw
      e <- err[[as.character(wmask)]]
      ms <- ss / df
      mse <- e[["ss"]] / e[["df"]]
      F <- ms / mse
      rows[[length(rows) + 1]] <- data.frame(
        study = st$name, dv = d, source = if (any(in_s)) letters_of(all_names[in_s]) else "Mean",
        df = df, ss = ss, ms = ms, dfe = e[["df"]], sse = e[["ss"]], mse = mse, F = F,
        p = pf(F, df, e[["df"]], lower.tail = FALSE), n_harmonic = n_h,
        term = paste(all_names[in_s], collapse = ":"),
        wterm = paste(all_names[in_s & seq_along(all_names) > nb], collapse = ":"))
    }
    guard_with_aov(st, a, rows[(length(rows) - 2^(nb + nw) + 1):length(rows)], bnames, wnames,
                   n_h, n_g)
  }
  do.call(rbind, rows)
}

close_to <- function(x, y) abs(x - y) <= 1e-8 * max(1, abs(y))

# The same numbers by base R's aov(): strata of all subjects for the error
# terms, the table of cell means for the sources, and the ordinary analysis
# of all subjects when the final groups are equal.
guard_with_aov <- function(st, a, rows, bnames, wnames, n_h, n_g) {
  rows <- do.call(rbind, rows)
  long <- data.frame(subj = factor(rep(seq_len(nrow(a$y)), times = ncol(a$y))),
                     value = as.vector(a$y))
  cond <- rep(seq_len(ncol(a$y)), each = nrow(a$y))
  for (i in seq_along(bnames)) {
    long[[bnames[i]]] <- factor(vapply(a$group, function(g) levels_of_index(g, a$b_fin)[i], 0)
                                [as.integer(long$subj)])
  }
  for (i in seq_along(wnames)) {
    long[[wnames[i]]] <- factor(vapply(cond, function(c) levels_of_index(c, a$w_fin)[i], 0))
  }
  all_names <- c(bnames, wnames)
  rhs <- paste(all_names, collapse = "*")
  strata <- list()
  if (length(wnames) == 0) {
    strata <- list("Error: subj" = summary(aov(as.formula(paste("value ~", rhs)), data = long)))
  } else {
    strata <- summary(aov(as.formula(paste("value ~", rhs, "+ Error(subj/(",
                                           paste(wnames, collapse = "*"), "))")), data = long))
  }
  for (stratum in names(strata)) {
    tab <- strata[[stratum]][[1]]
    res <- tab[trimws(rownames(tab)) == "Residuals", ]
    if (nrow(res) == 0) next
    wpart <- sub("^Error: subj:?", "", stratum)
    hit <- rows[rows$wterm == wpart, ][1, ]
    stopifnot(res$Df == hit$dfe, close_to(res$`Sum Sq`, hit$sse))
  }
  cm <- aggregate(long$value, by = long[, all_names, drop = FALSE], FUN = mean)
  tab <- summary(aov(as.formula(paste("x ~", rhs)), data = cm))[[1]]
  terms <- trimws(rownames(tab))
  for (r in seq_len(nrow(rows))) {
    if (rows$term[r] == "") {
      stopifnot(close_to(rows$ss[r], n_h * nrow(cm) * mean(cm$x)^2))
      next
    }
    hit <- tab[terms == rows$term[r], ]
    stopifnot(nrow(hit) == 1, hit$Df == rows$df[r], close_to(rows$ss[r], n_h * hit$`Sum Sq`))
    if (length(unique(n_g)) == 1) {
      found <- FALSE
      for (s in names(strata)) {
        t2 <- strata[[s]][[1]]
        h2 <- trimws(rownames(t2)) == rows$term[r]
        if (any(h2)) {
          stopifnot(close_to(t2$`Sum Sq`[h2], rows$ss[r]))
          found <- TRUE
        }
      }
      stopifnot(found)
    }
  }
}

# ---------------------------------------------------------------------------
# Values that print safely
# ---------------------------------------------------------------------------

magnitude_decimals <- function(x) {
  if (x > 1000) 1 else if (x > 100) 2 else if (x > 10) 3 else if (x > 1) 4 else 5
}
near_rounding_boundary <- function(x, decimals) {
  u <- x * 10^decimals
  abs(u - floor(u) - 0.5) < 1e-6
}
prints_safely <- function(rows) {
  for (r in seq_len(nrow(rows))) {
    for (x in c(rows$ms[r], rows$mse[r], rows$F[r])) {
      if (near_rounding_boundary(x, magnitude_decimals(x))) return(FALSE)
    }
    if (near_rounding_boundary(rows$p[r], 3)) return(FALSE)
    if (any(abs(rows$p[r] - c(0.01, 0.05, 0.10, 0.90, 0.95, 0.99)) < 1e-6)) return(FALSE)
    # Numbers wider than their columns would run into their neighbours.
    if (rows$ms[r] >= 1e9 || rows$mse[r] >= 1e9 || rows$F[r] >= 1e7) return(FALSE)
  }
  TRUE
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

unlink(list.files(".", pattern = "^u[0-9]+\\.(RPT|LGF)$"))
all_rows <- list()
coverage <- c(studies = 0, equal = 0, group_translation = 0, within_translation = 0,
              transformed = 0, two_dvs = 0, crlf = 0, no_within = 0, two_between = 0)
max_groups <- 0
for (i in seq_len(N_STUDIES)) {
  st <- draw_design(i)
  for (try in 1:50) {
    subjects <- draw_data(st)
    rows <- unweighted_tables(st, subjects)
    if (prints_safely(rows)) break
    stopifnot(try < 50)
  }
  write_study(st, subjects)
  all_rows[[i]] <- rows
  coverage <- coverage + c(1, st$equal, any(vapply(st$between, function(f) !is.null(f$codes), TRUE)),
                           any(vapply(st$within, function(f) !is.null(f$codes), TRUE)),
                           any(st$transform > 0), length(st$dvs) == 2, st$crlf,
                           length(st$within) == 0, length(st$between) == 2)
  max_groups <- max(max_groups, prod(vapply(st$between, final_levels, 0)))
}
ref <- do.call(rbind, all_rows)
out <- data.frame(study = ref$study, dv = ref$dv, source = ref$source, df = ref$df,
                  ms = fmt15(ref$ms), dfe = ref$dfe, mse = fmt15(ref$mse), F = fmt15(ref$F),
                  p = fmt15(ref$p), n_harmonic = fmt15(ref$n_harmonic))
write.csv(out, "reference.csv", row.names = FALSE, quote = FALSE)
cat("wrote", N_STUDIES, "studies,", nrow(out), "rows; at most", max_groups, "final groups\n")
print(coverage)
