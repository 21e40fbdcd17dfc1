#include "shell/koruvex.h"

// Placeholder until the input dialogues land.
void Koruvex::inputCommand() {}
void Koruvex::inputPdfCommand() {}
void Koruvex::inputAnthropacCommand() {}
bool Koruvex::twoNewlinesInARow(const std::string&) { return false; }
