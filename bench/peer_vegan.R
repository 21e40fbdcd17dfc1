# The scaling peer: vegan's monoMDS (ordinal, weak ties as the primary
# treatment, stress-1), best of 20 random starts, on a matrix file (one row
# per line). Prints the time of the 20 fits and the best stress-1.
suppressPackageStartupMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
m <- as.matrix(read.table(args[1]))
d <- as.dist(m)
n <- nrow(m)
set.seed(1)
starts <- lapply(1:20, function(i) matrix(runif(2 * n), n, 2))
t0 <- proc.time()[["elapsed"]]
best <- Inf
for (y in starts) {
  fit <- monoMDS(d, y = y, k = 2, model = "global")
  best <- min(best, fit$stress)
}
cat(sprintf("objects=%d seconds=%.4f stress=%.5f\n", n, proc.time()[["elapsed"]] - t0, best))
