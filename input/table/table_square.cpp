#include "input/table/table_square.h"

#include <cmath>
#include <limits>

#include "base/characters.h"
#include "base/decimal.h"
#include "base/huge_pages.h"
#include "base/number_format.h"
#include "input/table/table_names.h"
#include "matrix/no_value.h"

bool readTableNumber(std::string_view field, char delimiter, double& value) {
    const std::size_t comma = field.find(',');
    if (delimiter == ',' || comma == std::string_view::npos) return readWholeDecimal(field, value);
    // A decimal comma, where commas do not part the fields.
    std::string text(field);
    text[comma] = '.';
    return readWholeDecimal(text, value);
}

TableSquare::TableSquare(const std::vector<std::string_view>& names, char delimiter) : delimiter_m(delimiter) {
    names_m.reserve(names.size());
    for (std::string_view name : names) {
        const bool controls = holdsControls(name);
        if (controls) ++blanked_m;
        names_m.push_back(controls ? blankControls(name) : std::string(name));
    }
    for (std::size_t k = 0; k < names_m.size(); ++k) index_m[names_m[k]].objects.push_back(static_cast<int>(k));
    taken_m.assign(names_m.size(), false);
}

int TableSquare::take(std::string_view name) {
    std::string blanked;
    if (holdsControls(name)) name = blanked = blankControls(name);
    auto found = index_m.find(name);
    if (found == index_m.end() || found->second.rows >= found->second.objects.size()) return -1;
    const int object = found->second.objects[found->second.rows++];
    taken_m[static_cast<std::size_t>(object)] = true;
    return object;
}

bool TableSquare::names(std::string_view name) const {
    return index_m.count(holdsControls(name) ? blankControls(name) : std::string(name)) > 0;
}

int TableSquare::firstWithoutRow() const {
    for (int k = 0; k < objects(); ++k)
        if (!taken_m[static_cast<std::size_t>(k)]) return k;
    return -1;
}

void TableSquare::forgetRows() {
    taken_m.assign(names_m.size(), false);
    for (auto& named : index_m) named.second.rows = 0;
}

void TableSquare::readRow(int object, const std::vector<std::string_view>& row) {
    const int p = objects();
    if (object >= 0 && cells_m.empty()) {
        const std::size_t cells = static_cast<std::size_t>(p) * static_cast<std::size_t>(p);
        // The analyses walk a square matrix down its columns.
        reserveOnHugePages(cells_m, cells);
        cells_m.assign(cells, std::numeric_limits<double>::quiet_NaN());
    }
    const int given = static_cast<int>(row.size()) - 1 < p ? static_cast<int>(row.size()) - 1 : p;
    for (int c = 0; c < given; ++c) {
        const std::string_view field = row[static_cast<std::size_t>(c) + 1];
        // Empty, or "NA" as R writes it: a pair without a value.
        if (field.empty() || isNotSortedToken(field)) continue;
        double value;
        if (readTableNumber(field, delimiter_m, value)) {
            if (object >= 0) at(object, c) = value;
        } else if (!bad_m) {
            bad_m = true;
            badRow_m = object >= 0 ? name(object) : blankControls(row[0]);
            badColumn_m = name(c);
            badText_m = blankControls(field);
        }
    }
}

bool TableSquare::finish(const std::string& file, SquareTable& table, std::string& refusal) {
    const int p = objects();
    if (!allNumbers()) {
        refusal = "The table in '" + file + "' holds '" + badText_m + "' in row '" + badRow_m + "', column '" +
                  badColumn_m + "', which is not a number\n";
        return false;
    }
    if (!mirror(file, refusal)) return false;
    bool zeroDiagonal = true;
    for (int k = 0; k < p; ++k)
        if (at(k, k) != 0.0) zeroDiagonal = false;
    table.objects = p;
    table.cells = std::move(cells_m);
    table.proximity = !zeroDiagonal;
    table.names = std::move(names_m);
    // An empty name would print as nothing: the object goes by its number.
    for (int k = 0; k < p; ++k)
        if (table.names[static_cast<std::size_t>(k)].empty())
            table.names[static_cast<std::size_t>(k)] = std::to_string(k + 1);
    return true;
}

namespace {

std::string cellText(double value) {
    if (std::isnan(value)) return "nothing";
    char text[numberTextSize_c + 1];
    text[formatGeneral(text, value)] = '\0';
    return text;
}

}  // namespace

bool TableSquare::mirror(const std::string& file, std::string& refusal) {
    const int p = objects();
    auto quoted = [&](int k) { return "'" + name(k) + "'"; };
    bool upperEmpty = true, lowerEmpty = true;
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            if (c > r && !std::isnan(at(r, c))) upperEmpty = false;
            if (c < r && !std::isnan(at(r, c))) lowerEmpty = false;
        }
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            if (r == c) {
                if (std::isnan(at(r, c))) at(r, c) = 0.0;
            } else if (upperEmpty && c > r) {
                at(r, c) = at(c, r);
            } else if (lowerEmpty && !upperEmpty && c < r) {
                at(r, c) = at(c, r);
            }
        }
    // A pair may be without a value in both halves; with a value in only
    // one, the halves differ.
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c) {
            const double a = at(r, c), b = at(c, r);
            if (a == b || (std::isnan(a) && std::isnan(b))) continue;
            refusal = "The table in '" + file + "' is not symmetric: row " + quoted(r) + ", column " + quoted(c) +
                      " holds " + cellText(a) + " but row " + quoted(c) + ", column " + quoted(r) + " holds " +
                      cellText(b) + "\n";
            return false;
        }
    return true;
}
