// partcmp A B OUT: compares the partitions held in matrix files A and B and
// writes the report to OUT. Exit status 0 on success, 1 on any error.
#include <csignal>
#include <memory>

#include "partcmp/partcmp.h"

int main(int argc, char** argv) {
    // Past a file size limit a write fails and is reported like any other.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc != 4) {
        partcmp::print_usage();
        return 1;
    }
    // Both inputs are read and checked before the report file is created,
    // so a bad input leaves no report behind.
    auto data = std::make_unique<partcmp::Data>();
    if (partcmp::read_matrix(*data, argv[1], 0) != partcmp::readOk_c) return 1;
    if (partcmp::read_matrix(*data, argv[2], 1) != partcmp::readOk_c) return 1;
    if (!partcmp::check_matrices_sizes(*data)) return 1;
    partcmp::crt_pdf(*data, 0);
    partcmp::crt_pdf(*data, 1);
    const partcmp::Comparison comparison = partcmp::compare_partitions(*data);
    return partcmp::write_report(*data, comparison, argv[3]) ? 0 : 1;
}
