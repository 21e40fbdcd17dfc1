#ifndef KORUVEX_BASE_NUMBER_FORMAT_H
#define KORUVEX_BASE_NUMBER_FORMAT_H

#include <cstddef>
#include <string>

// Room for any double written by the functions below, terminator included.
const std::size_t numberTextSize_c = 400;

// Each function writes value byte for byte as the printf format named
// beside it does, NUL-terminated, into out (numberTextSize_c bytes), and
// returns the length without the terminator.

// "%g"
std::size_t formatGeneral(char* out, double value);

// "%.<precision>g"
std::size_t formatGeneral(char* out, double value, int precision);

// "%4.2f"
std::size_t formatFixed2(char* out, double value);

// "%-5.<precision>g " (a cell of a matrix on the console)
std::size_t formatShowCell(char* out, double value, int precision);

// The shortest text that reads back as the same double, bit for bit
// ("0.1", "1e+300", "-0"; std::to_chars), for files read again.
std::size_t formatRoundTrip(char* out, double value);

// The same as strings, for the reports and files of the analyses.

// As "%.17g": enough digits to read the same double back.
std::string exactText(double value);

// As "%.<decimals>f", with "-0" shown as "0".
std::string fixedText(double value, int decimals);

// As "%.<digits>g", with "-0" shown as "0".
std::string shortText(double value, int digits);

// text right-aligned in width characters (never cut), as a number in a
// column.
std::string padLeft(const std::string& text, std::size_t width);

#endif
