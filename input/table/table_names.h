#ifndef KORUVEX_INPUT_TABLE_TABLE_NAMES_H
#define KORUVEX_INPUT_TABLE_TABLE_NAMES_H

#include <string>
#include <string_view>

// The names a table gives its objects and people reach terminals and
// pictures, where a control character (C0, DEL, C1) or a bidirectional
// override (U+202A-U+202E, U+2066-U+2069) would act instead of showing:
// each becomes a blank.

// True when text (valid UTF-8) holds such a character.
bool holdsControls(std::string_view text);

// text with each such character a blank.
std::string blankControls(std::string_view text);

// The line that says how many names were changed so; empty for none.
std::string blankedNamesLine(int names);

#endif
