# O'Brien and Kaiser's (1985) repeated-measures study, as R's carData
# package holds it: 16 subjects in 3 treatments x 2 genders (groups of 2 to
# 4), measured at 3 phases (pre, post, follow-up) x 5 hours. Writes
# obrien_kaiser.RPT (groups in turn, last between factor fastest, with a
# "* Group sizes:" block) and obrien_kaiser.LGF for anvel -UNEQUAL, and
# reference.csv: the type 3 analysis from car::Anova on the multivariate
# linear model (sum-to-zero contrasts, univariate summary with the
# Greenhouse-Geisser and Huynh-Feldt corrections and Mauchly's tests), in
# the columns of ../unequal/reference.csv.
#
# Run from this folder:  Rscript make_obrien_kaiser.R
suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"))
d <- carData::OBrienKaiser
d <- d[order(as.integer(d$treatment), as.integer(d$gender)), ]
sizes <- as.vector(table(as.integer(d$treatment), as.integer(d$gender))[cbind(rep(1:3, each = 2), rep(1:2, 3))])
columns <- c(paste0("pre.", 1:5), paste0("post.", 1:5), paste0("fup.", 1:5))
eol <- "\n"
rpt <- c("* O'Brien and Kaiser (1985), from R's carData: treatment x gender, phase x hour",
         "* Group sizes:", paste("*", sizes), " 6 15 1")
for (i in seq_len(nrow(d))) rpt <- c(rpt, paste0(" ", unlist(d[i, columns])))
writeLines(rpt, "obrien_kaiser.RPT", sep = eol)
writeLines(c("* O'Brien and Kaiser (1985)", "Data File:", "2 Between Ss Factor(s)",
             "Treatment 3", "Gender 2", "By-Group: 0", "2 Within Ss Factor(s)", "Phase 3",
             "Hour 5", "DVs", "Score", "ANOVA:"), "obrien_kaiser.LGF", sep = eol)

fit <- lm(as.matrix(d[, columns]) ~ treatment * gender, data = d)
idata <- data.frame(Phase = factor(rep(1:3, each = 5)), Hour = factor(rep(1:5, 3)))
s <- summary(Anova(fit, idata = idata, idesign = ~Phase * Hour, type = 3), multivariate = FALSE)
u <- s$univariate.tests
label <- function(term) {
  if (term == "(Intercept)") return("Mean")
  names <- c(treatment = "Treatment", gender = "Gender", Phase = "Phase", Hour = "Hour")
  paste(sort(names[strsplit(term, ":")[[1]]], method = "radix"), collapse = ":")
}
fmt <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
rows <- c("study,dv,source,df,ss,dfe,sse,F,p,gg_eps,gg_p,hf_eps,hf_p,lb_eps,lb_p,mauchly_w,mauchly_p")
adj <- s$pval.adjustments
sph <- s$sphericity.tests
for (term in rownames(u)) {
  within <- intersect(strsplit(term, ":")[[1]], c("Phase", "Hour"))
  k <- prod(c(Phase = 2, Hour = 4)[within])
  get <- function(table, column) if (!is.null(table) && term %in% rownames(table)) table[term, column] else NA
  F <- u[term, "F value"]
  df <- u[term, "num Df"]
  dfe <- u[term, "den Df"]
  lb <- if (length(within) > 0 && k > 1) 1 / k else NA
  rows <- c(rows, paste(
    "obrien_kaiser", 1, label(term), fmt(df), fmt(u[term, "Sum Sq"]), fmt(dfe),
    fmt(u[term, "Error SS"]), fmt(F), fmt(u[term, "Pr(>F)"]),
    fmt(get(adj, "GG eps")), fmt(get(adj, "Pr(>F[GG])")), fmt(get(adj, "HF eps")),
    fmt(get(adj, "Pr(>F[HF])")), fmt(lb),
    fmt(if (is.na(lb)) NA else pf(F, df * lb, dfe * lb, lower.tail = FALSE)),
    fmt(get(sph, "Test statistic")), fmt(get(sph, "p-value")), sep = ","))
}
writeLines(rows, "reference.csv", sep = eol)
print(u, digits = 6)
