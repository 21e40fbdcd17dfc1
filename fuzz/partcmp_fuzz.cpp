// partcmp's reader and comparison, all in memory. The input up to its first
// NUL byte is matrix file A and the rest matrix file B; without a NUL both
// files hold the whole input. The Rand pair counts are checked against a
// count of the pairs themselves, and the report is written to /dev/null.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/asan_options.h"
#include "partcmp/partcmp.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Written once per input, read never: only the writing is exercised.
std::FILE* report = nullptr;

// Reused from input to input: the reader clears what it fills.
partcmp::Data data;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader says what is wrong with each bad input.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    report = std::fopen("/dev/null", "w");
    if (!report) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t nul = input.find('\0');
    const std::string a = input.substr(0, nul);
    const std::string b = nul == std::string::npos ? input : input.substr(nul + 1);

    if (partcmp::read_matrix_text(data, a, "a", 0) != partcmp::readOk_c) return 0;
    if (partcmp::read_matrix_text(data, b, "b", 1) != partcmp::readOk_c) return 0;
    if (!partcmp::check_matrices_sizes(data)) return 0;
    const int n = data.matrix_size[0];
    check(n >= 0 && n <= partcmp::maxSize_c);
    for (int which = 0; which < 2; ++which) {
        partcmp::crt_pdf(data, which);
        check(data.no_sets[which] >= 0 && data.no_sets[which] <= n);
        for (int k = 1; k <= n; ++k)
            check(data.pdf_array[which][k] >= 0 && data.pdf_array[which][k] <= data.no_sets[which]);
    }
    const partcmp::Comparison m = partcmp::compare_partitions(data);
    partcmp::out_report(report, data, m);
    check(!std::ferror(report));

    // Pairs of objects placed in both files, together or apart in each.
    int placed = 0, together = 0, apart = 0, onlyA = 0, onlyB = 0;
    const int* categoryA = data.pdf_array[0];
    const int* categoryB = data.pdf_array[1];
    for (int k = 1; k <= n; ++k) {
        if (categoryA[k] == 0 || categoryB[k] == 0) continue;
        ++placed;
        for (int l = k + 1; l <= n; ++l) {
            if (categoryA[l] == 0 || categoryB[l] == 0) continue;
            const bool sameA = categoryA[k] == categoryA[l], sameB = categoryB[k] == categoryB[l];
            if (sameA && sameB)
                ++together;
            else if (!sameA && !sameB)
                ++apart;
            else if (sameA)
                ++onlyA;
            else
                ++onlyB;
        }
    }
    check(m.N == placed);
    check(m.I == together);
    check(m.II == apart);
    check(m.III == onlyA);
    check(m.IV == onlyB);
    check(m.pairbonds == onlyA + onlyB);
    return 0;
}
