# Partial eta squared and its 90 % confidence interval for every row of
# reference.csv (effect_sizes.csv), from the row's F and degrees of freedom
# alone, for the results file that trisk writes under -results:
#
#   pes      = F df / (F df + dfe)
#   pes_low  = lambda / (lambda + dfe), lambda the noncentrality at which
#              pf(F, df, dfe, ncp = lambda) = 0.95 (0 when pf(F, df, dfe)
#              is already at or below 0.95)
#   pes_high = the same with 0.05
#
# lambda is found by ncp_bound of anvel/testdata/reference_helpers.R:
# uniroot on R's pf(ncp = ) to about 1e-14 of the root. That pf stops its
# series at an error bound of 1e-9, so the bounds may lie a few 1e-9 from
# the exact ones; each is checked here against the same root solved on the
# full Poisson-mixture sum (pf_series) and the largest difference printed.
# F has the 15 digits of reference.csv: pes moves by at most 5e-15
# relative for it.
#
# Run from this folder:  Rscript make_effect_sizes.R
# Base R only (4.2.2); reads reference.csv, writes effect_sizes.csv with
# 17 significant digits, LF line ends.

source("../../../anvel/testdata/reference_helpers.R")

ref <- read.csv("reference.csv", colClasses = c(study = "character", source = "character"))
pes <- ref$F * ref$df / (ref$F * ref$df + ref$dfe)
bound <- function(level, cdf) {
  vapply(seq_len(nrow(ref)), function(i) ncp_bound(ref$F[i], ref$df[i], ref$dfe[i], level, cdf), 0)
}
lo <- bound(0.95, pf)
hi <- bound(0.05, pf)
pes_low <- lo / (lo + ref$dfe)
pes_high <- hi / (hi + ref$dfe)
lo_s <- bound(0.95, pf_series)
hi_s <- bound(0.05, pf_series)
cat(sprintf("%d rows; largest difference from the series roots: pes_low %.3g, pes_high %.3g absolute\n",
            nrow(ref), max(abs(pes_low - lo_s / (lo_s + ref$dfe))),
            max(abs(pes_high - hi_s / (hi_s + ref$dfe)))))
lines <- c("study,dv,source,pes,pes_low,pes_high",
           paste(ref$study, ref$dv, ref$source, fmt17(pes), fmt17(pes_low), fmt17(pes_high), sep = ","))
write_lines(lines, "effect_sizes.csv", "\n")
