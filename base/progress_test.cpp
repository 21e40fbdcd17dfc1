#include "base/progress.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Read by a stream of its own: the progress line is written from another
// thread.
std::string contentsOf(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

// Waits until the line shows something, as long as a loaded machine needs.
std::string drawnOn(const std::string& path) {
    for (int tries = 0; tries < 600; ++tries) {
        const std::string text = contentsOf(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
}

// A phase that tells no step (a sort) still shows its line, cut to one
// column less than the terminal's width so that it never wraps, and the
// newest of two drawn; each line is erased as its phase ends.
TEST(Progress, ShowsEveryPhaseWithinTheTerminalsWidth) {
    const char* saved = std::getenv("COLUMNS");
    const std::string columns = saved ? saved : "";
    setenv("COLUMNS", "24", 1);
    char path[] = "/tmp/koruvex_progress_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    std::FILE* terminal = fdopen(fd, "w");
    ASSERT_NE(terminal, nullptr);
    showProgressOn(terminal);
    std::string shown, nested;
    {
        Progress sorting("Scaling: putting the pairs in order", 0);
        shown = drawnOn(path);
        {
            Progress starts("Start", 21);
            starts.step();
            for (int tries = 0; tries < 600 && (nested = contentsOf(path)).find("Start") == std::string::npos; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    showProgressOn(nullptr);
    std::fclose(terminal);
    const std::string all = contentsOf(path);
    std::remove(path);
    if (saved)
        setenv("COLUMNS", columns.c_str(), 1);
    else
        unsetenv("COLUMNS");
    EXPECT_EQ(shown, "\rScaling: putting the pa");
    EXPECT_NE(nested.find("\rStart 2 of 21          "), std::string::npos) << nested;
    // Erased with as many blanks as fit, the cursor back at the start.
    EXPECT_EQ(all.substr(all.size() - 25), "\r" + std::string(23, ' ') + "\r");
}

}  // namespace
