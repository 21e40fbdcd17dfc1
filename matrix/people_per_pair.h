#ifndef KORUVEX_MATRIX_PEOPLE_PER_PAIR_H
#define KORUVEX_MATRIX_PEOPLE_PER_PAIR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// For a sum over people of whom some did not sort every object: n(a, b),
// the number of people with a value for the pair, p x p row by row
// (counts[a * p + b], 0-based), held once and shared by every copy. Empty
// when every pair has a value from every person, as in a complete study.
class PeoplePerPair {
public:
    PeoplePerPair() = default;
    explicit PeoplePerPair(std::vector<int32_t> counts)
        : counts_m(std::make_shared<const std::vector<int32_t>>(std::move(counts))) {}

    bool empty() const { return size() == 0; }
    std::size_t size() const { return counts_m ? counts_m->size() : 0; }
    int32_t operator[](std::size_t k) const { return (*counts_m)[k]; }
    const std::vector<int32_t>& values() const { return counts_m ? *counts_m : none(); }

private:
    static const std::vector<int32_t>& none() {
        static const std::vector<int32_t> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<int32_t>> counts_m;
};

#endif
