#include "input/table/table_sortings.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "base/name_or_number.h"
#include "input/table/table_names.h"
#include "matrix/no_value.h"

namespace {

// The value of a key that is a whole number ("7", "-2", "007").
bool wholeNumber(std::string_view key, long long& value) {
    if (key.empty() || key[0] == '+') return false;
    const char* end = key.data() + key.size();
    const std::from_chars_result read = std::from_chars(key.data(), end, value);
    return read.ec == std::errc() && read.ptr == end;
}

// Makes a blank of each control character in name; true when there was one.
bool blankName(std::string& name) {
    if (!holdsControls(name)) return false;
    name = blankControls(name);
    return true;
}

}  // namespace

int TableSortings::addPerson(std::string_view name) {
    personNames_m.emplace_back(name);
    cells_m.emplace_back();
    pilesOfPerson_m.push_back(0);
    pileTextsOfPerson_m.emplace_back();
    return people() - 1;
}

int TableSortings::addObject(std::string_view name) {
    objectNames_m.emplace_back(name);
    return objects() - 1;
}

int TableSortings::personByKey(std::string_view key) {
    if (lastPerson_m >= 0 && key == lastPersonKey_m) return lastPerson_m;
    bool isNew;
    const int id = personKeys_m.id(key, isNew);
    if (isNew) personOfKey_m.push_back(addPerson(key));
    lastPersonKey_m.assign(key.data(), key.size());
    lastPerson_m = personOfKey_m[static_cast<std::size_t>(id)];
    return lastPerson_m;
}

int TableSortings::objectByKey(std::string_view key, std::string_view name) {
    bool isNew;
    const int id = objectKeys_m.id(key, isNew);
    if (isNew) {
        objectOfKey_m.push_back(addObject(name.empty() ? key : name));
        keyNamed_m.push_back(!name.empty());
        long long number = 0;
        if (keysWhole_m && wholeNumber(key, number))
            keyNumbers_m.push_back(number);
        else
            keysWhole_m = false;
    }
    const int object = objectOfKey_m[static_cast<std::size_t>(id)];
    // The first name given names the object, even one that reads like its
    // key; a key that came without one takes the first that comes later.
    if (!name.empty() && !keyNamed_m[static_cast<std::size_t>(id)]) {
        objectNames_m[static_cast<std::size_t>(object)].assign(name);
        keyNamed_m[static_cast<std::size_t>(id)] = true;
    }
    return object;
}

void TableSortings::place(int person, int object, std::string_view pile, std::string_view name) {
    const int text = piles_m.id(pile);
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(person)) << 32) | static_cast<uint32_t>(text);
    auto found = pileNumbers_m.find(key);
    int32_t number;
    if (found != pileNumbers_m.end()) {
        number = found->second;
    } else {
        number = ++pilesOfPerson_m[static_cast<std::size_t>(person)];
        pileNumbers_m.emplace(key, number);
        pileTextsOfPerson_m[static_cast<std::size_t>(person)].push_back(name.empty() ? text : piles_m.id(name));
    }
    std::vector<int32_t>& cells = cells_m[static_cast<std::size_t>(person)];
    if (cells.size() <= static_cast<std::size_t>(object)) cells.resize(static_cast<std::size_t>(object) + 1, 0);
    int32_t& cell = cells[static_cast<std::size_t>(object)];
    if (cell == 0)
        cell = number;
    else if (cell != number)
        cell = twoPiles_c;
}

namespace {

// A kept person's piles, each known by its first object along the row.
std::vector<PileLabel> pileLabelsOf(const Row& row, const std::vector<int32_t>& texts) {
    std::vector<PileLabel> labels(texts.size());
    std::vector<bool> found(texts.size(), false);
    const double* cells = row.cells();
    for (int object = 0; object < row.rowLength(); ++object) {
        if (!(cells[object] >= 1)) continue;  // not sorted
        const std::size_t pile = static_cast<std::size_t>(cells[object]) - 1;
        if (pile < texts.size() && !found[pile]) {
            found[pile] = true;
            labels[pile] = {object, texts[pile]};
        }
    }
    return labels;
}

}  // namespace

std::vector<int> TableSortings::objectOrder() const {
    std::vector<int> order(static_cast<std::size_t>(objects()));
    std::iota(order.begin(), order.end(), 0);
    // Objects of a wide table have no keys; keys are numbered as they come.
    if (!keysWhole_m || keyNumbers_m.size() != order.size()) return order;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return keyNumbers_m[static_cast<std::size_t>(a)] < keyNumbers_m[static_cast<std::size_t>(b)];
    });
    return order;
}

TableSortings::Result TableSortings::build() {
    std::unordered_map<uint64_t, int32_t>().swap(pileNumbers_m);
    Result result;
    result.pdf.reset(new Matrix);
    const int p = objects();
    const std::vector<int> order = objectOrder();
    std::vector<std::string> objectNames;
    objectNames.reserve(static_cast<std::size_t>(p));
    // A name left empty in the file (a blank header cell, say) goes by its
    // number, as it would in a table without names.
    for (int object = 0; object < p; ++object) {
        std::string& name = objectNames_m[static_cast<std::size_t>(order[static_cast<std::size_t>(object)])];
        if (blankName(name)) ++result.blankedNames;
        objectNames.push_back(nameOrNumber(name, object + 1));
    }
    Names names;
    PileLabelTable labels;
    for (int person = 0; person < people(); ++person) {
        std::vector<int32_t> cells;
        cells.swap(cells_m[static_cast<std::size_t>(person)]);
        std::unique_ptr<Row> row(new Row);
        row->reserve(p);
        int sorted = 0, firstTwice = -1;
        for (int object = 0; object < p; ++object) {
            const std::size_t at = static_cast<std::size_t>(order[static_cast<std::size_t>(object)]);
            const int32_t cell = at < cells.size() ? cells[at] : 0;
            if (cell == twoPiles_c && firstTwice < 0) firstTwice = object;
            if (cell > 0) ++sorted;
            row->addItem(cell > 0 ? static_cast<double>(cell) : notSorted_c);
        }
        std::string& given = personNames_m[static_cast<std::size_t>(person)];
        if (blankName(given)) ++result.blankedNames;
        // Numbered as a row of the matrix when kept, by the file's order
        // when left out.
        const std::string name = nameOrNumber(given, person + 1);
        if (firstTwice >= 0) {
            result.leftOut.push_back(
                {name, "'" + objectNames[static_cast<std::size_t>(firstTwice)] + "' in two piles"});
            continue;
        }
        if (sorted < 2) {
            result.leftOut.push_back({name, "fewer than two objects sorted"});
            continue;
        }
        labels.people.push_back(pileLabelsOf(*row, pileTextsOfPerson_m[static_cast<std::size_t>(person)]));
        result.pdf->addRow(std::move(row));
        const std::string kept = nameOrNumber(given, static_cast<int>(names.people.size()) + 1);
        const int piles = pilesOfPerson_m[static_cast<std::size_t>(person)];
        if (piles == 1) result.onePile.push_back(kept);
        if (piles == sorted) result.pilesAlone.push_back(kept);
        if (sorted < p) {
            result.leastSorted = result.partial == 0 ? sorted : std::min(result.leastSorted, sorted);
            result.mostSorted = std::max(result.mostSorted, sorted);
            ++result.partial;
        }
        names.people.push_back(kept);
    }
    names.objects = std::move(objectNames);
    result.pdf->setNames(std::move(names));
    if (!labels.people.empty()) {
        labels.texts.reserve(static_cast<std::size_t>(piles_m.size()));
        for (int text = 0; text < piles_m.size(); ++text) labels.texts.push_back(piles_m.text(text));
        result.pdf->setPileLabels(PileLabels(std::move(labels)));
    }
    return result;
}
