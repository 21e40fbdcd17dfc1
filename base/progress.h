#ifndef KORUVEX_BASE_PROGRESS_H
#define KORUVEX_BASE_PROGRESS_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

// A sign of life for long work, beside the check that stops it. A loop
// tells its Progress how far along it is; that answers whether to go on
// (false once interrupted(), see base/interruption.h). Once a Progress has
// lived for a second, whether or not a step was told, it redraws one line on
// the terminal named by showProgressOn() a few times a second: "what k of n
// unit" with k the step under way, or "what k unit" with k the steps done
// when the total is not known (only "what" before the first), and the
// lowest value so far where steps gave one; cut to the terminal's width. Of
// several alive at once only the newest is drawn (a phase within a longer
// one). The line is erased when the Progress ends. Without showProgressOn()
// nothing is ever printed and no thread is started. Safe to call from
// several threads at once.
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
    void tick();
    std::string line();

    const std::string what_m, unit_m, bestName_m;
    const std::size_t total_m;
    std::atomic<std::size_t> done_m{0};
    std::atomic<bool> stepped_m{false};
    std::mutex mutex_m;  // guards what follows
    double best_m;
    bool hasBest_m = false;
    bool ending_m = false;
    std::condition_variable wake_m;
    std::thread ticker_m;  // redraws the line; none without a terminal
};

// While one lives, a Progress made on the same thread shows nothing and
// starts no thread: for the pieces of a larger job run many times on its
// workers, whose own line counts them.
class QuietProgress {
public:
    QuietProgress();
    QuietProgress(const QuietProgress&) = delete;
    QuietProgress& operator=(const QuietProgress&) = delete;
    ~QuietProgress();
};

// Where progress lines go: a terminal (the shell passes standard error when
// its input and standard error are terminals); null shows none.
void showProgressOn(std::FILE* terminal);

#endif
