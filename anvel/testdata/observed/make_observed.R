# O'Brien and Kaiser's study (afex's obk.long, as ../csv/published/
# obk_long.csv holds it) with observed factors declared, and the df that the
# Greenhouse-Geisser and Huynh-Feldt corrections give, from afex:
#
#   obk_equal.csv            12 of its subjects, the first two (by id) of
#                            every treatment x gender group: equal groups;
#                            analysed with phase alone as the within-subjects
#                            factor, each subject's five hours averaged
#                            (with two within factors, 6 error df would
#                            leave car no epsilon for hour x phase)
#   obk_equal.RPT/.LGF       the same 12 as a data file (each value the mean
#                            of the five hours, 17 significant digits) and
#                            log file
#   obk_unequal.RPT/.LGF     all 16 subjects (groups of 2 to 4) as a data
#                            file with its "* Group sizes:" block, for
#                            -UNEQUAL; the CSV route reads
#                            ../csv/published/obk_long.csv itself
#   reference.csv            per study, set of observed factors and source
#
# Design: between treatment (control, A, B) x gender (F, M), within phase
# (pre, post, fup) x hour (1..5) (obk_equal: phase), DV value. The data
# files hold the subjects group by group ("By-Group: 2" for the equal
# groups), the groups with gender varying fastest and each subject's
# values with hour varying fastest, as the log files list the factors.
#
# reference.csv columns: study, observed (the factors named, joined by
# ";", empty for none), source (factor names sorted and joined by ":"),
# df and dfe (afex, correction "none"), df_gg and df_error_gg (afex's "GG"
# table: the df times the Greenhouse-Geisser epsilon), df_hf and
# df_error_hf (its "HF" table: times min(1, Huynh-Feldt epsilon)), ges
# (afex's generalized eta squared with observed = the factors named, as
# Olejnik and Algina (2003) define it). NA where no correction applies
# (no within-subjects factor in the source). Numbers with 17 significant
# digits.
#
# apa.tsv: per study and source, the line a paper would print, as the
# "+R" file OUT.apa.txt must show it after "value, SOURCE: ": F with the
# df of afex's "GG" table where the source has a within-subjects factor
# (with two decimals, and "(Greenhouse-Geisser corrected)" at the end),
# else with its whole df; afex's F and p of that table; partial eta
# squared (afex's es = "pes") and its 90 % interval from the noncentral F
# with the uncorrected df (ncp_bound of ../reference_helpers.R; each bound
# lambda / (lambda + dfe)). F with two decimals, p with three and no
# leading zero ("< .001" below that), the effect size and its bounds with
# two and no leading zero, each rounded half away from zero once cut to 12
# significant digits (so that 6.125 is 6.13 whatever its last bits).
# Columns: study, source (as in reference.csv), statistic; tab-separated.
# Every number is checked to lie clear of a rounding boundary (its text the
# same at 1e-9 relative either side) unless it is a tie.
#
# Checks: the df of the "GG" and "HF" tables are the plain df times car's
# epsilons (1e-12 relative); with no factor observed, ges is SS / (SS +
# the sum of every error term's SS) from car's univariate table (1e-12).
#
# Run from this folder:  Rscript make_observed.R

suppressPackageStartupMessages(library(afex))
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../reference_helpers.R")  # write_lines, fmt17, source_label

TOL <- 1e-12
BETWEEN <- c("treatment", "gender")
WITHIN <- c("phase", "hour")
LEVELS <- list(treatment = c("control", "A", "B"), gender = c("F", "M"),
               phase = c("pre", "post", "fup"), hour = as.character(1:5))
OBSERVED <- list(character(0), "gender", c("gender", "treatment"), "phase")

check <- function(ok, what) if (!isTRUE(all(ok))) stop("check failed: ", what)

all_rows <- read.csv("../csv/published/obk_long.csv", colClasses = "character")
all_rows$value <- as.numeric(all_rows$value)
all_rows$id <- as.integer(all_rows$id)

# The subjects of every group in id order; the first two of each for the
# study of equal groups.
groups <- expand.grid(gender = LEVELS$gender, treatment = LEVELS$treatment,
                      stringsAsFactors = FALSE)[, c("treatment", "gender")]
members <- lapply(seq_len(nrow(groups)), function(g) {
  sort(unique(all_rows$id[all_rows$treatment == groups$treatment[g] &
                          all_rows$gender == groups$gender[g]]))
})
equal_ids <- unlist(lapply(members, function(m) m[1:2]))
equal_rows <- all_rows[all_rows$id %in% equal_ids, ]
write_lines(c(paste(names(equal_rows), collapse = ","),
              do.call(paste, c(lapply(equal_rows, as.character), sep = ","))),
            "obk_equal.csv", "\n")

# A data file: each subject's values in the log file's cell order (with
# phase alone, each the mean of its five hours).
write_study <- function(name, ids_by_group, within, sizes_block) {
  # Subjects stored group by group: "By-Group:" gives the equal groups'
  # size; 0 with the "* Group sizes:" block of -UNEQUAL.
  by_group <- if (sizes_block) 0 else length(ids_by_group[[1]])
  cells <- expand.grid(hour = LEVELS$hour, phase = LEVELS$phase,
                       stringsAsFactors = FALSE)[, c("phase", "hour")]
  if (!("hour" %in% within)) cells <- data.frame(phase = LEVELS$phase)
  lines <- c()
  if (sizes_block) {
    lines <- c("* Group sizes:", paste("*", lengths(ids_by_group)))
  }
  lines <- c(lines, paste0("* O'Brien and Kaiser's study (afex's obk.long), ",
                           sum(lengths(ids_by_group)), " subjects; made by make_observed.R."),
             sprintf(" %d %d 1", length(ids_by_group), nrow(cells)))
  for (ids in ids_by_group) {
    for (id in ids) {
      s <- all_rows[all_rows$id == id, ]
      lines <- c(lines, paste0("S", id))
      for (k in seq_len(nrow(cells))) {
        keep <- s$phase == cells$phase[k]
        if ("hour" %in% within) keep <- keep & s$hour == cells$hour[k]
        v <- s$value[keep]
        check(length(v) == if ("hour" %in% within) 1 else 5, paste("values of subject", id))
        lines <- c(lines, paste0(" ", fmt17(mean(v))))
      }
    }
  }
  write_lines(lines, paste0(name, ".RPT"), "\n")
  within_lines <- c(paste(length(within), "Within Ss Factor(s)"),
                    paste(within, lengths(LEVELS[within])))
  factors <- c("2 Between Ss Factor(s)", "treatment 3", "gender 2", paste("By-Group:", by_group),
               within_lines)
  write_lines(c("Data File:", factors, "DVs", "value", "ANOVA:", factors[-4]),
              paste0(name, ".LGF"), "\n")
}
STUDIES <- list(
  list(name = "obk_equal", rows = equal_rows, ids = lapply(members, function(m) m[1:2]),
       within = "phase", sizes_block = FALSE),
  list(name = "obk_unequal", rows = all_rows, ids = members, within = WITHIN,
       sizes_block = TRUE))

rows <- c()
for (study in STUDIES) {
  write_study(study$name, study$ids, study$within, study$sizes_block)
  d <- study$rows
  d$id <- factor(d$id)
  for (f in c(BETWEEN, WITHIN)) d[[f]] <- factor(d[[f]], levels = LEVELS[[f]])
  fit <- function(observed, correction) {
    suppressMessages(aov_ez("id", "value", d, between = BETWEEN, within = study$within,
                            observed = if (length(observed)) observed else NULL,
                            fun_aggregate = mean,
                            anova_table = list(correction = correction, es = "ges")))
  }
  plain <- fit(character(0), "none")
  uni <- summary(plain$Anova, multivariate = FALSE)
  adj <- uni$pval.adjustments
  tab <- uni$univariate.tests
  errors <- sum(unique(tab[, "Error SS"]))
  for (observed in OBSERVED) {
    none <- fit(observed, "none")$anova_table
    gg <- fit(observed, "GG")$anova_table
    hf <- fit(observed, "HF")$anova_table
    for (term in rownames(none)) {
      has_within <- any(strsplit(term, ":", fixed = TRUE)[[1]] %in% WITHIN)
      df <- none[term, "num Df"]
      dfe <- none[term, "den Df"]
      df_gg <- df_error_gg <- df_hf <- df_error_hf <- NA
      if (has_within) {
        df_gg <- gg[term, "num Df"]
        df_error_gg <- gg[term, "den Df"]
        df_hf <- hf[term, "num Df"]
        df_error_hf <- hf[term, "den Df"]
        check(abs(df_gg - df * adj[term, "GG eps"]) <= TOL * df_gg, paste(term, "GG df"))
        check(abs(df_error_hf - dfe * min(1, adj[term, "HF eps"])) <= TOL * df_error_hf,
              paste(term, "HF df"))
      }
      ges <- none[term, "ges"]
      if (length(observed) == 0) {
        ss <- tab[term, "Sum Sq"]
        check(abs(ges - ss / (ss + errors)) <= TOL * ges, paste(term, "ges"))
      }
      rows <- c(rows, paste(study$name, paste(observed, collapse = ";"), source_label(term),
                            fmt17(df), fmt17(dfe), fmt17(df_gg), fmt17(df_error_gg),
                            fmt17(df_hf), fmt17(df_error_hf), fmt17(ges), sep = ","))
    }
  }
}
write_lines(c("study,observed,source,df,dfe,df_gg,df_error_gg,df_hf,df_error_hf,ges", rows),
            "reference.csv", "\n")

# The APA lines' texts: x cut to 12 significant digits in decimal, then
# rounded half away from zero in those digits, as the program rounds. Each
# number's text is checked to hold at 1e-9 relative either side, but for a
# tie (6.125), which the cut to 12 digits keeps a tie in the program too.
cut_digits <- function(x, digits) {
  kept <- if (x == 0) digits + 1 else max(digits + 1, 11 - floor(log10(abs(x))))
  sprintf("%.*f", kept, abs(x))
}
round_text <- function(x, digits) {
  if (x == 0) return(sprintf("%.*f", digits, 0))
  t <- cut_digits(x, digits)
  point <- regexpr(".", t, fixed = TRUE)
  head <- as.numeric(substr(t, 1, point + digits))
  up <- substr(t, point + digits + 1, point + digits + 1) >= "5"
  sprintf("%.*f", digits, sign(x) * (head + if (up) 10^-digits else 0))
}
fixed <- function(x, digits) {
  text <- round_text(x, digits)
  t <- cut_digits(x, digits)
  point <- regexpr(".", t, fixed = TRUE)
  tie <- x != 0 && grepl("^50*$", substr(t, point + digits + 1, nchar(t)))
  check(tie || (round_text(x * (1 - 1e-9), digits) == text &&
                  round_text(x * (1 + 1e-9), digits) == text), paste("rounding of", x))
  text
}
bare <- function(x, digits) sub("^0\\.", ".", fixed(x, digits))
apa <- c("study\tsource\tstatistic")
for (study in STUDIES) {
  d <- study$rows
  d$id <- factor(d$id)
  for (f in c(BETWEEN, WITHIN)) d[[f]] <- factor(d[[f]], levels = LEVELS[[f]])
  table_of <- function(correction) {
    suppressMessages(aov_ez("id", "value", d, between = BETWEEN, within = study$within,
                            fun_aggregate = mean,
                            anova_table = list(correction = correction, es = "pes")))$anova_table
  }
  none <- table_of("none")
  gg <- table_of("GG")
  for (term in rownames(none)) {
    corrected <- any(strsplit(term, ":", fixed = TRUE)[[1]] %in% WITHIN)
    t <- if (corrected) gg else none
    df <- none[term, "num Df"]
    dfe <- none[term, "den Df"]
    F <- none[term, "F"]
    check(abs(t[term, "F"] - F) <= TOL * F, paste(term, "F"))
    p <- t[term, "Pr(>F)"]
    low <- ncp_bound(F, df, dfe, 0.95)
    high <- ncp_bound(F, df, dfe, 0.05)
    dfs <- if (corrected) {
      paste0(fixed(t[term, "num Df"], 2), ", ", fixed(t[term, "den Df"], 2))
    } else {
      paste0(df, ", ", dfe)
    }
    text <- paste0("F(", dfs, ") = ", fixed(F, 2), ", p ",
                   if (p < 0.001) "< .001" else paste("=", bare(p, 3)),
                   ", \u03b7p\u00b2 = ", bare(none[term, "pes"], 2),
                   ", 90% CI [", bare(low / (low + dfe), 2), ", ", bare(high / (high + dfe), 2), "]",
                   if (corrected) " (Greenhouse-Geisser corrected)" else "")
    apa <- c(apa, paste(study$name, source_label(term), text, sep = "\t"))
  }
}
write_lines(enc2utf8(apa), "apa.tsv", "\n")
