# The scaling peer: vegan's monoMDS (ordinal, weak ties as the primary
# treatment, stress-1), best of 20 random starts from set.seed(1), run to
# convergence (maxit 1000, smin 1e-7, sfgrmin 1e-9, sratmax 0.9999999), on
# a matrix file (one row per line). Prints the CPU and wall time of the 20
# fits alone and the best stress-1.
suppressPackageStartupMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
m <- as.matrix(read.table(args[1]))
d <- as.dist(m)
n <- nrow(m)
set.seed(1)
starts <- lapply(1:20, function(i) matrix(runif(2 * n), n, 2))
t0 <- proc.time()
best <- Inf
for (y in starts) {
  fit <- monoMDS(d, y = y, k = 2, model = "global", maxit = 1000, smin = 1e-7,
                 sfgrmin = 1e-9, sratmax = 0.9999999)
  best <- min(best, fit$stress)
}
t <- proc.time() - t0
cat(sprintf("objects=%d seconds=%.4f cpu=%.4f stress=%.7f\n", n, t[["elapsed"]],
            t[["user.self"]] + t[["sys.self"]], best))
