#ifndef KORUVEX_SHELL_COMPLETION_H
#define KORUVEX_SHELL_COMPLETION_H

#include <functional>
#include <string>
#include <vector>

#include "terminal/line_editor.h"

// What Tab offers while a line is typed. Pure functions of the text on the
// line: before is everything in front of the word being completed, word the
// part of that word typed so far, names the matrices in memory.

// Ends the word being completed at the prompt: blanks, and the ">" of "->",
// so that the word after "->" is completed on its own.
constexpr char promptWordBreaks_c[] = " \t\n>";

// At the koruvex prompt: the command keywords and the names that can be
// operated on as the first word; the names in memory after show and remove;
// the operation words after "name->"; file names after dos and open.
// closesWord is set only for a whole keyword or operation word. Names never
// get one: "show data " names another matrix.
Candidates promptCandidates(const std::string& before, const std::string& word, const std::vector<std::string>& names);

// The completer of the shell's lines over the names in memory, which names
// gives at each Tab.
Completer shellCompleter(std::function<std::vector<std::string>()> names);

// For a line that is, as a whole, the name of a matrix in memory.
std::vector<std::string> nameCandidates(const std::string& before, const std::string& word,
                                        const std::vector<std::string>& names);

#endif
