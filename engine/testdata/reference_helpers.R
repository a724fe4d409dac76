# Functions that reference/make_reference.R and random/make_random.R share:
# number and file output, and the parts of the analysis that do not depend
# on how a study was drawn. Both scripts, run from their own folders,
# source this file; it draws no random numbers, so each script's draws and
# the files it writes stay as they were.

# A value with 15 significant digits; NA as "NA".
fmt15 <- function(x) ifelse(is.na(x), "NA", sprintf("%.15g", x))

# Writes `lines`, each ended with `eol`, byte for byte.
write_lines <- function(lines, path, eol) {
  con <- file(path, open = "wb")
  on.exit(close(con))
  writeLines(lines, con, sep = eol)
}

# The label of a model term, its factors in sorted order ("A:B"); "Mean"
# for the intercept.
source_label <- function(term) {
  if (term == "(Intercept)") return("Mean")
  paste(sort(strsplit(term, ":", fixed = TRUE)[[1]], method = "radix"), collapse = ":")
}

# Epsilon straight from the definition: normalised Helmert contrasts of the
# source, applied to the pooled within-groups covariance matrix.
gg_direct <- function(S, idata, src) {
  C <- matrix(1, nrow(idata), 1)
  for (f in src) {
    H <- contr.helmert(nlevels(idata[[f]]))[as.integer(idata[[f]]), , drop = FALSE]
    C <- do.call(cbind, lapply(seq_len(ncol(H)), function(j) C * H[, j]))
  }
  C <- sweep(C, 2, sqrt(colSums(C^2)), "/")
  V <- t(C) %*% S %*% C
  sum(diag(V))^2 / (ncol(C) * sum(V^2))
}

# Source sums of squares from base R's aov() with Error() strata, for the
# cross-check of car's.
aov_ss <- function(d, bnames, wnames) {
  rhs <- paste(c(bnames, wnames), collapse = "*")
  if (length(wnames) > 0) {
    d$subj <- factor(d$subj)
    f <- paste("value ~", rhs, "+ Error(subj/(", paste(wnames, collapse = "*"), "))")
  } else {
    f <- paste("value ~", rhs)
  }
  s <- summary(aov(as.formula(f), data = d))
  tabs <- if (inherits(s, "summary.aovlist")) lapply(s, `[[`, 1) else list(s[[1]])
  out <- c()
  for (t in tabs) {
    nm <- trimws(rownames(t))
    keep <- nm != "Residuals"
    out[vapply(nm[keep], source_label, "")] <- t[keep, "Sum Sq"]
  }
  out
}

# Cell means over the factors `fnames`, each cell named "A=1;B=2" with the
# factors in sorted order; with no factors, the one grand mean.
cell_means <- function(d, fnames) {
  fs <- sort(fnames, method = "radix")
  if (length(fs) == 0) return(data.frame(cell = "", mean = mean(d$value)))
  m <- aggregate(d["value"], d[fs], mean)
  m <- m[do.call(order, lapply(fs, function(f) as.integer(m[[f]]))), , drop = FALSE]
  cell <- do.call(paste, c(lapply(fs, function(f) paste0(f, "=", m[[f]])), sep = ";"))
  data.frame(cell = cell, mean = m$value)
}
