#include "shell/grammar.h"

#include "base/characters.h"
#include "shell/verbs.h"

bool isIdentifier(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '.';
}

const Action* findOperation(std::string_view word) {
    for (const Action& row : actions)
        if (!row.isCommand() && equalIgnoringCase(word, row.actionName_p)) return &row;
    return nullptr;
}

namespace {

std::size_t skipWhite(std::string_view text, std::size_t i) {
    while (i < text.size() && isWhiteSpace(text[i])) ++i;
    return i;
}

}  // namespace

PromptLine parsePromptLine(const std::string& line) {
    const std::string_view text(line.c_str());
    PromptLine parsed;
    parsed.start = skipWhite(text, 0);
    std::size_t end = parsed.start;
    while (end < text.size() && isIdentifier(text[end])) ++end;
    parsed.word = std::string(text.substr(parsed.start, end - parsed.start));
    parsed.rest = skipWhite(text, end);
    if (parsed.word.empty()) return parsed;

    // A longer word than the keyword fails: the word is a prefix of it.
    for (const Action& row : actions)
        if (row.isCommand() && startsWithIgnoringCase(row.actionName_p, parsed.word)) parsed.commands.push_back(&row);
    if (!parsed.commands.empty()) return parsed;

    const std::string_view rest = text.substr(parsed.rest);
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '/')) {
        parsed.sign = rest[0] == '+' ? PromptLine::Sign::add : PromptLine::Sign::divide;
        parsed.operand = parsed.rest + 1;
    } else if (rest.size() >= 2 && rest[0] == '-' && rest[1] == '>') {
        parsed.sign = PromptLine::Sign::arrow;
        parsed.operand = skipWhite(text, parsed.rest + 2);
        std::size_t opEnd = parsed.operand;
        while (opEnd < text.size() && !isWhiteSpace(text[opEnd])) ++opEnd;
        parsed.operation = std::string(text.substr(parsed.operand, opEnd - parsed.operand));
    }
    return parsed;
}
