#include "analysis/workbook/workbook.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/consensus/consensus.h"
#include "analysis/groups/groups.h"
#include "analysis/groups/study_similarity.h"
#include "analysis/heatmap/heat_map.h"
#include "analysis/stability/stability.h"
#include "analysis/workbook/people_table.h"
#include "base/interruption.h"
#include "base/number_format.h"

namespace {

// The object names across the top; a note instead where they do not fit.
Sheet similarityFrame(const NameList& names, int objects) {
    Sheet sheet;
    sheet.name = "Similarity";
    sheet.similarity = true;
    if (objects > sheetColumns_c - 1) {
        sheet.note = "The study has " + std::to_string(objects) + " objects, more than the " +
                     std::to_string(sheetColumns_c - 1) + " columns a sheet holds beside the names";
        return sheet;
    }
    sheet.header.push_back("");
    for (int k = 1; k <= objects; ++k) sheet.header.push_back(nameOrNumber(names, k));
    sheet.rows = static_cast<std::size_t>(objects);
    return sheet;
}

// A cell's number; none for a pair without a value.
CsvCell valueCell(double value) { return numberCell(std::isnan(value) ? "" : exactText(value)); }

// Below the diagonal, where the counts of a pair are kept.
std::size_t pairIndex(int a, int b, int objects) {
    const std::size_t hi = static_cast<std::size_t>(a > b ? a : b), lo = static_cast<std::size_t>(a > b ? b : a);
    return hi * static_cast<std::size_t>(objects) + lo;
}

Sheet similarityOfStudy(const std::shared_ptr<const StudySimilarity>& study) {
    Sheet sheet = similarityFrame(study->names, study->objects);
    if (!sheet.note.empty()) return sheet;
    sheet.scale = {true, 0, 100};
    sheet.row = [study](std::size_t k) {
        const int a = static_cast<int>(k), p = study->objects;
        std::vector<CsvCell> row{textCell(nameOrNumber(study->names, a + 1))};
        for (int b = 0; b < p; ++b) {
            if (a == b) {
                row.push_back(valueCell(100));
                continue;
            }
            const std::size_t pair = pairIndex(a, b, p);
            const std::uint32_t sorted = study->sortedBoth[pair];
            row.push_back(valueCell(sorted ? 100.0 * study->together[pair] / sorted : NAN));
        }
        return row;
    };
    return sheet;
}

Sheet similarityOfTable(const SquareTable& table, int people) {
    const int p = table.objects;
    Sheet sheet = similarityFrame(table.names, p);
    if (!sheet.note.empty()) return sheet;
    const bool percent = readsAsPercent(table, people);
    bool any = false;
    double lo = 0, hi = 0;
    for (int a = 1; a < p; ++a)
        for (int b = 0; b < a; ++b) {
            const double v = table.at(a, b);
            if (!std::isfinite(v)) continue;
            lo = any ? std::fmin(lo, v) : v;
            hi = any ? std::fmax(hi, v) : v;
            any = true;
        }
    if (percent)
        sheet.scale = {true, 0, 100};
    else
        sheet.scale = table.proximity ? SimilarityScale{false, lo, hi} : SimilarityScale{false, hi, lo};
    sheet.row = [table, percent, people](std::size_t k) {
        const int a = static_cast<int>(k);
        std::vector<CsvCell> row{textCell(table.label(a + 1))};
        for (int b = 0; b < table.objects; ++b) {
            const double v = table.at(a, b);
            row.push_back(valueCell(percent ? 100 * v / people : v));
        }
        return row;
    };
    return sheet;
}

// The pairs before those of object a (0-based) among p objects.
long long pairsBefore(long long a, long long p) { return a * (2 * p - a - 1) / 2; }

// Row k of the pairs (a, b), a < b, a by a: a from the root of
// pairsBefore(a) = k, put right where rounding moved it.
std::pair<int, int> pairOfRow(long long k, int objects) {
    const long long p = objects;
    const double w = 2.0 * static_cast<double>(p) - 1;
    long long a = static_cast<long long>((w - std::sqrt(w * w - 8.0 * static_cast<double>(k))) / 2);
    a = std::max(0LL, std::min(a, p - 2));
    while (a > 0 && pairsBefore(a, p) > k) --a;
    while (a + 1 < p - 1 && pairsBefore(a + 1, p) <= k) ++a;
    return {static_cast<int>(a), static_cast<int>(a + 1 + k - pairsBefore(a, p))};
}

// Each pair (a, b), a before b, in the order the objects come.
Sheet countsOfStudy(const std::shared_ptr<const StudySimilarity>& study) {
    Sheet sheet;
    sheet.name = "Counts";
    const long long p = study->objects, pairs = p * (p - 1) / 2;
    if (pairs > sheetRows_c - 1) {
        sheet.note = "The study has " + std::to_string(pairs) + " pairs of objects, more than the " +
                     std::to_string(sheetRows_c - 1) + " rows a sheet holds";
        return sheet;
    }
    sheet.header = {"object_a", "label_a", "object_b", "label_b", "together", "sorted_both"};
    sheet.rows = static_cast<std::size_t>(pairs);
    sheet.row = [study](std::size_t k) {
        const int objects = study->objects;
        const std::pair<int, int> ab = pairOfRow(static_cast<long long>(k), objects);
        const int a = ab.first, b = ab.second;
        const std::size_t pair = pairIndex(a, b, objects);
        return std::vector<CsvCell>{numberCell(std::to_string(a + 1)),
                                    textCell(nameOrNumber(study->names, a + 1)),
                                    numberCell(std::to_string(b + 1)),
                                    textCell(nameOrNumber(study->names, b + 1)),
                                    numberCell(std::to_string(study->together[pair])),
                                    numberCell(std::to_string(study->sortedBoth[pair]))};
    };
    return sheet;
}

Sheet tableSheet(const char* name, CsvTable table) {
    Sheet sheet;
    sheet.name = name;
    sheet.header = std::move(table.header);
    sheet.rows = table.rows.size();
    auto rows = std::make_shared<const std::vector<std::vector<CsvCell>>>(std::move(table.rows));
    sheet.row = [rows](std::size_t k) { return (*rows)[k]; };
    return sheet;
}

// The groups, then the pile names where there are any.
void addGroups(Workbook& book, const GroupsResult& groups) {
    book.sheets.push_back(tableSheet("Groups", groupsTable(groups)));
    if (groups.pileNamed()) book.sheets.push_back(tableSheet("Pile names", pilesTable(groups)));
}

// The stability analysis's cards, with the seed and resamples of its own
// files, so that the sheet and the file hold the same numbers.
Sheet cardsOf(const SortingTable& sortings, std::size_t threads) {
    if (sortings.people < 3) {
        Sheet sheet;
        sheet.name = "Cards";
        sheet.note = "The study has " + std::to_string(sortings.people) +
                     (sortings.people == 1 ? " person" : " people") + ": the stability of the groups needs at least 3";
        return sheet;
    }
    const StabilityResult result = stabilityOf(sortings, threads);
    if (interrupted()) return Sheet();
    return tableSheet("Cards", cardsTable(result));
}

Sheet peopleOf(const SortingTable& sortings) {
    const int compared = peopleCompared(sortings);
    if (compared < 3) {
        Sheet sheet;
        sheet.name = "People";
        sheet.note = "Only " + std::to_string(compared) + (compared == 1 ? " person is" : " people are") +
                     " left once those who put every object in one pile or every object alone are left out: "
                     "the consensus of the people needs at least 3";
        return sheet;
    }
    const ConsensusResult result = consensus(sortings);
    if (interrupted()) return Sheet();
    if (refusal(result) != ConsensusRefusal::none) {
        // Two people with fewer than 3 objects in common have nothing to
        // agree on: the people have no consensus to show.
        Sheet sheet;
        sheet.name = "People";
        sheet.note = "People " + sortings.names.personLabel(result.tooFewShared.first + 1) + " and " +
                     sortings.names.personLabel(result.tooFewShared.second + 1) +
                     " have fewer than 3 objects sorted in common: the consensus of the people needs at least 3";
        return sheet;
    }
    return tableSheet("People", peopleTable(result));
}

}  // namespace

Workbook workbookOfSortings(const SortingTable& sortings, const PileLabels& labels, std::size_t threads) {
    Workbook book;
    const auto study = std::make_shared<const StudySimilarity>(similarityOfSortings(sortings));
    if (interrupted()) return Workbook();
    book.sheets.push_back(similarityOfStudy(study));
    book.sheets.push_back(countsOfStudy(study));
    const GroupsResult groups = groupsOfSortings(sortings, labels);
    if (interrupted()) return Workbook();
    addGroups(book, groups);
    book.sheets.push_back(cardsOf(sortings, threads));
    if (interrupted()) return Workbook();
    book.sheets.push_back(peopleOf(sortings));
    if (interrupted()) return Workbook();
    return book;
}

Workbook workbookOfTable(const SquareTable& table, int people) {
    Workbook book;
    book.sheets.push_back(similarityOfTable(table, people));
    const GroupsResult groups = groupsOfTable(table);
    if (interrupted()) return Workbook();
    addGroups(book, groups);
    return book;
}
