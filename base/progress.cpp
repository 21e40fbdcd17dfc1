#include "base/progress.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/interruption.h"

namespace {

std::FILE* terminal_p = nullptr;

// Quiet for short work; then at most four lines a second.
const std::chrono::milliseconds quietFor_c(1000);
const std::chrono::milliseconds redrawEvery_c(250);

}  // namespace

void showProgressOn(std::FILE* terminal) { terminal_p = terminal; }

Progress::Progress(std::string what, std::size_t total, std::string unit, std::string bestName)
    : what_m(std::move(what)),
      unit_m(std::move(unit)),
      bestName_m(std::move(bestName)),
      total_m(total),
      start_m(std::chrono::steady_clock::now()),
      best_m(0),
      lastDrawn_m(start_m) {}

Progress::~Progress() {
    if (shownLength_m == 0 || terminal_p == nullptr) return;
    // Two more columns for the "^C" the terminal may have echoed after it.
    std::fprintf(terminal_p, "\r%*s\r", static_cast<int>(shownLength_m + 2), "");
    std::fflush(terminal_p);
}

bool Progress::at(std::size_t done) {
    done_m.store(done, std::memory_order_relaxed);
    return report(done);
}

bool Progress::step() { return report(done_m.fetch_add(1, std::memory_order_relaxed) + 1); }

bool Progress::step(double value) {
    {
        std::lock_guard<std::mutex> lock(drawing_m);
        if (!hasBest_m || value < best_m) best_m = value;
        hasBest_m = true;
    }
    return step();
}

bool Progress::report(std::size_t done) {
    if (interrupted()) return false;
    if (terminal_p == nullptr) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_m < quietFor_c) return true;
    // A thread that finds another drawing goes on with its work.
    std::unique_lock<std::mutex> lock(drawing_m, std::try_to_lock);
    if (!lock.owns_lock() || (shownLength_m > 0 && now - lastDrawn_m < redrawEvery_c)) return true;
    lastDrawn_m = now;
    draw(done);
    return true;
}

void Progress::draw(std::size_t done) {
    // With a known total the step under way is shown (start 1 of 21 while
    // the first runs); without one, how much is done.
    const std::size_t shown = total_m > 0 ? std::min(done + 1, total_m) : done;
    std::string line = what_m + " " + std::to_string(shown);
    if (total_m > 0) line += " of " + std::to_string(total_m);
    if (!unit_m.empty()) line += " " + unit_m;
    if (hasBest_m) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6f", best_m);
        line += ", " + bestName_m + " " + value;
    }
    // Blanks over whatever is left of a longer line before.
    const std::size_t length = line.size();
    if (length < shownLength_m) line.append(shownLength_m - length, ' ');
    std::fprintf(terminal_p, "\r%s", line.c_str());
    std::fflush(terminal_p);
    shownLength_m = line.size();
}
