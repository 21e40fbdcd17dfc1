#include "matrix/no_value.h"

#include <cstring>

#include "base/characters.h"
#include "base/number_format.h"

bool isNotSortedToken(std::string_view token) { return token == noValueText_c || equalIgnoringCase(token, "na"); }

std::size_t formatFileCell(char* out, double value) {
    if (!hasValue(value)) {
        std::memcpy(out, ". ", 3);
        return 2;
    }
    std::size_t n = formatGeneral(out, value);
    out[n++] = ' ';
    out[n] = '\0';
    return n;
}

std::size_t formatConsoleCell(char* out, double value, int precision) {
    if (hasValue(value)) return formatShowCell(out, value, precision);
    // As wide as "%-5.<precision>g " makes a short number.
    std::memcpy(out, ".     ", 7);
    return 6;
}
