# Reference values of the means file ("+R" writes OUT.means.csv) from
# emmeans on afex models and from the data directly: for every study, DV,
# source (the grand mean, every main effect and interaction) and
# combination of its levels,
# - mean and se: emmeans(m, factors, model = "multivariate") (emmeans(m,
#   ~ 1) for the grand mean), the cell means averaged alike whatever the
#   groups' sizes;
# - sd: from the data: every subject's mean of the conditions the
#   combination covers (its levels of the within-subjects factors, each
#   subject's rows of one cell averaged first, as aov_ez does), their
#   deviations from their group's mean pooled over all groups, divisor
#   subjects - groups; se is checked to be sd * sqrt(sum_g w_g^2 / n_g),
#   w_g alike over the groups the combination covers;
# - n: the scores behind the mean, each covered cell's subjects summed;
# - half: the plots' half-width, qt(.975, dfe) * sqrt(MSE / k) with MSE
#   and dfe the source's error term (afex's anova table, intercept
#   included) and k = c^2 / sum(1 / n_cell) over the c cells covered.
#
# Studies: md_12.1 and obk_long as CSV files (../csv/published), O'Brien
# and Kaiser's data as a data and a log file (../published/obrien_kaiser,
# levels numbered), random studies of equal groups (../random, values from
# ../csv/random) and of unequal groups (../multivariate).
#
# Writes means.csv. Run from this folder:  Rscript make_means.R

source("../reference_frames.R")

STUDIES <- list()
add_study <- function(name, data, between, within, dvs) {
  STUDIES[[length(STUDIES) + 1]] <<- list(name = name, data = data, between = between,
                                          within = within, dvs = dvs)
}

obk <- obk_frame()
add_study("md_12.1", md_frame(), character(0), c("noise", "angle"), "rt")
add_study("obk_long", obk, c("treatment", "gender"), c("phase", "hour"), "value")
add_study("obrien_kaiser", ok_frame(obk), c("Treatment", "Gender"), c("Phase", "Hour"), "Score")

for (study in list(c("../csv/random", "r011"), c("../csv/random", "r012"),
                   c("../csv/random", "r024"), c("../multivariate", "u03"))) {
  args <- read.csv(file.path(study[1], "args.csv"), stringsAsFactors = FALSE)
  a <- args[args$study == study[2], ]
  between <- split_list(a$between)
  within <- split_list(a$within)
  add_study(study[2], read_numbered(file.path(study[1], paste0(study[2], ".csv")), between,
                                    within), between, within, split_list(a$dv))
}

rows <- character(0)
checked_se <- 0
for (st in STUDIES) {
  factors <- c(st$between, st$within)
  for (dv in st$dvs) {
    d <- st$data
    m <- suppressWarnings(suppressMessages(
      aov_ez("subject", dv, d, between = if (length(st$between)) st$between else NULL,
             within = if (length(st$within)) st$within else NULL, type = 3)))
    tab <- suppressWarnings(anova(m, correction = "none", intercept = TRUE, es = "none"))
    # One value per subject and cell, as the model has them.
    cells <- aggregate(d[[dv]], by = d[c("subject", factors)], FUN = mean)
    names(cells)[ncol(cells)] <- "y"
    first <- cells[!duplicated(cells$subject), ]
    group <- if (length(st$between)) interaction(first[st$between], drop = TRUE) else
      factor(rep(1, nrow(first)))
    names(group) <- as.character(first$subject)
    n_group <- table(group)
    n_subjects <- length(group)
    for (size in 0:length(factors)) {
      for (src in if (size == 0) list(character(0)) else combn(factors, size, simplify = FALSE)) {
        wanted <- if (length(src)) src else ~1
        emm <- as.data.frame(summary(suppressMessages(
          emmeans(m, wanted, model = "multivariate"))))
        # The source's error term: the within-subjects factors it holds.
        src_within <- intersect(src, st$within)
        term <- if (length(src)) paste(src, collapse = ":") else "(Intercept)"
        error_row <- tab[rownames(tab) == term, ]
        stopifnot(nrow(error_row) == 1)
        mse <- error_row$MSE
        dfe <- error_row$`den Df`
        for (i in seq_len(nrow(emm))) {
          at <- setNames(lapply(src, function(f) level_text(emm[[f]][i])), src)
          covered <- rep(TRUE, nrow(cells))
          for (f in src) covered <- covered & level_text(cells[[f]]) == at[[f]]
          sub <- cells[covered, ]
          # Every subject's mean of the conditions the combination covers
          # (its levels of the within-subjects factors), and their SD
          # pooled within all groups.
          in_conditions <- rep(TRUE, nrow(cells))
          for (f in src_within) in_conditions <- in_conditions & level_text(cells[[f]]) == at[[f]]
          conditions <- cells[in_conditions, ]
          score <- tapply(conditions$y, factor(conditions$subject,
                                               levels = unique(conditions$subject)), mean)
          g <- group[names(score)]
          resid <- score - ave(score, g)
          sd <- sqrt(sum(resid^2) / (n_subjects - nlevels(group)))
          n <- nrow(sub)
          # The mean's weights over the groups: each covered group alike.
          covered_groups <- unique(as.character(group[as.character(unique(sub$subject))]))
          w <- 1 / length(covered_groups)
          se_check <- sd * sqrt(sum(w^2 / n_group[covered_groups]))
          stopifnot(abs(se_check - emm$SE[i]) <= 1e-9 * emm$SE[i])
          checked_se <- checked_se + 1
          cell_n <- table(interaction(sub[factors], drop = TRUE))
          k <- length(cell_n)^2 / sum(1 / cell_n)
          half <- qt(0.975, dfe) * sqrt(mse / k)
          key <- if (length(src)) {
            o <- order(src)
            paste(paste0(src[o], "=", unlist(at)[o]), collapse = ";")
          } else ""
          rows <- c(rows, paste(st$name, dv, if (length(src)) paste(sort(src), collapse = ":") else
            "Mean", key, fmt17(emm$emmean[i]), fmt17(n), fmt17(sd), fmt17(emm$SE[i]),
            fmt17(half), sep = ","))
        }
      }
    }
  }
}
cat("standard errors checked against the pooled SD:", checked_se, "\n")
con <- file("means.csv", open = "wb")
writeLines(c("study,dv,source,levels,mean,n,sd,se,half", rows), con, sep = "\n")
close(con)
