# Reference values of the follow-up tests of "+C" and "--compare" from
# emmeans on afex models: pairwise comparisons (estimate, SE, df, t, p, the
# p values adjusted by Holm, Bonferroni, Sidak and Tukey, the 95 % interval)
# and simple effects (joint_tests' F, df and p), with the multivariate
# model's error for every study and the univariate model's (the ANOVA's
# error terms) for equal groups, of:
#
# - Maxwell and Delaney's 12.1 (afex's md_12.1), ../csv/published/md_12.1.csv;
# - O'Brien and Kaiser's data (afex's obk.long, unequal groups), both as
#   ../csv/published/obk_long.csv (levels named) and as
#   ../published/obrien_kaiser.RPT (levels numbered: Treatment control, A,
#   B; Gender F, M; Phase pre, post, fup);
# - random studies of equal groups from ../random (r001, r008, r012, r015,
#   r024),
#   read from their analysed data in ../csv/random/rNNN.csv;
# - random studies of unequal groups from ../multivariate (u03, u04).
#
# Writes comparisons.csv, simple.csv and compare.csv. Run from this folder:
#   Rscript make_comparisons.R
#
# Per study and DV: m <- aov_ez(...) (afex, include_aov = TRUE), then for
# each item "A" or "A|B[,C]" emmeans(m, "A", by = c("B", ...), model =
# "multivariate" or "univariate"), summary(pairs(..., adjust = ...)) for
# each adjustment and confint(pairs(..., adjust = "none")) for the
# interval; joint_tests(m, by = ..., model = ...) for the simple effects.
# d_z is computed here (emmeans has none): for a difference of
# within-subjects levels, the estimate over the SD of the subjects'
# contrast scores pooled within groups (divisor N - groups).

source("../reference_frames.R")
ADJUST <- c("holm", "bonferroni", "sidak", "tukey", "none")

# A long data frame with `between` and `within` factors in the program's
# level order, a subject column `subject` and the DVs.
study_frame <- function(d, between, within, dvs) {
  d$subject <- factor(d$subject)
  d
}

STUDIES <- list()
add_study <- function(name, data, between, within, dvs, equal, items) {
  STUDIES[[length(STUDIES) + 1]] <<- list(name = name, data = data, between = between,
                                          within = within, dvs = dvs, equal = equal,
                                          items = items)
}

# Every factor alone, each ordered pair A|B, and the extra items.
default_sets <- function(factors, extra = character(0)) {
  items <- factors
  for (a in factors) for (b in factors) if (a != b) items <- c(items, paste0(a, "|", b))
  c(items, extra)
}

md <- md_frame()
add_study("md_12.1", md, character(0), c("noise", "angle"), "rt", TRUE,
          default_sets(c("noise", "angle")))

obk <- obk_frame()
add_study("obk_long", obk, c("treatment", "gender"), c("phase", "hour"), "value", FALSE,
          default_sets(c("treatment", "gender", "phase", "hour"),
                        c("phase|treatment,gender", "treatment|phase,hour", "hour|gender,phase")))

ok <- ok_frame(obk)
add_study("obrien_kaiser", ok, c("Treatment", "Gender"), c("Phase", "Hour"), "Score", FALSE,
          c(default_sets(c("Treatment", "Gender", "Phase", "Hour")), "Phase|Treatment,Gender"))

args <- read.csv("../csv/random/args.csv", stringsAsFactors = FALSE)
for (r in c("r001", "r008", "r012", "r015", "r024")) {
  a <- args[args$study == r, ]
  between <- split_list(a$between)
  within <- split_list(a$within)
  d <- read_numbered(file.path("../csv/random", paste0(r, ".csv")), between, within)
  factors <- c(between, within)
  extra <- if (length(factors) >= 3) paste0(factors[length(factors)], "|",
                                            paste(factors[1:2], collapse = ",")) else character(0)
  add_study(r, d, between, within, split_list(a$dv), TRUE, default_sets(factors, extra))
}

uargs <- read.csv("../multivariate/args.csv", stringsAsFactors = FALSE)
for (u in c("u03", "u04")) {
  a <- uargs[uargs$study == u, ]
  between <- split_list(a$between)
  within <- split_list(a$within)
  d <- read_numbered(file.path("../multivariate", paste0(u, ".csv")), between, within)
  add_study(u, d, between, within, split_list(a$dv), FALSE,
            default_sets(c(between, within)))
}

# The SD of the subjects' contrast scores of a within-subjects factor's
# comparison, pooled within groups (NA for a between-subjects factor). In a
# study of one group and the multivariate model, a comparison is a paired t
# test of those scores: checked against t.test.
d_z_of <- function(st, dv, factor, by, at, a, b) {
  if (!(factor %in% st$within)) return(NA_real_)
  w <- st$within
  # A subject's rows of one cell (trials) are averaged, as aov_ez does.
  d <- aggregate(st$data[[dv]], by = st$data[c("subject", st$between, w)], FUN = mean)
  names(d)[ncol(d)] <- dv
  cells <- unique(d[, w, drop = FALSE])
  # The weight of each within-subjects cell: +-1/K over the factor's two
  # levels at the conditioning levels, averaged over the rest.
  weight <- function(row) {
    for (f in intersect(by, w)) if (as.character(row[[f]]) != at[[f]]) return(0)
    lv <- as.character(row[[factor]])
    if (lv == a) 1 else if (lv == b) -1 else 0
  }
  cells$weight <- sapply(seq_len(nrow(cells)), function(i) weight(cells[i, , drop = FALSE]))
  cells$weight <- cells$weight / sum(cells$weight > 0)
  key <- function(x) do.call(paste, c(lapply(w, function(f) as.character(x[[f]])), sep = "\r"))
  d$weight <- cells$weight[match(key(d), key(cells))]
  score <- tapply(d[[dv]] * d$weight, d$subject, sum)
  if (length(st$between) > 0) {
    first <- d[!duplicated(d$subject), ]
    group <- interaction(first[, st$between, drop = FALSE], drop = TRUE)
    names(group) <- as.character(first$subject)
    group <- group[names(score)]
  } else {
    group <- factor(rep(1, length(score)))
  }
  resid <- score - ave(score, group)
  sd <- sqrt(sum(resid^2) / (length(score) - nlevels(group)))
  attr(sd, "paired_t") <- if (nlevels(group) == 1) unname(t.test(score)$statistic) else NA
  sd
}

# A level as pairs() names it: emmeans puts the factor's name before
# numbered levels ("Gender1").
level_name <- function(d, factor, x) {
  x <- level_text(x)
  named <- !(x %in% levels(d[[factor]])) & startsWith(x, factor)
  x[named] <- substring(x[named], nchar(factor) + 1)
  level_text(x)
}

paired_checked <- 0
comparison_rows <- character(0)
simple_rows <- character(0)
compare_rows <- character(0)
for (st in STUDIES) {
  compare_rows <- c(compare_rows, paste(st$name, paste(st$items, collapse = ";"), sep = ","))
  for (dv in st$dvs) {
    d <- st$data
    m <- suppressWarnings(suppressMessages(
      aov_ez("subject", dv, d, between = if (length(st$between)) st$between else NULL,
             within = st$within, type = 3)))
    models <- if (st$equal) c("multivariate", "univariate") else "multivariate"
    for (model in models) {
      error <- if (model == "multivariate") "multivariate" else "pooled"
      for (item in st$items) {
        parts <- strsplit(item, "|", fixed = TRUE)[[1]]
        factor <- parts[1]
        by <- if (length(parts) > 1) strsplit(parts[2], ",")[[1]] else NULL
        emm <- suppressMessages(emmeans(m, factor, by = by, model = model))
        base <- as.data.frame(summary(pairs(emm, adjust = "none"), infer = c(TRUE, TRUE)))
        adjusted <- lapply(ADJUST, function(adj)
          as.data.frame(summary(pairs(emm, adjust = adj), infer = c(FALSE, TRUE)))$p.value)
        names(adjusted) <- ADJUST
        for (i in seq_len(nrow(base))) {
          levels_ab <- strsplit(as.character(base$contrast[i]), " - ", fixed = TRUE)[[1]]
          levels_ab <- level_name(d, factor, sub("^\\((.*)\\)$", "\\1", levels_ab))
          at <- if (is.null(by)) list() else
            setNames(lapply(by, function(f) level_text(base[[f]][i])), by)
          at_text <- paste(vapply(by, function(f) paste0(f, "=", at[[f]]), ""), collapse = ";")
          sd <- d_z_of(st, dv, factor, by, at, levels_ab[1], levels_ab[2])
          paired_t <- attr(sd, "paired_t")
          if (model == "multivariate" && !is.null(paired_t) && !is.na(paired_t)) {
            stopifnot(abs(paired_t - base$t.ratio[i]) <= 1e-9 * abs(paired_t))
            paired_checked <- paired_checked + 1
          }
          comparison_rows <- c(comparison_rows, paste(
            st$name, dv, error, factor, at_text, levels_ab[1], levels_ab[2],
            fmt17(base$estimate[i]), fmt17(base$SE[i]), fmt17(base$df[i]),
            fmt17(base$t.ratio[i]), fmt17(base$p.value[i]),
            fmt17(adjusted$holm[i]), fmt17(adjusted$bonferroni[i]),
            fmt17(adjusted$sidak[i]), fmt17(adjusted$tukey[i]),
            fmt17(base$lower.CL[i]), fmt17(base$upper.CL[i]),
            fmt17(base$estimate[i] / sd), sep = ","))
        }
        if (!is.null(by)) {
          # joint_tests prints F to 3 decimals: the Wald F of the factor's
          # consecutive contrasts is formed here from emmeans' estimates and
          # covariance, and checked against joint_tests' F and p.
          ctr <- contrast(emm, "consec")
          s <- as.data.frame(summary(ctr, infer = c(FALSE, FALSE)))
          V <- vcov(ctr)
          group <- do.call(paste, c(lapply(by, function(f) level_text(s[[f]])), sep = "\r"))
          jt <- try(as.data.frame(suppressMessages(joint_tests(m, by = by, model = model))),
                    silent = TRUE)
          for (g in unique(group)) {
            idx <- which(group == g)
            est <- s$estimate[idx]
            r <- length(idx)
            F <- sum(est * solve(V[idx, idx, drop = FALSE], est)) / r
            df2 <- min(s$df[idx])
            stopifnot(max(s$df[idx]) - df2 <= 1e-9 * df2)
            p <- pf(F, r, df2, lower.tail = FALSE)
            at_text <- paste(paste0(by, "=", strsplit(g, "\r")[[1]]), collapse = ";")
            if (!inherits(jt, "try-error")) {
              jg <- do.call(paste, c(lapply(by, function(f) level_text(jt[[f]])), sep = "\r"))
              j <- jt[jt[["model term"]] == factor & jg == g, ]
              stopifnot(nrow(j) == 1, j$df1 == r, abs(j$F.ratio - F) <= 5e-4 * max(1, F),
                        abs(j$p.value - p) <= 1e-9 * max(p, 1e-300) + 1e-15)
            }
            simple_rows <- c(simple_rows, paste(
              st$name, dv, error, factor, at_text, fmt17(r), fmt17(df2), fmt17(F), fmt17(p),
              sep = ","))
          }
        }
      }
    }
  }
}

cat("comparisons checked against paired t tests:", paired_checked, "\n")
write_csv_lines <- function(header, rows, path) {
  con <- file(path, open = "wb")
  on.exit(close(con))
  writeLines(c(header, rows), con, sep = "\n")
}
write_csv_lines("study,dv,error,factor,at,level_a,level_b,estimate,se,df,t,p,p_holm,p_bonferroni,p_sidak,p_tukey,ci_low,ci_high,d_z",
                comparison_rows, "comparisons.csv")
write_csv_lines("study,dv,error,factor,at,df,df_error,F,p", simple_rows, "simple.csv")
write_csv_lines("study,items", paste0(sub(",", ",\"", compare_rows), "\""), "compare.csv")
