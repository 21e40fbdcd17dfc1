// partcmp's reader and report. The input up to its first NUL byte is matrix
// file A and the rest matrix file B; without a NUL both files hold the
// whole input. The Rand pair counts of the report are checked against a
// count of the pairs themselves.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "partcmp/partcmp.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

int reported(const std::string& report, const char* label) {
    const std::size_t at = report.find(label);
    check(at != std::string::npos);
    int value = 0;
    check(std::sscanf(report.c_str() + at + std::string(label).size(), "%d", &value) == 1);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t nul = input.find('\0');
    const std::string a = input.substr(0, nul);
    const std::string b = nul == std::string::npos ? input : input.substr(nul + 1);
    const std::vector<std::pair<std::string, std::string>> files = {{"a", a}, {"b", b}};
    FuzzScratch::Visit inside(files);

    auto data = std::make_unique<partcmp::Data>();
    if (partcmp::read_matrix(*data, "a", 0) != partcmp::readOk_c) return 0;
    if (partcmp::read_matrix(*data, "b", 1) != partcmp::readOk_c) return 0;
    if (!partcmp::check_matrices_sizes(*data)) return 0;
    const int n = data->matrix_size[0];
    check(n >= 0 && n <= partcmp::maxSize_c);
    for (int which = 0; which < 2; ++which) {
        partcmp::crt_pdf(*data, which);
        check(data->no_sets[which] >= 0 && data->no_sets[which] <= n);
        for (int k = 1; k <= n; ++k)
            check(data->pdf_array[which][k] >= 0 && data->pdf_array[which][k] <= data->no_sets[which]);
    }
    check(partcmp::write_report(*data, partcmp::compare_partitions(*data), "report"));

    // Pairs of objects placed in both files, together or apart in each.
    int together = 0, apart = 0, onlyA = 0, onlyB = 0;
    const int* categoryA = data->pdf_array[0];
    const int* categoryB = data->pdf_array[1];
    for (int k = 1; k <= n; ++k) {
        if (categoryA[k] == 0 || categoryB[k] == 0) continue;
        for (int l = k + 1; l <= n; ++l) {
            if (categoryA[l] == 0 || categoryB[l] == 0) continue;
            const bool sameA = categoryA[k] == categoryA[l], sameB = categoryB[k] == categoryB[l];
            if (sameA && sameB) ++together;
            else if (!sameA && !sameB) ++apart;
            else if (sameA) ++onlyA;
            else ++onlyB;
        }
    }
    std::ifstream in("report", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    check(reported(report, "\n I = ") == together);
    check(reported(report, "\n II = ") == apart);
    check(reported(report, "\n III = ") == onlyA);
    check(reported(report, "\n IV = ") == onlyB);
    return 0;
}
