# F of every source for the small mixed study of statistics/permutations_test.cc
# (Group between with 3 and 2 subjects, Time within with 3 levels, three
# features), type 3 sums of squares as afex computes them, the intercept
# included. Run: Rscript permutations_reference.R > permutations_reference.csv
suppressMessages(library(afex))
d <- read.csv(text = "id,Group,Time,f1,f2,f3
s1,a,1,1,10,3
s1,a,2,2,12,1
s1,a,3,3,11,4
s2,b,1,2,9,1
s2,b,2,2,15,5
s2,b,3,4,14,9
s3,a,1,3,8,2
s3,a,2,4,13,6
s3,a,3,4,10,5
s4,b,1,5,11,3
s4,b,2,6,17,5
s4,b,3,9,12,8
s5,a,1,2,7,3
s5,a,2,2,9,2
s5,a,3,5,12,7")
d$Time <- factor(d$Time)
cat("feature,source,F\n")
for (f in c("f1", "f2", "f3")) {
  m <- aov_ez("id", f, d, between = "Group", within = "Time", type = 3,
              anova_table = list(correction = "none", intercept = TRUE))
  a <- anova(m, intercept = TRUE, correction = "none")
  for (s in rownames(a)) cat(sprintf("%s,%s,%.17g\n", f, s, a[s, "F"]))
}
