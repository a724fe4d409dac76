# Two published data sets as afex holds them, written as long CSV files with
# their analysis from R:
#
#   published/md_12.1.csv    Maxwell and Delaney's (2004) table 12.1: 10
#                            subjects, within noise (absent, present) x
#                            angle (0, 4, 8), reaction time rt
#   published/obk_long.csv   O'Brien and Kaiser's (1985) study: 16 subjects,
#                            between treatment (control, A, B) x gender
#                            (F, M), within phase (pre, post, fup) x hour
#                            (1..5), value; groups of 2 to 4 (unequal)
#   published/args.csv       the column names to pass for each
#   published/reference.csv  the type 3 ANOVA tables
#   published/means.csv      the unweighted marginal means of every subset
#                            of the factors
#   published/levels.csv     the order of every factor's levels as the
#                            files give it: first appearance, or numeric
#                            when every level is a number
#
# The CSV files hold the data frames as R has them: every column, rows in
# R's order, factor levels as their labels.
#
# reference.csv: df, dfe, F and p from afex::aov_car (type 3, sum-to-zero
# contrasts, correction "none"), gg_eps and gg_p from its "GG" table (its
# df over the plain df), hf_p from its "HF" table, ss and sse from car's
# univariate tests on the same fit (summary(aov$Anova, multivariate =
# FALSE)), hf_eps from car's pval.adjustments, which do not cap it at 1 as
# afex's table does. Checks: F = (ss / df) / (sse / dfe) and afex's MSE =
# sse / dfe (1e-12 relative); afex's GG epsilon and p equal car's and its
# HF epsilon is min(1, car's); epsilon present exactly where the source's
# within-subjects part has more than 1 df; obk_long's table against
# ../published/reference.csv (the same data from carData, analysed by car).
#
# means.csv: emmeans on the afex fit (its multivariate model, equal
# weights), each mean checked against the plain mean of the cell means it
# covers (1e-12 relative).
#
# Run from this folder:  Rscript make_published.R

suppressPackageStartupMessages({
  library(afex)
  library(emmeans)
})
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # write_lines, fmt17, source_label

OUT <- "published"
TOL <- 1e-12

STUDIES <- list(
  list(name = "md_12.1", data = "md_12.1", subject = "id", dv = "rt",
       between = character(0), within = c("noise", "angle")),
  list(name = "obk_long", data = "obk.long", subject = "id", dv = "value",
       between = c("treatment", "gender"), within = c("phase", "hour")))

# ---------------------------------------------------------------------------
# Helpers
# ---------------------------------------------------------------------------

# The shortest of 15 or 17 significant digits that gives the double back.
fmt_value <- function(x) {
  s <- sprintf("%.15g", x)
  long <- as.numeric(s) != x
  s[long] <- sprintf("%.17g", x[long])
  s
}

rel_diff <- function(a, b) ifelse(a == b, 0, abs(a - b) / pmax(1, abs(a), abs(b)))
check_close <- function(what, a, b) {
  if (length(a) != length(b) || any(is.na(a) != is.na(b))) stop(what, ": values missing")
  e <- max(c(0, rel_diff(a, b)), na.rm = TRUE)
  if (e > TOL) stop(what, ": difference ", format(e, digits = 3))
  e
}

# The levels of a column in the order the CSV file gives them: numeric
# order when every level is a number, else order of first appearance.
file_levels <- function(x) {
  x <- as.character(x)
  first <- unique(x)
  num <- suppressWarnings(as.numeric(first))
  if (!anyNA(num)) return(list(order = "numeric", levels = first[order(num)]))
  list(order = "first appearance", levels = first)
}

column_text <- function(x) if (is.numeric(x)) fmt_value(x) else as.character(x)

write_csv_file <- function(d, path) {
  cols <- lapply(d, column_text)
  write_lines(c(paste(names(d), collapse = ","), do.call(paste, c(cols, sep = ","))), path, "\n")
}

# ---------------------------------------------------------------------------
# Analysis
# ---------------------------------------------------------------------------

fit_afex <- function(s, d, correction) {
  rhs <- if (length(s$between) > 0) paste(s$between, collapse = " * ") else "1"
  f <- as.formula(paste0(s$dv, " ~ ", rhs, " + Error(", s$subject, "/(",
                         paste(s$within, collapse = " * "), "))"))
  suppressMessages(suppressWarnings(
    aov_car(f, data = d, type = 3,
            anova_table = list(correction = correction, es = "none", intercept = TRUE))))
}

reference_rows <- function(s, d) {
  fits <- lapply(c(none = "none", GG = "GG", HF = "HF"), function(cr) fit_afex(s, d, cr))
  t0 <- fits$none$anova_table
  tg <- fits$GG$anova_table
  th <- fits$HF$anova_table
  terms <- rownames(t0)
  car <- suppressWarnings(summary(fits$none$Anova, multivariate = FALSE))
  u <- unclass(car$univariate.tests)[terms, , drop = FALSE]
  adj <- car$pval.adjustments
  tab <- data.frame(source = vapply(terms, source_label, ""), df = t0[["num Df"]],
                    ss = u[, "Sum Sq"], dfe = t0[["den Df"]], sse = u[, "Error SS"],
                    F = t0[["F"]], p = t0[["Pr(>F)"]], gg_eps = NA_real_, gg_p = NA_real_,
                    hf_eps = NA_real_, hf_p = NA_real_)
  stopifnot(all(u[, "num Df"] == tab$df), all(u[, "den Df"] == tab$dfe))
  lev <- vapply(s$within, function(f) nlevels(factor(d[[f]])), 0)
  wdf <- vapply(terms, function(t) {
    w <- intersect(strsplit(t, ":", fixed = TRUE)[[1]], s$within)
    if (length(w) == 0) 1 else prod(lev[w] - 1)
  }, 0)
  corr <- wdf > 1
  if (!is.null(adj)) {
    adj <- adj[!is.na(adj[, "GG eps"]), , drop = FALSE]
    if (!setequal(rownames(adj), terms[corr])) stop(s$name, ": epsilon rows differ")
  } else if (any(corr)) stop(s$name, ": no epsilon")
  tab$gg_eps[corr] <- tg[["num Df"]][corr] / tab$df[corr]
  tab$gg_p[corr] <- tg[["Pr(>F)"]][corr]
  tab$hf_eps[corr] <- adj[terms[corr], "HF eps"]
  tab$hf_p[corr] <- th[["Pr(>F)"]][corr]
  worst <- max(
    check_close("F", tab$F, (tab$ss / tab$df) / (tab$sse / tab$dfe)),
    check_close("MSE", t0[["MSE"]], tab$sse / tab$dfe),
    check_close("F vs car", tab$F, u[, "F value"]),
    check_close("p vs car", tab$p, u[, "Pr(>F)"]),
    check_close("GG eps vs car", tab$gg_eps[corr], adj[terms[corr], "GG eps"]),
    check_close("GG p vs car", tab$gg_p[corr], adj[terms[corr], "Pr(>F[GG])"]),
    check_close("HF eps vs car", th[["num Df"]][corr] / tab$df[corr], pmin(1, tab$hf_eps[corr])),
    check_close("HF p vs car", tab$hf_p[corr], adj[terms[corr], "Pr(>F[HF])"]))
  rownames(tab) <- NULL
  list(tab = tab, fit = fits$none, worst = worst)
}

# Unweighted marginal means for the factors of every source, cells named
# "factor=level" with the level text, factors sorted, cells in the files'
# level order with the first named factor slowest.
marginal_means <- function(s, d, tab, fit, order_of) {
  fs_all <- c(s$between, s$within)
  cells <- aggregate(d[s$dv], d[fs_all], mean)  # one mean per design cell
  out <- NULL
  worst <- 0
  for (src in tab$source) {
    fs <- if (src == "Mean") character(0) else strsplit(src, ":", fixed = TRUE)[[1]]
    em <- as.data.frame(summary(suppressMessages(emmeans(fit, if (length(fs) == 0) ~1 else fs))))
    if (length(fs) == 0) {
      out <- rbind(out, data.frame(factors = "", cell = "", mean = em$emmean))
      worst <- max(worst, check_close("grand mean", em$emmean, mean(cells[[s$dv]])))
      next
    }
    # afex hands emmeans within-subjects levels through make.names ("0"
    # becomes "X0"): back to the text of the file.
    for (f in fs) {
      lv <- levels(d[[f]])
      hit <- match(as.character(em[[f]]), lv)
      if (anyNA(hit)) hit <- match(as.character(em[[f]]), make.names(lv))
      if (anyNA(hit)) stop(s$name, ": emmeans levels of ", f)
      em[[f]] <- lv[hit]
    }
    grid <- expand.grid(rev(lapply(fs, function(f) order_of[[f]])), stringsAsFactors = FALSE)
    names(grid) <- rev(fs)
    grid <- grid[fs]
    key <- function(x) do.call(paste, c(lapply(fs, function(f) as.character(x[[f]])), sep = "\r"))
    mine <- em$emmean[match(key(grid), key(em))]
    plain <- aggregate(cells[s$dv], cells[fs], mean)
    worst <- max(worst, check_close(paste("means of", src), mine, plain[[s$dv]][match(key(grid), key(plain))]))
    cell <- do.call(paste, c(lapply(fs, function(f) paste0(f, "=", grid[[f]])), sep = ";"))
    out <- rbind(out, data.frame(factors = src, cell = cell, mean = mine))
  }
  list(rows = out, worst = worst)
}

# ---------------------------------------------------------------------------
# Main
# ---------------------------------------------------------------------------

started <- Sys.time()
dir.create(OUT, showWarnings = FALSE)
args_rows <- "study,subject,dv,between,within"
ref_rows <- "study,dv,source,df,ss,dfe,sse,F,p,gg_eps,gg_p,hf_eps,hf_p"
mean_rows <- "study,dv,factors,cell,mean"
level_rows <- "study,factor,order,levels"
q <- function(x) paste0('"', paste(x, collapse = ","), '"')
for (s in STUDIES) {
  d <- get(s$data, envir = asNamespace("afex"))
  path <- file.path(OUT, paste0(s$name, ".csv"))
  write_csv_file(d, path)
  # Everything below from the file as written, so that it describes the file.
  back <- read.csv(path, colClasses = "character")
  stopifnot(identical(names(back), names(d)),
            all(vapply(names(d), function(f) identical(back[[f]], column_text(d[[f]])), TRUE)))
  d <- back
  d[[s$dv]] <- as.numeric(d[[s$dv]])
  order_of <- list()
  for (f in c(s$between, s$within)) {
    fl <- file_levels(d[[f]])
    order_of[[f]] <- fl$levels
    level_rows <- c(level_rows, paste(s$name, f, fl$order, paste(fl$levels, collapse = "|"), sep = ","))
    d[[f]] <- factor(d[[f]], levels = fl$levels)
  }
  d[[s$subject]] <- factor(d[[s$subject]], levels = unique(d[[s$subject]]))
  args_rows <- c(args_rows, paste(s$name, s$subject, q(s$dv), q(s$between), q(s$within), sep = ","))
  r <- reference_rows(s, d)
  t <- r$tab
  ref_rows <- c(ref_rows, paste(s$name, 1, t$source, t$df, fmt17(t$ss), t$dfe, fmt17(t$sse),
                                fmt17(t$F), fmt17(t$p), fmt17(t$gg_eps), fmt17(t$gg_p),
                                fmt17(t$hf_eps), fmt17(t$hf_p), sep = ","))
  worst_ok <- NA
  if (s$name == "obk_long") {
    worst_ok <- 0
    # The same study from carData, analysed by ../published/make_obrien_kaiser.R.
    ok <- read.csv("../published/reference.csv")
    ok$source <- ifelse(ok$source == "Mean", "Mean", vapply(tolower(ok$source), source_label, ""))
    hit <- match(t$source, ok$source)
    if (anyNA(hit) || any(ok$df[hit] != t$df) || any(ok$dfe[hit] != t$dfe)) stop("O'Brien and Kaiser: sources differ")
    for (col in c("ss", "sse", "F", "p", "gg_eps", "gg_p", "hf_eps", "hf_p")) {
      worst_ok <- max(worst_ok, check_close(paste("O'Brien and Kaiser", col), t[[col]], ok[[col]][hit]))
    }
  }
  m <- marginal_means(s, d, t, r$fit, order_of)
  mean_rows <- c(mean_rows, paste(s$name, 1, m$rows$factors, m$rows$cell, fmt17(m$rows$mean), sep = ","))
  cat(sprintf("%s: %d rows, %d subjects, %d sources, %d means; largest difference %.3g (table), %.3g (means)%s\n",
              s$name, nrow(d), nlevels(d[[s$subject]]), nrow(t), nrow(m$rows), r$worst, m$worst,
              if (is.na(worst_ok)) "" else sprintf(", %.3g (against ../published)", worst_ok)))
}
write_lines(args_rows, file.path(OUT, "args.csv"), "\n")
write_lines(ref_rows, file.path(OUT, "reference.csv"), "\n")
write_lines(mean_rows, file.path(OUT, "means.csv"), "\n")
write_lines(level_rows, file.path(OUT, "levels.csv"), "\n")
cat(level_rows[-1], sep = "\n")
cat(sprintf("%.0f s; R %s.%s, afex %s, car %s, emmeans %s\n",
            as.numeric(Sys.time() - started, units = "secs"), R.version$major, R.version$minor,
            packageVersion("afex"), packageVersion("car"), packageVersion("emmeans")))
