#include "burton/burton_matrix_data.h"

#include <cstdio>

#include "text/output_file.h"

BurtonMatrixData::BurtonMatrixData() : numberOfMatrices_m(0) {}

BurtonMatrixData::~BurtonMatrixData() = default;

Matrix* BurtonMatrixData::getMatrix(int i) const {
    if (i < 1 || i > numberOfMatrices_m) return nullptr;
    return coocurrenceMatrices_ppm[i - 1].get();
}

void BurtonMatrixData::addMatrix(std::unique_ptr<Matrix> matrix) {
    coocurrenceMatrices_ppm.push_back(std::move(matrix));
    ++numberOfMatrices_m;
}

void BurtonMatrixData::show(std::FILE* out) const {
    for (int i = 1; i <= numberOfMatrices_m; ++i) {
        getMatrix(i)->show(3, out);
        std::fputc('\n', out);
    }
}

bool BurtonMatrixData::save(const char* name, std::FILE* out) const {
    return writeMatrixTextFile(name, [this](OutputFile& file) {
        for (int n = 1; n <= numberOfMatrices_m; ++n) {
            getMatrix(n)->writeRows(file);
            if (n != numberOfMatrices_m) file.put('\n');
        }
    }, out);
}
