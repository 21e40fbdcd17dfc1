#include "input/table/table_square.h"

#include <cmath>
#include <limits>

#include "base/characters.h"
#include "base/decimal.h"
#include "base/number_format.h"

bool readTableNumber(std::string_view field, char delimiter, double& value) {
    std::string text(field);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDecimalDigit(text[i])) ++i, ++digits;
    if (i < text.size() && (text[i] == '.' || (text[i] == ',' && delimiter != ','))) {
        text[i++] = '.';
        while (i < text.size() && isDecimalDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        std::size_t exponentDigits = 0;
        while (j < text.size() && isDecimalDigit(text[j])) ++j, ++exponentDigits;
        if (exponentDigits == 0) return false;
        i = j;
    }
    if (i != text.size()) return false;
    value = readDecimal(text.c_str());
    return true;
}

TableSquare::TableSquare(const std::vector<std::string_view>& names, char delimiter)
    : p_m(static_cast<int>(names.size())), delimiter_m(delimiter) {
    for (std::string_view name : names) names_m.emplace_back(name);
}

bool TableSquare::offer(const std::vector<std::string_view>& row) {
    if (!possible_m) return false;
    if (rows_m >= p_m || row.empty() || row[0] != names_m[static_cast<std::size_t>(rows_m)]) {
        possible_m = false;
        std::vector<double>().swap(cells_m);
        return false;
    }
    for (int c = 0; c < p_m; ++c) {
        const std::string_view field =
            static_cast<std::size_t>(c) + 1 < row.size() ? row[static_cast<std::size_t>(c) + 1] : std::string_view();
        double value = std::numeric_limits<double>::quiet_NaN();
        if (!field.empty() && !readTableNumber(field, delimiter_m, value) && badRow_m < 0) {
            badRow_m = rows_m;
            badColumn_m = c;
            badText_m = std::string(field);
        }
        cells_m.push_back(value);
    }
    ++rows_m;
    return true;
}

bool TableSquare::finish(const std::string& file, SquareTable& table, std::string& refusal) const {
    const int p = p_m;
    auto name = [&](int k) { return "'" + names_m[static_cast<std::size_t>(k)] + "'"; };
    if (badRow_m >= 0) {
        refusal = "The table in '" + file + "' holds '" + badText_m + "' in row " + name(badRow_m) + ", column " +
                  name(badColumn_m) + ", which is not a number\n";
        return false;
    }
    std::vector<double> cells = cells_m;
    auto at = [&](int r, int c) -> double& {
        return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(p) + static_cast<std::size_t>(c)];
    };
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
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c)
            if (std::isnan(at(r, c))) {
                refusal =
                    "The table in '" + file + "' has an empty cell in row " + name(r) + ", column " + name(c) + "\n";
                return false;
            }
    for (int r = 0; r < p; ++r)
        for (int c = 0; c < p; ++c)
            if (at(r, c) != at(c, r)) {
                char a[numberTextSize_c + 1], b[numberTextSize_c + 1];
                a[formatGeneral(a, at(r, c))] = '\0';
                b[formatGeneral(b, at(c, r))] = '\0';
                refusal = "The table in '" + file + "' is not symmetric: row " + name(r) + ", column " + name(c) +
                          " holds " + a + " but row " + name(c) + ", column " + name(r) + " holds " + b + "\n";
                return false;
            }
    bool zeroDiagonal = true;
    for (int k = 0; k < p; ++k)
        if (at(k, k) != 0.0) zeroDiagonal = false;
    table.objects = p;
    table.cells = std::move(cells);
    table.proximity = !zeroDiagonal;
    table.names = names_m;
    // An empty name would print as nothing: the object goes by its number.
    for (int k = 0; k < p; ++k)
        if (table.names[static_cast<std::size_t>(k)].empty())
            table.names[static_cast<std::size_t>(k)] = std::to_string(k + 1);
    return true;
}
