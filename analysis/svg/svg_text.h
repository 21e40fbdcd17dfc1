#ifndef KORUVEX_ANALYSIS_SVG_TEXT_H
#define KORUVEX_ANALYSIS_SVG_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

#include "base/utf8.h"

// Small pieces of the SVG pictures of the analyses; coordinates in pixels
// with two decimals.

std::string svgNumber(double value);

// The XML declaration and the opening svg element of a picture of the given
// size, with a white background and the common styles.
std::string svgOpen(int width, int height);

// The font size of the "label" class (names and numbers of objects), in
// pixels; what places labels judges a label by a box this high and 0.6 of
// it wide per character.
constexpr double labelFontSize_c = 11;
constexpr double labelCharWidth_c = 0.6 * labelFontSize_c;
// Labels longer than this, in characters (code points), are shortened.
constexpr std::size_t labelLength_c = 30;

// text with what XML reserves escaped, as character data or an attribute
// value. Bytes that are not UTF-8 become U+FFFD and control characters a
// blank: XML has no way to write either.
std::string svgEscaped(const std::string& text);

// A name as a picture shows it: whole up to labelLength_c characters, else
// its first labelLength_c - 1 characters and "…".
std::string shownName(const std::string& name);
// The width in pixels that svgLabel() of name is judged to take: its
// characters once shortened, each charWidth wide (that of the "label"
// class unless the label has a font of its own).
double labelWidthOf(const std::string& name, double charWidth = labelCharWidth_c);

// text at (x, y); anchor is "start", "middle" or "end". The text is written
// as it is, XML-escaped.
std::string svgText(double x, double y, const std::string& text, const char* anchor, const char* cssClass = "");
// The same, turned a quarter to the left about (x, y), to read upwards.
std::string svgTurnedText(double x, double y, const std::string& text, const char* anchor, const char* cssClass = "");
// An object's name (or number) in the "label" class (or another), shortened
// as shownName() does; a shortened name carries the whole one in a <title>.
std::string svgLabel(double x, double y, const std::string& name, const char* anchor, bool turned = false,
                     const char* cssClass = "label");

std::string svgLine(double x1, double y1, double x2, double y2, const char* cssClass);

// Round numbers for an axis from lo to hi, about five and never more than
// thirteen of them, rising (lo alone when the range is empty).
std::vector<double> roundTicks(double lo, double hi);

#endif
