# What the R scripts that make reference values share (sourced from their
# folders, one below this one): the packages and options, the number
# format, and the published studies as data frames with the program's
# level order.

suppressPackageStartupMessages({
  library(afex)
  library(emmeans)
})
afex_options(include_aov = TRUE)
emm_options(msg.interaction = FALSE, msg.nesting = FALSE)
fmt17 <- function(x) ifelse(is.na(x), "NA", sprintf("%.17g", x))
split_list <- function(x) if (is.na(x) || x == "") character(0) else strsplit(x, ",")[[1]]
numbered <- function(x) factor(x, levels = sort(unique(as.integer(x))))

# A study of numbered levels from its analysed data (comma- or
# semicolon-separated), subjects in the order of the file.
read_numbered <- function(path, between, within) {
  sep <- if (grepl(";", readLines(path, 1), fixed = TRUE)) ";" else ","
  d <- read.csv(path, sep = sep, stringsAsFactors = FALSE)
  for (f in c(between, within)) d[[f]] <- numbered(d[[f]])
  d$subject <- factor(d$subject, levels = unique(d$subject))
  d
}

# afex names numbered within-subjects levels as R names ("X4"); the
# program numbers them.
level_text <- function(x) sub("^X(-?[0-9.]+)$", "\\1", as.character(x))

# Maxwell and Delaney's 12.1 (afex's md_12.1).
md_frame <- function() {
  md <- read.csv("../csv/published/md_12.1.csv", stringsAsFactors = FALSE)
  md$subject <- factor(md$id)
  md$noise <- factor(md$noise, levels = c("absent", "present"))
  md$angle <- factor(md$angle, levels = c(0, 4, 8))
  md
}

# O'Brien and Kaiser's data (afex's obk.long), levels named.
obk_frame <- function() {
  obk <- read.csv("../csv/published/obk_long.csv", stringsAsFactors = FALSE)
  obk$subject <- factor(obk$id)
  obk$treatment <- factor(obk$treatment, levels = c("control", "A", "B"))
  obk$gender <- factor(obk$gender, levels = c("M", "F"))
  obk$phase <- factor(obk$phase, levels = c("pre", "post", "fup"))
  obk$hour <- factor(obk$hour, levels = 1:5)
  obk
}

# The same as ../published/obrien_kaiser.RPT numbers them (Treatment
# control, A, B; Gender F, M; Phase pre, post, fup).
ok_frame <- function(obk) {
  data.frame(subject = obk$subject,
             Treatment = factor(as.integer(obk$treatment), levels = 1:3),
             Gender = factor(ifelse(obk$gender == "F", 1, 2), levels = 1:2),
             Phase = factor(as.integer(obk$phase), levels = 1:3),
             Hour = factor(as.integer(obk$hour), levels = 1:5),
             Score = obk$value)
}
