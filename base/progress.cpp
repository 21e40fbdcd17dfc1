#include "base/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "base/interruption.h"

namespace {

std::FILE* terminal_p = nullptr;

// Quiet for short work; then at most four lines a second.
const std::chrono::milliseconds quietFor_c(1000);
const std::chrono::milliseconds redrawEvery_c(250);

// The Progress objects alive, oldest first, and how long the line on the
// terminal is; only the newest draws.
std::mutex drawing_p;
std::vector<const Progress*> alive_p;
std::size_t shownLength_p = 0;

// QuietProgress objects alive on this thread.
thread_local int quiet_p = 0;

// The terminal's width in columns: from the terminal itself, else COLUMNS,
// else 80.
std::size_t terminalWidth() {
    winsize size{};
    if (ioctl(fileno(terminal_p), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const long n = std::strtol(columns, nullptr, 10);
        if (n > 0 && n < 100000) return static_cast<std::size_t>(n);
    }
    return 80;
}

// line cut to at most columns characters (UTF-8: a character is a lead byte
// with its continuation bytes); returns its length in characters.
std::size_t cutTo(std::string& line, std::size_t columns) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if ((static_cast<unsigned char>(line[i]) & 0xc0) == 0x80) continue;
        if (characters == columns) {
            line.resize(i);
            break;
        }
        ++characters;
    }
    return characters;
}

// Blanks over the line shown; drawing_p held.
void erase(std::size_t width) {
    if (shownLength_p == 0) return;
    // Two more columns for the "^C" the terminal may have echoed after it,
    // where the terminal is wide enough that they do not wrap.
    const std::size_t blanks = std::min(shownLength_p + 2, std::max<std::size_t>(width, 2) - 1);
    std::fprintf(terminal_p, "\r%*s\r", static_cast<int>(blanks), "");
    std::fflush(terminal_p);
    shownLength_p = 0;
}

}  // namespace

void showProgressOn(std::FILE* terminal) { terminal_p = terminal; }

QuietProgress::QuietProgress() { ++quiet_p; }

QuietProgress::~QuietProgress() { --quiet_p; }

Progress::Progress(std::string what, std::size_t total, std::string unit, std::string bestName)
    : what_m(std::move(what)), unit_m(std::move(unit)), bestName_m(std::move(bestName)), total_m(total), best_m(0) {
    if (terminal_p == nullptr || quiet_p > 0) return;
    {
        std::lock_guard<std::mutex> lock(drawing_p);
        alive_p.push_back(this);
    }
    try {
        ticker_m = std::thread([this] { tick(); });
    } catch (const std::system_error&) {
        // No thread to spare: the work goes on without its line.
        std::lock_guard<std::mutex> lock(drawing_p);
        alive_p.erase(std::find(alive_p.begin(), alive_p.end(), this));
    }
}

Progress::~Progress() {
    if (!ticker_m.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_m);
        ending_m = true;
    }
    wake_m.notify_all();
    ticker_m.join();
    std::lock_guard<std::mutex> lock(drawing_p);
    const bool newest = !alive_p.empty() && alive_p.back() == this;
    alive_p.erase(std::find(alive_p.begin(), alive_p.end(), this));
    // An older one draws its own line at its next tick.
    if (newest) erase(terminalWidth());
}

bool Progress::at(std::size_t done) {
    done_m.store(done, std::memory_order_relaxed);
    stepped_m.store(true, std::memory_order_relaxed);
    return !interrupted();
}

bool Progress::step() {
    done_m.fetch_add(1, std::memory_order_relaxed);
    stepped_m.store(true, std::memory_order_relaxed);
    return !interrupted();
}

bool Progress::step(double value) {
    {
        std::lock_guard<std::mutex> lock(mutex_m);
        if (!hasBest_m || value < best_m) best_m = value;
        hasBest_m = true;
    }
    return step();
}

void Progress::tick() {
    std::unique_lock<std::mutex> lock(mutex_m);
    if (wake_m.wait_for(lock, quietFor_c, [this] { return ending_m; })) return;
    do {
        std::string text = line();
        lock.unlock();
        {
            std::lock_guard<std::mutex> drawing(drawing_p);
            if (!alive_p.empty() && alive_p.back() == this) {
                const std::size_t width = terminalWidth();
                const std::size_t columns = width > 1 ? width - 1 : 1;
                const std::size_t length = cutTo(text, columns);
                // Blanks over whatever is left of a longer line before.
                const std::size_t covered = std::min(shownLength_p, columns);
                if (length < covered) text.append(covered - length, ' ');
                std::fprintf(terminal_p, "\r%s", text.c_str());
                std::fflush(terminal_p);
                shownLength_p = std::max(length, covered);
            }
        }
        lock.lock();
    } while (!wake_m.wait_for(lock, redrawEvery_c, [this] { return ending_m; }));
}

// mutex_m held.
std::string Progress::line() {
    const std::size_t done = done_m.load(std::memory_order_relaxed);
    std::string text = what_m;
    if (total_m > 0) {
        // With a known total the step under way is shown (start 1 of 21
        // while the first runs); without one, how much is done.
        text += " " + std::to_string(std::min(done + 1, total_m)) + " of " + std::to_string(total_m);
    } else if (stepped_m.load(std::memory_order_relaxed)) {
        text += " " + std::to_string(done);
    }
    if (!unit_m.empty() && (total_m > 0 || stepped_m.load(std::memory_order_relaxed))) text += " " + unit_m;
    if (hasBest_m) {
        char value[32];
        std::snprintf(value, sizeof value, "%.6f", best_m);
        text += ", " + bestName_m + " " + value;
    }
    return text;
}
