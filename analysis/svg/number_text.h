#ifndef KORUVEX_ANALYSIS_NUMBER_TEXT_H
#define KORUVEX_ANALYSIS_NUMBER_TEXT_H

#include <string>

// Numbers as the reports and files of the analyses write them. They go
// through std::to_chars, so the locale never changes a byte.

// As "%.17g": enough digits to read the same double back.
std::string exactText(double value);

// As "%.<decimals>f", with "-0" shown as "0".
std::string fixedText(double value, int decimals);

// As "%.<digits>g".
std::string shortText(double value, int digits);

// text right-aligned in width characters (never cut).
std::string padLeft(const std::string& text, std::size_t width);

#endif
