# Writes the 64 committed random studies of ../random (rNNN.RPT/.LGF) as
# long CSV files, random/rNNN.csv, holding the ANALYSED data: one row per
# subject and analysed within-subjects cell (or 2 to 3 rows whose mean is
# it), after the transformations, DV translation, within-subjects
# translation and group translation of the log file. Reading the CSV file
# must therefore give the same analysis as the .RPT study. Also writes
# random/args.csv, the column names to pass for each study.
#
# Run from this folder:  Rscript make_random_csv.R
#
# The study files are read back here (this script draws no study); the
# translations and transformations are applied by make_random.R's own
# functions, taken from that script without running it. The layouts vary
# across studies (shuffled rows, several rows per cell, semicolons, CRLF,
# quoted header), the values do not. Every CSV file is read back with
# read.csv and checked: its cell means against ../random/cellmeans.csv
# (1e-12 relative) and its analysis, by make_random.R's analyse_dv, against
# ../random/reference.csv (1e-9 relative). The script stops on a failure.

suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # write_lines, cell_means and what analyse_dv needs

# The function definitions of make_random.R (and the two constants they
# use), evaluated without its main part, which would redraw the studies.
load_generator <- function(path, constants) {
  for (e in parse(path, keep.source = FALSE)) {
    if (!is.call(e) || !identical(e[[1]], as.name("<-")) || !is.name(e[[2]])) next
    rhs <- e[[3]]
    is_function <- is.call(rhs) && identical(rhs[[1]], as.name("function"))
    if (is_function || as.character(e[[2]]) %in% constants) eval(e, globalenv())
  }
}
load_generator("../random/make_random.R", c("EPS_FLOOR", "TRANSFORM_NAMES"))

RANDOM <- "../random"
OUT <- "random"
set.seed(20240801)  # the layouts: shuffles, rows per cell, offsets

# Layout variations by study number. Studies not listed are written subject
# by subject, one row per cell, comma-separated, LF, header unquoted.
SHUFFLED <- c(3, 11, 20, 29, 38, 47, 56)
TRIALS <- c(2, 7, 11, 17, 24, 31, 40, 45, 52, 61)
TRIALS_BY_BLOCK <- c(17, 40, 61)  # trial rows cycle through the cells instead of adjacent
SEMICOLON <- c(5, 14, 24, 33, 42, 56)
CRLF <- c(4, 13, 22, 29, 35, 44, 52, 63)
QUOTED <- c(6, 15, 24, 33, 45, 50, 58)

# ---------------------------------------------------------------------------
# Reading a study
# ---------------------------------------------------------------------------

read_text <- function(path) sub("\r$", "", readLines(path, warn = FALSE))

# The study object make_random.R's functions expect, from the log file:
# factors with the analysed names, raw level counts and codes; DV lines
# with their names and transformation words; the by-group count.
read_lgf <- function(path) {
  x <- read_text(path)
  x <- x[!startsWith(x, "*")]
  i <- match("Data File:", x) + 1
  factors <- function(i) {
    k <- as.integer(strsplit(x[i], " ")[[1]][1])
    fs <- lapply(x[i + seq_len(k)], function(l) {
      w <- strsplit(l, " +")[[1]]
      f <- list(name = w[1], raw = as.integer(w[2]))
      if (length(w) > 2) f$codes <- as.integer(w[-(1:2)])
      f
    })
    list(factors = fs, next_line = i + k + 1)
  }
  b <- factors(i)
  by <- x[b$next_line]
  w <- factors(b$next_line + 1)
  st <- list(between = b$factors, within = w$factors,
             by_group = if (grepl(":", by)) as.integer(sub(".*:", "", by)) else 0L)
  i <- w$next_line
  dvs <- strsplit(x[i], " +")[[1]]
  st$dv_codes <- if (length(dvs) > 1) as.integer(dvs[-1]) else NULL
  anova <- match("ANOVA:", x)
  st$dv_lines <- lapply(x[(i + 1):(anova - 1)], function(l) {
    w <- strsplit(l, " +")[[1]]
    list(name = w[1], word = if (length(w) > 1) w[2] else "")
  })
  st$npos <- length(st$dv_lines)
  # The analysed design names the factors (translated ones carry other
  # names in the data section then).
  if (anova < length(x)) {
    ab <- factors(anova + 1)
    aw <- factors(ab$next_line)
    for (j in seq_along(st$between)) st$between[[j]]$name <- ab$factors[[j]]$name
    for (j in seq_along(st$within)) st$within[[j]]$name <- aw$factors[[j]]$name
  }
  st
}

# The raw values of the data file: subjects x (lines x values per line).
read_rpt <- function(path, st) {
  x <- read_text(path)
  x <- trimws(x[!startsWith(x, "*") & nzchar(trimws(x))])
  header <- as.integer(strsplit(x[1], " +")[[1]])
  tokens <- strsplit(x[-1], " +")
  numeric_line <- vapply(tokens, function(t) !anyNA(suppressWarnings(as.numeric(t))), TRUE)
  values <- as.numeric(unlist(tokens[numeric_line]))  # label lines (S12, P003, s_5) dropped
  per_subject <- header[2] * header[3]
  stopifnot(header[3] == st$npos, length(values) %% per_subject == 0)
  matrix(values, ncol = per_subject, byrow = TRUE)
}

# The analysed long data of a study (make_random.R's analysed_long) and
# its DV names.
analysed_study <- function(name) {
  st <- read_lgf(file.path(RANDOM, paste0(name, ".LGF")))
  raw <- read_rpt(file.path(RANDOM, paste0(name, ".RPT")), st)
  grid <- raw_grid(st)
  groups <- group_grid(st)
  G <- max(1, nrow(groups))
  k <- seq_len(nrow(raw))
  grp <- if (st$by_group > 0) (k - 1) %/% st$by_group + 1 else (k - 1) %% G + 1
  long <- analysed_long(st, raw, grp, grid, groups)
  codes <- if (is.null(st$dv_codes)) seq_len(st$npos) else st$dv_codes
  dv_names <- vapply(seq_len(max(codes)), function(c) st$dv_lines[[match(c, codes)]]$name, "")
  list(st = st, long = long, n_raw = nrow(raw), dv_names = dv_names,
       bnames = vapply(st$between, `[[`, "", "name"), wnames = vapply(st$within, `[[`, "", "name"))
}

# ---------------------------------------------------------------------------
# Writing a study
# ---------------------------------------------------------------------------

# The shortest of 15 or 17 significant digits that gives the double back.
fmt_value <- function(x) {
  s <- sprintf("%.15g", x)
  long <- as.numeric(s) != x
  s[long] <- sprintf("%.17g", x[long])
  if (any(as.numeric(s) != x)) stop("a value does not survive its text")
  s
}

# `r` values whose sum, in any order, divided by r is exactly v: v - d, v + d
# (and v between them for 3) with d a small multiple of a power of two;
# where v is a short decimal, only a d that keeps the others short. Falls
# back on copies of v (r copies where that is exact, else 2). The first six
# offsets are tried in random order, the others after them.
exact_mean <- function(x, v) {
  if (length(x) == 2) return((x[1] + x[2]) / 2 == v)
  all(c((x[1] + x[2]) + x[3], (x[1] + x[3]) + x[2], (x[2] + x[3]) + x[1]) / 3 == v)
}
OFFSETS <- c(0.5, 0.25, 0.75, 1.5, 0.125, 2, 0.375, 3, 0.0625, 1 / 1024)
trial_values <- function(v, r) {
  short <- as.numeric(sprintf("%.15g", v)) == v
  for (d in c(sample(OFFSETS[1:6]), OFFSETS[-(1:6)])) {
    x <- if (r == 2) c(v - d, v + d) else c(v - d, v, v + d)
    if (!exact_mean(x, v)) next
    if (short && any(as.numeric(sprintf("%.15g", x)) != x)) next
    return(sample(x))
  }
  if (exact_mean(rep(v, r), v)) rep(v, r) else rep(v, 2)
}
trial_kinds <- c(offsets = 0, copies = 0)  # cell values written either way, for the summary

# One row per subject and analysed within cell, the DVs side by side.
wide_rows <- function(a) {
  l <- a$long
  key <- c("subj", a$wnames)
  w <- l[l$dv == 1, c(key, a$bnames), drop = FALSE]
  for (dv in seq_along(a$dv_names)) {
    d <- l[l$dv == dv, ]
    w[[a$dv_names[dv]]] <- d$value[match(do.call(paste, w[key]), do.call(paste, d[key]))]
  }
  # Within cells with the last listed factor fastest, as in the data file.
  ord <- do.call(order, c(list(w$subj), lapply(a$wnames, function(f) as.integer(w[[f]]))))
  w[ord, , drop = FALSE]
}

write_study_csv <- function(name, i, a) {
  w <- wide_rows(a)
  dvs <- a$dv_names
  for (v in dvs) w[[v]][w[[v]] == 0] <- 0  # no "-0"
  rows_per_cell <- 1
  if (i %in% TRIALS) {
    r <- sample(2:3, nrow(w), replace = TRUE)
    parts <- lapply(seq_len(nrow(w)), function(j) {
      vals <- lapply(dvs, function(v) trial_values(w[[v]][j], r[j]))
      # A DV that fell back on 2 copies: every DV of the cell gets 2 rows.
      if (any(lengths(vals) != r[j])) vals <- lapply(dvs, function(v) trial_values(w[[v]][j], 2))
      for (k in seq_along(dvs)) {
        kind <- if (all(vals[[k]] == w[[dvs[k]]][j])) "copies" else "offsets"
        trial_kinds[kind] <<- trial_kinds[kind] + 1
      }
      n <- length(vals[[1]])
      out <- w[rep(j, n), , drop = FALSE]
      for (k in seq_along(dvs)) out[[dvs[k]]] <- vals[[k]]
      out$trial <- seq_len(n)
      out$cell <- j
      out
    })
    w <- do.call(rbind, parts)
    rows_per_cell <- range(table(w$cell))
    if (i %in% TRIALS_BY_BLOCK) w <- w[order(w$subj, w$trial, w$cell), ]
  }
  if (i %in% SHUFFLED) w <- w[sample.int(nrow(w)), ]
  width <- max(2, nchar(a$n_raw))
  cols <- c("subject", a$bnames, a$wnames, dvs)
  fields <- c(list(sprintf("s%0*d", width, w$subj)),
              lapply(c(a$bnames, a$wnames), function(f) as.character(w[[f]])),
              lapply(dvs, function(v) fmt_value(w[[v]])))
  sep <- if (i %in% SEMICOLON) ";" else ","
  header <- if (i %in% QUOTED) paste0('"', cols, '"') else cols
  lines <- c(paste(header, collapse = sep), do.call(paste, c(fields, sep = sep)))
  eol <- if (i %in% CRLF) "\r\n" else "\n"
  write_lines(lines, file.path(OUT, paste0(name, ".csv")), eol)
  list(rows = length(lines) - 1, sep = sep, rows_per_cell = rows_per_cell)
}

# ---------------------------------------------------------------------------
# Checking a study: read back, averaged per cell, against the references
# ---------------------------------------------------------------------------

rel_diff <- function(a, b) ifelse(a == b, 0, abs(a - b) / pmax(1, abs(a), abs(b)))

check_study <- function(name, a, sep, cm_ref, ref) {
  x <- read.csv(file.path(OUT, paste0(name, ".csv")), sep = sep, check.names = FALSE,
                colClasses = c(subject = "character"))
  stopifnot(identical(names(x), c("subject", a$bnames, a$wnames, a$dv_names)))
  x$subj <- as.integer(sub("^s", "", x$subject))
  fs <- c(a$bnames, a$wnames)
  worst <- c(means = 0, anova = 0)
  for (dv in seq_along(a$dv_names)) {
    x$value <- x[[a$dv_names[dv]]]
    # The rows of a cell summed in file order and divided by their count
    # give the analysed value exactly.
    d <- aggregate(x["value"], x[c("subj", a$wnames, a$bnames)], function(z) Reduce(`+`, z) / length(z))
    l <- a$long[a$long$dv == dv, ]
    key <- c("subj", a$wnames)
    hit <- match(do.call(paste, l[key]), do.call(paste, d[key]))
    if (anyNA(hit) || nrow(d) != nrow(l) || any(d$value[hit] != l$value)) stop(name, ": cell values differ")
    for (f in fs) d[[f]] <- factor(d[[f]])
    d <- d[order(d$subj), ]
    cm <- cell_means(d, fs)
    want <- cm_ref[cm_ref$study == name & cm_ref$dv == dv, ]
    if (!identical(cm$cell, want$cell)) stop(name, ": cells differ")
    worst["means"] <- max(worst["means"], rel_diff(cm$mean, want$mean))
    tab <- analyse_dv(d, a$bnames, a$wnames)
    want <- ref[ref$study == name & ref$dv == dv, ]
    if (!identical(tab$source, want$source) || any(tab$df != want$df) || any(tab$dfe != want$dfe) ||
        any(is.na(tab$gg_eps) != is.na(want$gg_eps)))
      stop(name, ": sources differ")
    worst["anova"] <- max(worst["anova"], rel_diff(tab$ss, want$ss), rel_diff(tab$sse, want$sse),
                          rel_diff(tab$F, want$F), rel_diff(tab$p, want$p),
                          rel_diff(tab$gg_eps, want$gg_eps), na.rm = TRUE)
  }
  if (worst["means"] > 1e-12) stop(name, ": cell means differ by ", worst["means"])
  if (worst["anova"] > 1e-9) stop(name, ": analysis differs by ", worst["anova"])
  worst
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

started <- Sys.time()
dir.create(OUT, showWarnings = FALSE)
invisible(file.remove(list.files(OUT, pattern = "\\.csv$", full.names = TRUE)))
studies <- sub("\\.LGF$", "", list.files(RANDOM, pattern = "^r[0-9]{3}\\.LGF$"))
args_rows <- "study,subject,dv,between,within"
q <- function(x) paste0('"', paste(x, collapse = ","), '"')
written <- list()
for (name in studies) {
  i <- as.integer(sub("^r", "", name))
  a <- analysed_study(name)
  wr <- write_study_csv(name, i, a)
  args_rows <- c(args_rows, paste(name, "subject", q(a$dv_names), q(a$bnames), q(a$wnames), sep = ","))
  written[[name]] <- list(a = a, wr = wr)
}
write_lines(args_rows, file.path(OUT, "args.csv"), "\n")

cm_ref <- read.csv(file.path(RANDOM, "cellmeans.csv"))
ref <- read.csv(file.path(RANDOM, "reference.csv"))
worst <- c(means = 0, anova = 0)
rows <- 0
for (name in studies) {
  w <- written[[name]]
  worst <- pmax(worst, check_study(name, w$a, w$wr$sep, cm_ref, ref))
  rows <- rows + w$wr$rows
}
stopifnot(setequal(studies, unique(ref$study)))
flag <- function(v) paste(studies[as.integer(sub("^r", "", studies)) %in% v], collapse = " ")
cat(length(studies), "studies,", rows, "data rows\n")
cat("shuffled:", flag(SHUFFLED), "\n")
cat("2-3 rows per cell:", flag(TRIALS), "(cycling through the cells:", flag(TRIALS_BY_BLOCK), ")\n")
cat(sprintf("  %d cell values as v - d, (v,) v + d, %d as copies\n", trial_kinds["offsets"], trial_kinds["copies"]))
cat("semicolon:", flag(SEMICOLON), "\n")
cat("CRLF:", flag(CRLF), "\n")
cat("quoted header:", flag(QUOTED), "\n")
cat(sprintf("largest relative difference: cell means %.3g, analysis %.3g\n", worst["means"], worst["anova"]))
cat(sprintf("%.0f s; R %s.%s, car %s\n", as.numeric(Sys.time() - started, units = "secs"),
            R.version$major, R.version$minor, as.character(packageVersion("car"))))
