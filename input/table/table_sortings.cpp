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
std::vector<PileLabel> pileLabelsOf(const double* row, int p, const std::vector<int32_t>& texts) {
    std::vector<PileLabel> labels(texts.size());
    std::vector<bool> found(texts.size(), false);
    for (int object = 0; object < p; ++object) {
        if (!(row[object] >= 1)) continue;  // not sorted
        const std::size_t pile = static_cast<std::size_t>(row[object]) - 1;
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

TableSortings::Placed TableSortings::placedBy(int person, const std::vector<int>& position) const {
    Placed placed;
    const std::vector<int32_t>& cells = cells_m[static_cast<std::size_t>(person)];
    for (std::size_t at = 0; at < cells.size(); ++at) {
        if (cells[at] > 0) ++placed.sorted;
        const int object = position[at];
        if (cells[at] == twoPiles_c && (placed.firstTwice < 0 || object < placed.firstTwice))
            placed.firstTwice = object;
    }
    return placed;
}

std::vector<std::string> TableSortings::objectNamesIn(const std::vector<int>& order, int& blanked) {
    std::vector<std::string> names;
    names.reserve(order.size());
    // A name left empty in the file (a blank header cell, say) goes by its
    // number, as it would in a table without names.
    for (std::size_t object = 0; object < order.size(); ++object) {
        std::string& name = objectNames_m[static_cast<std::size_t>(order[object])];
        if (blankName(name)) ++blanked;
        // The reader is done with its names: they move into the matrix's.
        if (name.empty())
            names.push_back(nameOrNumber(name, static_cast<int>(object) + 1));
        else
            names.push_back(std::move(name));
    }
    return names;
}

void TableSortings::count(Result& result, const std::string& kept, int person, int sorted) const {
    const int piles = pilesOfPerson_m[static_cast<std::size_t>(person)];
    if (piles == 1) result.onePile.push_back(kept);
    if (piles == sorted) result.pilesAlone.push_back(kept);
    if (sorted == objects()) return;
    result.leastSorted = result.partial == 0 ? sorted : std::min(result.leastSorted, sorted);
    result.mostSorted = std::max(result.mostSorted, sorted);
    ++result.partial;
}

TableSortings::Result TableSortings::build() {
    std::unordered_map<uint64_t, int32_t>().swap(pileNumbers_m);
    Result result;
    const int p = objects();
    const std::vector<int> order = objectOrder();
    std::vector<int> position(order.size());
    for (std::size_t object = 0; object < order.size(); ++object)
        position[static_cast<std::size_t>(order[object])] = static_cast<int>(object);
    Names names;
    std::vector<std::string> objectNames = objectNamesIn(order, result.blankedNames);
    // Who is kept first, so that the matrix is made at its size once.
    std::vector<Placed> placed;
    std::size_t kept = 0;
    for (int person = 0; person < people(); ++person) {
        placed.push_back(placedBy(person, position));
        if (placed.back().firstTwice < 0 && placed.back().sorted >= 2) ++kept;
    }
    std::vector<double> rows;
    rows.reserve(kept * static_cast<std::size_t>(p));
    PileLabelTable labels;
    for (int person = 0; person < people(); ++person) {
        std::vector<int32_t> cells;
        cells.swap(cells_m[static_cast<std::size_t>(person)]);
        std::string& given = personNames_m[static_cast<std::size_t>(person)];
        if (blankName(given)) ++result.blankedNames;
        // Numbered as a row of the matrix when kept, by the file's order
        // when left out.
        const Placed& was = placed[static_cast<std::size_t>(person)];
        if (was.firstTwice >= 0 || was.sorted < 2) {
            const std::string reason =
                was.firstTwice >= 0 ? "'" + objectNames[static_cast<std::size_t>(was.firstTwice)] + "' in two piles"
                                    : "fewer than two objects sorted";
            result.leftOut.push_back({nameOrNumber(given, person + 1), reason});
            continue;
        }
        const std::size_t start = rows.size();
        for (int object = 0; object < p; ++object) {
            const std::size_t at = static_cast<std::size_t>(order[static_cast<std::size_t>(object)]);
            const int32_t cell = at < cells.size() ? cells[at] : 0;
            rows.push_back(cell > 0 ? static_cast<double>(cell) : notSorted_c);
        }
        labels.people.push_back(
            pileLabelsOf(rows.data() + start, p, pileTextsOfPerson_m[static_cast<std::size_t>(person)]));
        names.people.push_back(nameOrNumber(given, static_cast<int>(names.people.size()) + 1));
        count(result, names.people[names.people.size() - 1], person, was.sorted);
    }
    result.pdf.reset(kept > 0 ? new Matrix(static_cast<int>(kept), p, std::move(rows)) : new Matrix);
    names.objects = std::move(objectNames);
    result.pdf->setNames(std::move(names));
    if (!labels.people.empty()) {
        labels.texts.reserve(static_cast<std::size_t>(piles_m.size()));
        for (int text = 0; text < piles_m.size(); ++text) labels.texts.push_back(piles_m.text(text));
        result.pdf->setPileLabels(PileLabels(std::move(labels)));
    }
    return result;
}
