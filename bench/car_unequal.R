# Times R's car on a study written by make_unequal (one between-subjects
# factor, a within-subjects factor of 3 levels, 2 DVs, groups stored in turn
# with a "* Group sizes:" block), for comparison with anvel -UNEQUAL on the
# same file. Prints the time to read the file, the time of the type 3
# analysis (car::Anova on the multivariate linear model, sum-to-zero
# contrasts, univariate summary) and each source's F, for checking against
# anvel's results file. Peak memory: run it under /usr/bin/time -f %M.
#
#   Rscript bench/car_unequal.R BASE.RPT
suppressPackageStartupMessages(library(car))
options(contrasts = c("contr.sum", "contr.poly"))
path <- commandArgs(trailingOnly = TRUE)[1]
read_time <- system.time({
  lines <- readLines(path)
  block <- which(lines == "* Group sizes:")
  header <- which(!startsWith(lines, "*"))[1]
  sizes <- as.integer(sub("^\\*\\s*", "", lines[(block + 1):(header - 1)]))
  data_lines <- lines[(header + 1):length(lines)]
  data_lines <- data_lines[startsWith(data_lines, " ")]
  values <- scan(text = data_lines, quiet = TRUE)
  rm(lines, data_lines)
  per_subject <- matrix(values, ncol = 6, byrow = TRUE)  # 3 conditions x 2 DVs
  rm(values)
  group <- factor(rep(seq_along(sizes), sizes))
})[["elapsed"]]
idata <- data.frame(Block = factor(1:3))
anova_time <- system.time({
  tables <- lapply(1:2, function(d) {
    y <- per_subject[, c(d, d + 2, d + 4)]
    fit <- lm(y ~ group)
    suppressWarnings(summary(Anova(fit, idata = idata, idesign = ~Block, type = 3),
                             multivariate = FALSE))$univariate.tests
  })
})[["elapsed"]]
cat(sprintf("read %.1f s, analysis %.1f s\n", read_time, anova_time))
for (d in 1:2) print(tables[[d]][, c("num Df", "den Df", "F value")], digits = 12)
