# A long-format CSV study whose between-subjects design is left with a group
# of one subject once a subject with a missing cell is dropped, and its exact
# analysis from R:
#
#   study.csv      12 subjects (id), between treatment (control, A) x gender
#                  (F, M), within phase (pre, post, fup), DV value; s12 of
#                  group A, M has no value for post, which leaves s11 alone
#                  in that group (sizes 3, 3, 4 and 1)
#   reference.csv  the type 3 ANOVA table of the 11 complete subjects, with
#                  sphericity statistics and effect sizes
#
# reference.csv, for afex::aov_car(value ~ treatment * gender +
# Error(id/phase), type = 3) with sum-to-zero contrasts on the file as
# written (afex drops s12 for its missing value, as the program does):
# df, dfe, F, p, pes and ges from its table (correction "none", es = c("pes",
# "ges"), intercept = TRUE); gg_p and hf_p from its "GG" and "HF" tables;
# ss, sse, gg_eps, hf_eps (not capped at 1), mauchly_w and mauchly_p from
# car's univariate tests and sphericity tests on the same fit. Checks (1e-12
# relative): F = (ss / df) / (sse / dfe); pes = ss / (ss + sse); ges = ss /
# (ss + the sum of every error SS); afex's GG epsilon and p against car's;
# the whole table against car::Anova on lm() of the 11 subjects' wide data
# fitted directly; dfe = (11 - 4) times the df of the source's
# within-subjects part.
#
# Run from this folder:  Rscript make_group_of_one.R

suppressPackageStartupMessages({
  library(afex)
  library(car)
})
options(contrasts = c("contr.sum", "contr.poly"), stringsAsFactors = FALSE)
source("../../reference_helpers.R")  # write_lines, source_label

TOL <- 1e-12
rel_diff <- function(a, b) ifelse(a == b, 0, abs(a - b) / pmax(1e-300, abs(a), abs(b)))
check_close <- function(what, a, b) {
  if (length(a) != length(b) || any(is.na(a) != is.na(b))) stop(what, ": values missing")
  e <- max(c(0, rel_diff(a, b)), na.rm = TRUE)
  if (e > TOL) stop(what, ": difference ", format(e, digits = 3))
  e
}
fmt17 <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))

# ---------------------------------------------------------------------------
# The study: values with one decimal, a subject effect, a phase effect that
# differs by treatment, and condition-specific noise.
# ---------------------------------------------------------------------------

set.seed(20240915)
groups <- data.frame(treatment = c("control", "control", "A", "A"),
                     gender = c("F", "M", "F", "M"), n = c(3, 3, 4, 2))
phases <- c("pre", "post", "fup")
rows <- NULL
id <- 0
for (g in seq_len(nrow(groups))) {
  for (k in seq_len(groups$n[g])) {
    id <- id + 1
    subject <- rnorm(1, 0, 2)
    for (p in seq_along(phases)) {
      effect <- if (groups$treatment[g] == "A") c(0, 4, 6)[p] else c(0, 1, 1.5)[p]
      value <- round(20 + subject + effect + (groups$gender[g] == "M") * 1.2 +
                     rnorm(1, 0, 0.6 + 0.3 * p), 1)
      rows <- rbind(rows, data.frame(id = sprintf("s%02d", id), treatment = groups$treatment[g],
                                     gender = groups$gender[g], phase = phases[p],
                                     value = sprintf("%.1f", value)))
    }
  }
}
rows$value[rows$id == "s12" & rows$phase == "post"] <- "NA"
write_lines(c("id,treatment,gender,phase,value",
              do.call(paste, c(rows, sep = ","))), "study.csv", "\n")

# ---------------------------------------------------------------------------
# The analysis of the file as written
# ---------------------------------------------------------------------------

d <- read.csv("study.csv", colClasses = "character", na.strings = "NA")
d$value <- as.numeric(d$value)
d$treatment <- factor(d$treatment, levels = c("control", "A"))
d$gender <- factor(d$gender, levels = c("F", "M"))
d$phase <- factor(d$phase, levels = phases)
fit <- function(correction) {
  suppressMessages(suppressWarnings(
    aov_car(value ~ treatment * gender + Error(id / phase), data = d, type = 3,
            anova_table = list(correction = correction, es = c("pes", "ges"),
                               intercept = TRUE))))
}
fits <- lapply(c(none = "none", GG = "GG", HF = "HF"), fit)
t0 <- fits$none$anova_table
terms <- rownames(t0)
stopifnot(nrow(fits$none$data$wide) == 11, !("s12" %in% fits$none$data$wide$id))
car_summary <- suppressWarnings(summary(fits$none$Anova, multivariate = FALSE))
u <- unclass(car_summary$univariate.tests)[terms, , drop = FALSE]
adj <- car_summary$pval.adjustments
sph <- car_summary$sphericity.tests
within <- grepl("phase", terms)
tab <- data.frame(source = vapply(terms, source_label, ""), df = t0[["num Df"]],
                  ss = u[, "Sum Sq"], dfe = t0[["den Df"]], sse = u[, "Error SS"],
                  F = t0[["F"]], p = t0[["Pr(>F)"]], gg_eps = NA_real_, gg_p = NA_real_,
                  hf_eps = NA_real_, hf_p = NA_real_, mauchly_w = NA_real_,
                  mauchly_p = NA_real_, pes = t0[["pes"]], ges = t0[["ges"]])
w <- terms[within]
tab$gg_eps[within] <- adj[w, "GG eps"]
tab$gg_p[within] <- fits$GG$anova_table[["Pr(>F)"]][within]
tab$hf_eps[within] <- adj[w, "HF eps"]
tab$hf_p[within] <- fits$HF$anova_table[["Pr(>F)"]][within]
tab$mauchly_w[within] <- sph[w, "Test statistic"]
tab$mauchly_p[within] <- sph[w, "p-value"]

# The same model fitted directly: car on lm() of the complete subjects.
wide <- reshape(d[d$id != "s12", ], idvar = c("id", "treatment", "gender"), timevar = "phase",
                direction = "wide")
model <- lm(cbind(value.pre, value.post, value.fup) ~ treatment * gender, data = wide)
direct <- suppressWarnings(summary(
  Anova(model, idata = data.frame(phase = factor(phases, levels = phases)),
        idesign = ~phase, type = 3), multivariate = FALSE))
du <- unclass(direct$univariate.tests)
du <- du[match(terms, rownames(du)), , drop = FALSE]
errors <- unique(tab$sse)
worst <- max(
  check_close("F", tab$F, (tab$ss / tab$df) / (tab$sse / tab$dfe)),
  check_close("pes", tab$pes, tab$ss / (tab$ss + tab$sse)),
  check_close("ges", tab$ges[-1], tab$ss[-1] / (tab$ss[-1] + sum(errors))),
  check_close("GG eps vs afex", tab$gg_eps[within],
              fits$GG$anova_table[["num Df"]][within] / tab$df[within]),
  check_close("GG p vs car", tab$gg_p[within], adj[w, "Pr(>F[GG])"]),
  check_close("HF p vs car", tab$hf_p[within], adj[w, "Pr(>F[HF])"]),
  check_close("ss direct", tab$ss, du[, "Sum Sq"]),
  check_close("sse direct", tab$sse, du[, "Error SS"]),
  check_close("F direct", tab$F, du[, "F value"]),
  check_close("p direct", tab$p, du[, "Pr(>F)"]),
  check_close("GG eps direct", tab$gg_eps[within], direct$pval.adjustments[w, "GG eps"]),
  check_close("HF eps direct", tab$hf_eps[within], direct$pval.adjustments[w, "HF eps"]),
  check_close("Mauchly direct", tab$mauchly_w[within], direct$sphericity.tests[w, "Test statistic"]))
stopifnot(all(tab$dfe == (11 - 4) * ifelse(within, 2, 1)))

out <- c("source,df,ss,dfe,sse,F,p,gg_eps,gg_p,hf_eps,hf_p,mauchly_w,mauchly_p,pes,ges",
         do.call(paste, c(list(tab$source), lapply(tab[-1], fmt17), sep = ",")))
write_lines(out, "reference.csv", "\n")
cat("study.csv: ", nrow(rows), " rows; reference.csv: ", nrow(tab),
    " sources; largest check difference ", format(worst, digits = 3), "\n", sep = "")
print(tab[, c("source", "df", "dfe", "F", "p", "gg_eps", "pes", "ges")])
