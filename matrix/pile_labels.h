#ifndef KORUVEX_MATRIX_PILE_LABELS_H
#define KORUVEX_MATRIX_PILE_LABELS_H

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The texts people wrote on their piles, as a card-sort table brings them.
// A pile is known by one of its objects, not by its cell value, so that
// cell arithmetic on the matrix never points a text at another pile.
struct PileLabel {
    int object = 0;  // 0-based: one object of the pile
    int text = 0;    // its text, an index into PileLabelTable::texts
};

struct PileLabelTable {
    std::vector<std::string> texts;              // each distinct text once
    std::vector<std::vector<PileLabel>> people;  // per row of the PDF matrix, its piles
};

// A PDF matrix's pile texts, held once and shared by every copy of the
// matrix. Empty for a study whose piles have no texts; rows added after
// the read (people beyond the table) have none.
class PileLabels {
public:
    PileLabels() = default;
    explicit PileLabels(PileLabelTable table) : table_m(std::make_shared<const PileLabelTable>(std::move(table))) {}

    bool empty() const { return !table_m || table_m->people.empty(); }
    // Person k's piles (0-based); none beyond the table.
    const std::vector<PileLabel>& of(int person) const {
        static const std::vector<PileLabel> none;
        if (!table_m || person < 0 || static_cast<std::size_t>(person) >= table_m->people.size()) return none;
        return table_m->people[static_cast<std::size_t>(person)];
    }
    const std::string& text(const PileLabel& label) const {
        return table_m->texts[static_cast<std::size_t>(label.text)];
    }

private:
    std::shared_ptr<const PileLabelTable> table_m;
};

#endif
