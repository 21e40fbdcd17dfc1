#include "input/anthropac_sortings.h"

#include <algorithm>
#include <string>

#include "base/characters.h"
#include "base/decimal.h"
#include "matrix/no_value.h"

namespace {

// What ends the digits of an object's number: whatever else is glued to
// them belongs to the number.
bool endsNumber(char c) { return c == ';' || isWhiteSpace(c); }

bool isBlankText(const std::string& text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return false;
    return true;
}

// The line feeds before the first character of a sorting: the empty lines
// gathered in front of it.
int leadingLines(const std::string& text) {
    int lines = 0;
    for (char c : text) {
        if (!isWhiteSpace(c)) break;
        if (c == '\n') ++lines;
    }
    return lines;
}

}  // namespace

AnthropacSorting readAnthropacSorting(const std::string& text, int highest) {
    AnthropacSorting sorting;
    std::vector<int64_t>& piles = sorting.piles;
    // The line of each object's mention, to tell two sortings run together
    // from a sorting that names an object twice on one line.
    std::vector<int> lineOf;
    int64_t groupId = 1;
    int line = 0;
    bool named = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (isDecimalDigit(c)) {
            const int value = readDigits(text, pos);
            // Whatever is glued to the digits belongs to the number.
            while (pos < text.size() && !endsNumber(text[pos])) ++pos;
            named = true;
            SortingFault& fault = sorting.fault;
            fault.object = value;
            if (value == 0) {
                fault.kind = SortingFault::objectZero;
            } else if (value > highest) {
                fault.kind =
                    highest == largestObjectNumber_c ? SortingFault::objectTooLarge : SortingFault::objectBeyond;
            } else if (static_cast<std::size_t>(value) < piles.size() && piles[value] != 0) {
                fault.kind = SortingFault::objectTwice;
                fault.acrossLines = lineOf[value] != line;
            } else {
                if (static_cast<std::size_t>(value) >= piles.size()) {
                    piles.resize(static_cast<std::size_t>(value) + 1, 0);
                    lineOf.resize(piles.size(), 0);
                }
                piles[value] = groupId;
                lineOf[value] = line;
                continue;
            }
            piles.clear();
            return sorting;
        }
        if (c == ';') ++groupId;
        if (c == '\n') ++line;
        // White space separates; any other character (a comma, a sign, a
        // letter, a full stop) cannot start an element and is passed.
        ++pos;
    }
    if (!named) sorting.fault.kind = SortingFault::noObject;
    return sorting;
}

Row anthropacRow(const AnthropacSorting& sorting, int p) {
    Row row;
    row.reserve(p);
    for (int j = 1; j <= p; ++j) {
        const int64_t pile = static_cast<std::size_t>(j) < sorting.piles.size() ? sorting.piles[j] : 0;
        row.addItem(pile == 0 ? notSorted_c : static_cast<double>(pile));
    }
    return row;
}

std::string faultLine(const SortingFault& fault, int sorting, int line, int p) {
    if (fault.kind == SortingFault::objectTooLarge)
        return "Object number " + std::to_string(fault.object) + " is larger than 4096 - sorting not used\n";
    std::string text = "Sorting " + std::to_string(sorting);
    if (line > 0) text += " (line " + std::to_string(line) + ")";
    const std::string object = std::to_string(fault.object);
    switch (fault.kind) {
        case SortingFault::objectTwice: text += " names object " + object + " twice"; break;
        case SortingFault::objectZero: text += " names object 0"; break;
        case SortingFault::objectBeyond:
            text += " names object " + object + " of a matrix of " + std::to_string(p) + " objects";
            break;
        case SortingFault::noObject: text += " names no object"; break;
        default: break;
    }
    if (fault.acrossLines) text += ": sortings are separated by an empty line";
    // A file is refused as a whole; a typed sorting alone.
    return text + (line > 0 ? "\n" : " - sorting not used\n");
}

bool readAnthropacSortings(LineReader& reader, std::FILE* out, std::vector<Row>& rows) {
    // Every sorting is read before any row is made: the rows are as long
    // as the largest object that the whole file names.
    std::vector<AnthropacSorting> sortings;
    bool allUsed = true;
    int p = 0;
    int number = 0;
    int lineNumber = 0;
    int startLine = 1;
    std::string lineBuffer;
    std::string res;
    auto handOver = [&]() {
        // Extra empty lines between or after sortings hold no sorting.
        if (!isBlankText(res)) {
            ++number;
            AnthropacSorting sorting = readAnthropacSorting(res, largestObjectNumber_c);
            if (!sorting.ok()) {
                allUsed = false;
                std::fputs(faultLine(sorting.fault, number, startLine + leadingLines(res), 0).c_str(), out);
            } else if (allUsed) {
                p = std::max(p, sorting.largestObject());
                sortings.push_back(std::move(sorting));
            }
        }
        res.clear();
        startLine = lineNumber + 1;
    };
    while (reader.next(lineBuffer)) {
        ++lineNumber;
        res += lineBuffer;
        if (twoNewlinesInARow(res)) handOver();
    }
    if (!res.empty()) handOver();
    if (!allUsed) return false;
    for (const AnthropacSorting& sorting : sortings) rows.push_back(anthropacRow(sorting, p));
    return true;
}

bool twoNewlinesInARow(const std::string& str) {
    std::size_t n = str.size();
    return n >= 2 && str[n - 1] == '\n' && str[n - 2] == '\n';
}
