#include "burton/burton_matrix_data.h"

#include <cstdio>

#include "text/output_file.h"

BurtonMatrixData::BurtonMatrixData() : numberOfMatrices_m(0) {}

BurtonMatrixData::~BurtonMatrixData() = default;

Matrix* BurtonMatrixData::getMatrix(int i) const {
    if (i < 1 || i > numberOfMatrices_m) return nullptr;
    return coocurrenceMatrices_ppm[i - 1].get();
}

void BurtonMatrixData::show() const {
    for (int i = 1; i <= numberOfMatrices_m; ++i) {
        getMatrix(i)->show(3);
        std::printf("\n");
    }
}

bool BurtonMatrixData::save(const char* name) const {
    return writeMatrixTextFile(name, [this](OutputFile& file) {
        for (int n = 1; n <= numberOfMatrices_m; ++n) {
            getMatrix(n)->writeRows(file);
            if (n != numberOfMatrices_m) file.put('\n');
        }
    });
}
