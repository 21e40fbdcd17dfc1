# The reference figures of groups_test.cpp: R's cluster::silhouette of
# the cuts of hclust's average-linkage tree, on the dissimilarities of each
# fixture scaled to 0 ... 1 by its smallest and largest cell. One line per
# file and k: the file, k, then per object its group and its width.
# Run from this folder: Rscript silhouette_reference.R > silhouette_reference.txt
suppressPackageStartupMessages(library(cluster))
lower <- function(file) {
  rows <- strsplit(readLines(file), "[[:space:]]+")
  rows <- lapply(rows, function(r) as.numeric(r[r != ""]))
  p <- length(rows) + 1
  m <- matrix(0, p, p)
  for (r in 2:p) m[r, 1:(r - 1)] <- rows[[r - 1]]
  m <- m + t(m)
  lo <- min(m[lower.tri(m)])
  hi <- max(m[lower.tri(m)])
  d <- (m - lo) / (hi - lo)
  diag(d) <- 0
  as.dist(d)
}
for (f in c("wish.txt", "kinship.txt")) {
  d <- lower(f)
  tree <- hclust(d, method = "average")
  p <- attr(d, "Size")
  for (k in 2:min(12, p - 1)) {
    groups <- cutree(tree, k)
    widths <- silhouette(groups, d)[, "sil_width"]
    cat(f, k, paste(groups, sprintf("%.17g", widths)), "\n")
  }
}
