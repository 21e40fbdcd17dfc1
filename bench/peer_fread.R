# The reading peer: data.table's fread of a square table (a header, then
# one row per object: its name and its cells) on one thread. Prints the
# time of the call alone and what it read.
suppressPackageStartupMessages(library(data.table))
setDTthreads(1)
args <- commandArgs(trailingOnly = TRUE)
t <- system.time(d <- fread(args[1], header = TRUE))
cat(sprintf("rows=%d columns=%d seconds=%.4f\n", nrow(d), ncol(d), t[["elapsed"]]))
