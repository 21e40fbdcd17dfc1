#ifndef KORUVEX_ANALYSIS_GROUPS_PILE_NAME_H
#define KORUVEX_ANALYSIS_GROUPS_PILE_NAME_H

#include <string>

// A name a person wrote on a pile, made comparable with the others: lower
// case (Unicode-aware), "&" read as "and", every run of blanks and control
// characters one blank, blanks and punctuation trimmed at both ends. Bytes
// that are not UTF-8 become U+FFFD. Names that say nothing come back
// empty: a name of digits only, or a word such as group, pile, category,
// cluster, set or g followed by a number ("Group 3", "g12", "pile #2").
std::string normalisedPileName(const std::string& text);

#endif
