#include "analysis/clustering/working_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace clustering {

namespace {

// A square of cells on each side of the diagonal fits in the first cache
// levels: the side read by columns is read a line at a time.
const std::size_t block_c = 64;

// Calls part(r, from, to) for the cells (r, c) below the diagonal of each
// row r, from <= c < to, a square block after another; whether done() was
// true after each row of blocks.
template <typename Part, typename Done>
bool eachBlock(std::size_t n, Part part, Done done) {
    for (std::size_t r0 = 0; r0 < n; r0 += block_c) {
        const std::size_t rEnd = std::min(n, r0 + block_c);
        for (std::size_t c0 = 0; c0 <= r0; c0 += block_c)
            for (std::size_t r = std::max(r0, c0 + 1); r < rEnd; ++r) part(r, c0, std::min(r, c0 + block_c));
        if (!done()) return false;
    }
    return true;
}

template <typename Part>
void eachBlock(std::size_t n, Part part) {
    eachBlock(n, part, [] { return true; });
}

void upperFromLower(double* cells, std::size_t n) {
    eachBlock(n, [&](std::size_t r, std::size_t from, std::size_t to) {
        const double* lower = cells + r * n;
        double* upper = cells + r;
        for (std::size_t c = from; c < to; ++c) upper[c * n] = lower[c];
    });
}

}  // namespace

bool bitwiseSymmetric(const double* cells, std::size_t n) {
    // The bits that differ, gathered without a test per pair.
    std::uint64_t differ = 0;
    return eachBlock(
        n,
        [&](std::size_t r, std::size_t from, std::size_t to) {
            const double* lower = cells + r * n;
            const double* upper = cells + r;
            std::uint64_t d = 0;
            for (std::size_t c = from; c < to; ++c) {
                std::uint64_t a = 0, b = 0;
                std::memcpy(&a, lower + c, sizeof a);
                std::memcpy(&b, upper + c * n, sizeof b);
                d |= a ^ b;
            }
            differ |= d;
        },
        [&] { return differ == 0; });
}

void lowerFromUpper(double* cells, std::size_t n, double scale) {
    eachBlock(n, [&](std::size_t r, std::size_t from, std::size_t to) {
        double* lower = cells + r * n;
        const double* upper = cells + r;
        if (scale == 1)
            for (std::size_t c = from; c < to; ++c) lower[c] = upper[c * n];
        else
            for (std::size_t c = from; c < to; ++c) lower[c] = upper[c * n] * scale;
    });
}

WorkingCells::WorkingCells(const std::vector<double>& cells, std::vector<double>* lent, std::size_t n)
    : n_m(n), read_m(&cells) {
    if (bitwiseSymmetric(cells.data(), n)) {
        work_m = lent_m = lent;
        return;
    }
    if (!lent) {
        copy_m = cells;
        upperFromLower(copy_m.data(), n);
        read_m = work_m = &copy_m;
        return;
    }
    upper_m.reset(new double[n * (n - 1) / 2]);
    double* kept = upper_m.get();
    for (std::size_t r = 0; r + 1 < n; ++r) kept = std::copy(&cells[r * n + r + 1], &cells[r * n + n], kept);
    upperFromLower(lent->data(), n);
    work_m = lent_m = lent;
}

WorkingCells::~WorkingCells() {
    if (!lent_m) return;
    double* cells = lent_m->data();
    const std::size_t n = n_m;
    if (changed_m || upper_m) lowerFromUpper(cells, n, 1);
    if (!upper_m) return;
    const double* kept = upper_m.get();
    for (std::size_t r = 0; r + 1 < n; ++r) {
        std::copy(kept, kept + (n - r - 1), &cells[r * n + r + 1]);
        kept += n - r - 1;
    }
}

Triangle<double> WorkingCells::triangle(double scale) {
    const std::size_t n = n_m;
    if (!work_m) {
        Triangle<double> t(n);
        const std::vector<double>& cells = *read_m;
        for (std::size_t r = 1; r < n; ++r) {
            double* row = t.row(r);
            const double* from = &cells[r * n];
            for (std::size_t c = 0; c < r; ++c) row[c] = from[c] * scale;
        }
        return t;
    }
    double* cells = work_m->data();
    if (changed_m) {
        lowerFromUpper(cells, n, scale);
    } else if (scale != 1) {
        for (std::size_t r = 1; r < n; ++r)
            for (std::size_t c = 0; c < r; ++c) cells[r * n + c] *= scale;
    }
    changed_m = true;
    return Triangle<double>::lowerHalfOf(cells, n);
}

}  // namespace clustering
