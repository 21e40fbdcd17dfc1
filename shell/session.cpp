#include "shell/session.h"

Session::Session(Console& console)
    : console_m(console),
      out_m(console.out()),
      symbolTable_pm(new SymbolTable),
      argPointer_pm(""),
      finished_m(false),
      exitStatus_m(0) {}

Session::~Session() = default;

void Session::finish(int status) {
    finished_m = true;
    exitStatus_m = status;
}
