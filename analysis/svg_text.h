#ifndef KORUVEX_ANALYSIS_SVG_TEXT_H
#define KORUVEX_ANALYSIS_SVG_TEXT_H

#include <string>
#include <vector>

// Small pieces of the SVG pictures of the analyses; coordinates in pixels
// with two decimals.

std::string svgNumber(double value);

// The XML declaration and the opening svg element of a picture of the given
// size, with a white background and the common styles.
std::string svgOpen(int width, int height);

// text at (x, y); anchor is "start", "middle" or "end". The text is
// numbers and plain words, never markup.
std::string svgText(double x, double y, const std::string& text, const char* anchor, const char* cssClass = "");
// The same, turned a quarter to the left about (x, y), to read upwards.
std::string svgTurnedText(double x, double y, const std::string& text, const char* anchor, const char* cssClass = "");

// text with the characters XML gives a meaning (& < > ") written as
// entities, for names that are any text.
std::string svgEscaped(const std::string& text);

std::string svgLine(double x1, double y1, double x2, double y2, const char* cssClass);

// Round numbers for an axis from lo to hi, about five and never more than
// thirteen of them, rising (lo alone when the range is empty).
std::vector<double> roundTicks(double lo, double hi);

#endif
