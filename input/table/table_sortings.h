#ifndef KORUVEX_INPUT_TABLE_TABLE_SORTINGS_H
#define KORUVEX_INPUT_TABLE_TABLE_SORTINGS_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input/table/text_ids.h"
#include "matrix/matrix.h"

// Sortings gathered from the cells of a table in any order, then made into
// a PDF matrix: one row per person who sorted at least two objects, each
// into exactly one pile, pile numbers 1, 2, ... in the order that person's
// piles first came (an object the person did not place not sorted), the
// piles' texts kept beside it.
class TableSortings {
public:
    // A new person or object of the given name, numbered from 0.
    int addPerson(std::string_view name);
    int addObject(std::string_view name);
    // The person or object that key stands for: a new one (named name) the
    // first time the key comes.
    int personByKey(std::string_view key);
    int objectByKey(std::string_view key, std::string_view name);

    // person put object into the pile of that text, named name (the pile's
    // text when empty; the first name given names the pile). A second
    // placing in the same pile changes nothing; in another pile it leaves
    // the person out.
    void place(int person, int object, std::string_view pile, std::string_view name = {});

    int objects() const { return static_cast<int>(objectNames_m.size()); }
    int people() const { return static_cast<int>(personNames_m.size()); }

    struct LeftOut {
        std::string person;
        std::string reason;
    };
    struct Result {
        std::unique_ptr<Matrix> pdf;  // the people kept, with the names
        std::vector<LeftOut> leftOut;
        // Names whose control characters were made blanks.
        int blankedNames = 0;
        // Of the people kept: how many sorted only some of the objects, and
        // the least and most such a person sorted.
        int partial = 0, leastSorted = 0, mostSorted = 0;
        // The people kept who put every object they sorted into one pile,
        // or each into a pile of its own.
        std::vector<std::string> onePile, pilesAlone;
    };
    // Empties what was gathered as the matrix grows, so that the two are
    // not held whole at once.
    Result build();

private:
    static const int32_t twoPiles_c = -1;

    // The objects in the order of their keys when every key is a whole
    // number, else in the order they came: order[k] is the object that
    // becomes object k.
    std::vector<int> objectOrder() const;
    // What a person placed: how many objects, and the first (position[k]
    // being the place of object k in the matrix) put into two piles.
    struct Placed {
        int sorted = 0;
        int firstTwice = -1;
    };
    Placed placedBy(int person, const std::vector<int>& position) const;
    // The objects' names in that order, taken from the reader, blanked and
    // numbered where empty.
    std::vector<std::string> objectNamesIn(const std::vector<int>& order, int& blanked);
    // Counts a person kept (so named) in the result's tallies.
    void count(Result& result, const std::string& kept, int person, int sorted) const;

    std::vector<std::string> personNames_m;
    std::vector<std::string> objectNames_m;
    TextIds personKeys_m;
    std::vector<int> personOfKey_m;
    TextIds objectKeys_m;
    std::vector<int> objectOfKey_m;
    // Per object key: whether a name has come for it yet.
    std::vector<bool> keyNamed_m;
    // Per object key, its value while every key so far is a whole number.
    std::vector<long long> keyNumbers_m;
    bool keysWhole_m = true;
    TextIds piles_m;
    // (person, pile text) -> that person's pile number.
    std::unordered_map<uint64_t, int32_t> pileNumbers_m;
    std::vector<int32_t> pilesOfPerson_m;
    // Per person, per pile number - 1: the pile's text.
    std::vector<std::vector<int32_t>> pileTextsOfPerson_m;
    // Per person, per object: the pile number, 0 while unsorted, or
    // twoPiles_c.
    std::vector<std::vector<int32_t>> cells_m;
    // The key of the last person looked up: rows of one person mostly come
    // together.
    std::string lastPersonKey_m;
    int lastPerson_m = -1;
};

#endif
