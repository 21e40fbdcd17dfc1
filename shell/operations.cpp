#include "shell/koruvex.h"

// Placeholder until the matrix operations land.
void Koruvex::applyBurton(std::string&, int) {}
void Koruvex::applySum(std::string&) {}
void Koruvex::applyHcs(std::string&) {}
void Koruvex::applyMinissa(std::string&) {}
void Koruvex::applySpss(std::string&) {}
void Koruvex::applyDissim(std::string&) {}
void Koruvex::applyAdd(Matrix*, double) {}
void Koruvex::applyDivide(Matrix*, double) {}
