#ifndef KORUVEX_BASE_PROGRESS_H
#define KORUVEX_BASE_PROGRESS_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

// A sign of life for long work, beside the check that stops it. A loop
// tells its Progress how far along it is; that answers whether to go on
// (false once interrupted(), see base/interruption.h) and, when work has
// gone on for more than a second, redraws one line on the terminal named by
// showProgressOn() at most a few times a second: "what k of n unit" with k
// the step under way, or "what k unit" with k the steps done when the total
// is not known, and the lowest value so far where steps gave one. The line is erased when the
// Progress ends. Without showProgressOn() nothing is ever printed. Safe to
// call from several threads at once.
class Progress {
public:
    // total 0: how far the work will go is not known ("what k unit").
    Progress(std::string what, std::size_t total, std::string unit = "", std::string bestName = "");
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    // done steps of total are done; false when the work should stop.
    bool at(std::size_t done);
    // One more step done; false when the work should stop.
    bool step();
    // As step(), with a value of that step: the lowest one is shown.
    bool step(double value);

private:
    bool report(std::size_t done);
    void draw(std::size_t done);

    const std::string what_m, unit_m, bestName_m;
    const std::size_t total_m;
    const std::chrono::steady_clock::time_point start_m;
    std::atomic<std::size_t> done_m{0};
    std::mutex drawing_m;  // guards what follows
    double best_m;
    bool hasBest_m = false;
    std::chrono::steady_clock::time_point lastDrawn_m;
    std::size_t shownLength_m = 0;
};

// Where progress lines go: a terminal (the shell passes standard error when
// its input and standard error are terminals); null shows none.
void showProgressOn(std::FILE* terminal);

#endif
