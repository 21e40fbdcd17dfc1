# The reference figures of scaling_test.cpp: vegan's monoMDS (ordinal,
# weak ties, stress-1) run to convergence, in two dimensions the best of 20
# random starts from set.seed(1), on a line the best of 20 random starts
# from set.seed(1) and the classical start. Run from this folder:
# Rscript vegan_reference.R
suppressPackageStartupMessages(library(vegan))
lower <- function(file, flip = FALSE) {
  rows <- strsplit(readLines(file), "[[:space:]]+")
  rows <- lapply(rows, function(r) as.numeric(r[r != ""]))
  p <- length(rows) + 1
  m <- matrix(0, p, p)
  for (r in 2:p) m[r, 1:(r - 1)] <- if (flip) 1 - rows[[r - 1]] else rows[[r - 1]]
  as.dist(m)
}
fit <- function(d, y) {
  monoMDS(d, y = y, k = ncol(y), model = "global", maxit = 1000, smin = 1e-7,
          sfgrmin = 1e-9, sratmax = 0.9999999)$stress
}
best <- function(d, k) {
  n <- attr(d, "Size")
  set.seed(1)
  starts <- lapply(1:20, function(i) matrix(runif(k * n), n, k))
  if (k == 1) starts[[21]] <- cmdscale(d, k = 1)
  min(sapply(starts, function(y) fit(d, y)))
}
for (f in c("ekman.txt", "wish.txt", "kinship.txt", "line.txt", "piles70.txt", "line72.txt",
           "line100.txt", "piles90.txt", "eurodist.txt")) {
  d <- lower(f, flip = f == "ekman.txt")
  cat(sprintf("%s %.7f %.7f\n", f, best(d, 2), best(d, 1)))
}
