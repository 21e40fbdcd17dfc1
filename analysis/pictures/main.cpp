// Writes the pictures of small cases into the folder named on the command
// line, for the picture check: Ekman's colours (as proximities, without
// names), sixteen named aromas, and 150 named objects.
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/clustering.h"
#include "analysis/scaling.h"
#include "analysis/test_data.h"

namespace {

void write(const std::string& folder, const std::string& name, const SquareTable& table) {
    std::ofstream(folder + "/" + name + ".scale.svg") << scaleSvg(scale(table));
    std::ofstream(folder + "/" + name + ".cluster.svg") << clusterSvg(cluster(table));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: analysis_pictures FOLDER\n");
        return 2;
    }
    int p = 0;
    const std::vector<double> cells = analysistest::lowerTriangle("ekman.txt", p);
    const std::string folder = argv[1];
    write(folder, "ekman", {p, cells, true, {}});
    write(folder, "aromas", analysistest::aromaStudy());
    write(folder, "many", analysistest::largeAromaStudy(15));
    return 0;
}
