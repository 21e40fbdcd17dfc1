#include "shell/completion.h"

#include <algorithm>

#include "base/characters.h"
#include "shell/grammar.h"
#include "shell/verbs.h"

namespace {

// A name the prompt can operate on: one word, and not taken for a command.
bool reachableAtPrompt(const std::string& name) {
    // With "s" in memory the prompt would still run show and saveall, so such a name is not
    // offered as a first word.
    return !name.empty() && std::all_of(name.begin(), name.end(), isIdentifier) &&
           parsePromptLine(name).commands.empty();
}

void sortUnique(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end());
    // unique drops only neighbouring duplicates, so the sort has to come first.
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

}  // namespace

Candidates promptCandidates(const std::string& before, const std::string& word, const std::vector<std::string>& names) {
    Candidates result;
    const PromptLine parsed = parsePromptLine(before);
    if (parsed.start == before.size()) {
        // The first word: a command or the name of a matrix.
        bool keywordOffered = false;
        for (const Action& row : actions) {
            if (row.isCommand() && startsWithIgnoringCase(row.actionName_p, word)) {
                result.words.push_back(row.actionName_p);
                keywordOffered = true;
            }
        }
        for (const std::string& name : names)
            if (reachableAtPrompt(name) && startsWithIgnoringCase(name, word)) result.words.push_back(name);
        sortUnique(result.words);
        result.closesWord = keywordOffered && result.words.size() == 1;
        return result;
    }
    if (parsed.word.empty()) return result;

    if (!parsed.commands.empty()) {
        // The command sees the rest of the line as its argument, blanks
        // included, so the argument typed so far is what must match.
        const std::string argument = before.substr(parsed.rest) + word;
        const std::size_t typedBefore = before.size() - parsed.rest;
        for (const Action* row : parsed.commands) {
            const Argument kind = row->command()->argument;
            if (kind == Argument::commandLine || kind == Argument::fileName) result.fileNames = true;
            if (kind != Argument::name) continue;
            for (const std::string& name : names)
                if (startsWithIgnoringCase(name, argument)) result.words.push_back(name.substr(typedBefore));
        }
        sortUnique(result.words);
        return result;
    }

    // name->operation, the operation word being the one completed
    if (parsed.sign != PromptLine::Sign::arrow || parsed.operand != before.size()) return result;
    const bool known = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& name) { return equalIgnoringCase(name, parsed.word); });
    if (!known) return result;
    for (const Action& row : actions)
        if (!row.isCommand() && startsWithIgnoringCase(row.actionName_p, word))
            result.words.push_back(row.actionName_p);
    sortUnique(result.words);
    result.closesWord = result.words.size() == 1;
    return result;
}

Completer shellCompleter(std::function<std::vector<std::string>()> names) {
    return [names](Completion completion, const std::string& before, const std::string& word) {
        if (completion == Completion::commands) return promptCandidates(before, word, names());
        // Lines of the kinds none and files leave with this empty result.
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
