// Writes the pictures of a small case (Ekman's colours, as proximities)
// into the folder named on the command line, for the picture check.
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/clustering.h"
#include "analysis/scaling.h"
#include "analysis/test_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: analysis_pictures FOLDER\n");
        return 2;
    }
    int p = 0;
    const std::vector<double> cells = analysistest::lowerTriangle("ekman.txt", p);
    const std::string folder = argv[1];
    std::ofstream(folder + "/ekman.scale.svg") << scaleSvg(scale({p, cells, true, {}}));
    std::ofstream(folder + "/ekman.cluster.svg") << clusterSvg(cluster({p, cells, true, {}}));
    return 0;
}
