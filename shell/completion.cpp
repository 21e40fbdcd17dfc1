#include "shell/completion.h"

#include <algorithm>

#include "text/characters.h"
#include "shell/koruvex.h"

namespace {

enum class Argument { none, name, file };

// What a command's argument is: show and remove take a matrix name, dos a
// command line (completed as file names).
Argument argumentOf(const std::string& keyword) {
    if (keyword == "show" || keyword == "remove") return Argument::name;
    if (keyword == "dos") return Argument::file;
    return Argument::none;
}

std::size_t skipWhite(const std::string& text, std::size_t i) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    return i;
}

// The shell runs a command for any non-empty prefix of a keyword.
bool isKeywordPrefix(const std::string& word) {
    if (word.empty()) return false;
    for (const char* keyword : commandKeywords())
        if (startsWithIgnoringCase(keyword, word)) return true;
    return false;
}

// A name the prompt can operate on: one word, and not taken for a command.
bool reachableAtPrompt(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), isIdentifier) &&
           !isKeywordPrefix(name);
}

void sortUnique(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

}  // namespace

PromptCandidates promptCandidates(const std::string& before, const std::string& word,
                                  const std::vector<std::string>& names) {
    PromptCandidates result;
    const std::size_t start = skipWhite(before, 0);
    if (start == before.size()) {
        // The first word: a command or the name of a matrix.
        bool keywordOffered = false;
        for (const char* keyword : commandKeywords()) {
            if (startsWithIgnoringCase(keyword, word)) {
                result.words.push_back(keyword);
                keywordOffered = true;
            }
        }
        for (const std::string& name : names)
            if (reachableAtPrompt(name) && startsWithIgnoringCase(name, word)) result.words.push_back(name);
        sortUnique(result.words);
        result.closesWord = keywordOffered && result.words.size() == 1;
        return result;
    }

    std::size_t end = start;
    while (end < before.size() && isIdentifier(before[end])) ++end;
    const std::string first = before.substr(start, end - start);
    if (first.empty()) return result;
    const std::size_t rest = skipWhite(before, end);

    if (isKeywordPrefix(first)) {
        // The command sees the rest of the line as its argument, blanks
        // included, so the argument typed so far is what must match.
        const std::string argument = before.substr(rest) + word;
        const std::size_t typedBefore = before.size() - rest;
        for (const char* keyword : commandKeywords()) {
            if (!startsWithIgnoringCase(keyword, first)) continue;
            const Argument kind = argumentOf(keyword);
            if (kind == Argument::file) result.fileNames = true;
            if (kind != Argument::name) continue;
            for (const std::string& name : names)
                if (startsWithIgnoringCase(name, argument)) result.words.push_back(name.substr(typedBefore));
        }
        sortUnique(result.words);
        return result;
    }

    // name->operation
    if (before.compare(rest, 2, "->") != 0) return result;
    if (skipWhite(before, rest + 2) != before.size()) return result;
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& name) { return equalIgnoringCase(name, first); });
    if (!known) return result;
    for (const char* operation : operationWords())
        if (startsWithIgnoringCase(operation, word)) result.words.push_back(operation);
    sortUnique(result.words);
    result.closesWord = result.words.size() == 1;
    return result;
}

Completer shellCompleter(std::function<std::vector<std::string>()> names) {
    return [names](Completion completion, const std::string& before, const std::string& word) {
        if (completion == Completion::commands) return promptCandidates(before, word, names());
        Candidates found;
        if (completion == Completion::names) found.words = nameCandidates(before, word, names());
        return found;
    };
}

std::vector<std::string> nameCandidates(const std::string& before, const std::string& word,
                                        const std::vector<std::string>& names) {
    const std::string typed = before + word;
    std::vector<std::string> words;
    for (const std::string& name : names)
        if (startsWithIgnoringCase(name, typed)) words.push_back(name.substr(before.size()));
    sortUnique(words);
    return words;
}
