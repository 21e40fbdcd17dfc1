# The reference figures of scaling_test.cpp: vegan's monoMDS (ordinal,
# weak ties, stress-1) run to convergence, in two dimensions the best of 20
# random starts from set.seed(1), on a line the best of 20 random starts
# from set.seed(1) and the classical start. The studies with gaps are
# studies of this folder with a tenth of their pairs (at random from
# set.seed(2), drawn again until the pairs left join every object) written
# "NA"; this script writes them, and monoMDS leaves such a pair out (on a
# line without the classical start, which needs every pair). Run from this
# folder: Rscript vegan_reference.R
suppressPackageStartupMessages(library(vegan))
lower <- function(file, flip = FALSE) {
  rows <- strsplit(readLines(file), "[[:space:]]+")
  rows <- lapply(rows, function(r) as.numeric(replace(r, r == "NA", NA)[r != ""]))
  p <- length(rows) + 1
  m <- matrix(0, p, p)
  for (r in 2:p) m[r, 1:(r - 1)] <- if (flip) 1 - rows[[r - 1]] else rows[[r - 1]]
  as.dist(m)
}
joined <- function(keep, p) {
  reached <- 1
  repeat {
    more <- unique(c(reached, keep[keep[, 1] %in% reached, 2], keep[keep[, 2] %in% reached, 1]))
    if (length(more) == length(reached)) return(length(reached) == p)
    reached <- more
  }
}
withGaps <- function(file, out) {
  rows <- lapply(strsplit(readLines(file), "[[:space:]]+"), function(r) r[r != ""])
  p <- length(rows) + 1
  pairs <- do.call(rbind, lapply(2:p, function(r) cbind(r, 1:(r - 1))))
  set.seed(2)
  repeat {
    gone <- sample(nrow(pairs), round(nrow(pairs) / 10))
    if (joined(pairs[-gone, , drop = FALSE], p)) break
  }
  for (g in gone) rows[[pairs[g, 1] - 1]][pairs[g, 2]] <- "NA"
  writeLines(sapply(rows, paste, collapse = " "), out)
}
fit <- function(d, y) {
  monoMDS(d, y = y, k = ncol(y), model = "global", maxit = 1000, smin = 1e-7,
          sfgrmin = 1e-9, sratmax = 0.9999999)$stress
}
best <- function(d, k) {
  n <- attr(d, "Size")
  set.seed(1)
  starts <- lapply(1:20, function(i) matrix(runif(k * n), n, k))
  if (k == 1 && !anyNA(d)) starts[[21]] <- cmdscale(d, k = 1)
  min(sapply(starts, function(y) fit(d, y)))
}
for (f in c("ekman.txt", "wish.txt", "kinship.txt", "line.txt", "piles70.txt", "line72.txt",
           "line100.txt", "piles90.txt", "eurodist.txt")) {
  d <- lower(f, flip = f == "ekman.txt")
  cat(sprintf("%s %.7f %.7f\n", f, best(d, 2), best(d, 1)))
}
for (f in c("kinship", "eurodist", "piles70")) {
  out <- paste0(f, "_gaps.txt")
  withGaps(paste0(f, ".txt"), out)
  d <- lower(out)
  cat(sprintf("%s %.7f %.7f (%d of %d pairs left out)\n", out, best(d, 2), best(d, 1), sum(is.na(d)), length(d)))
}
