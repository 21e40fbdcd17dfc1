#ifndef KORUVEX_TESTS_SCRATCH_DIR_H
#define KORUVEX_TESTS_SCRATCH_DIR_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// A fresh directory for one test's files, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/koruvex-test-XXXXXX";
        path_m = mkdtemp(pattern) ? pattern : "";
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_m.empty()) std::filesystem::remove_all(path_m, ignored);
    }

    bool ok() const { return !path_m.empty(); }
    std::string file(const std::string& name) const { return path_m + "/" + name; }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    // The file's bytes, or "<missing>" when it cannot be read.
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        if (!in) return "<missing>";
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Names of everything in the directory.
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(path_m))
            all.insert(entry.path().filename().string());
        return all;
    }

private:
    std::string path_m;
};

// A scratch directory that is the working directory while it lives: files
// the code under test writes by bare name land in it, and the previous
// working directory comes back however the test ends.
class WorkingScratchDir : public ScratchDir {
public:
    WorkingScratchDir() {
        char buffer[4096];
        if (ok() && getcwd(buffer, sizeof buffer) && chdir(file("").c_str()) == 0) previous_m = buffer;
    }
    ~WorkingScratchDir() {
        if (!previous_m.empty() && chdir(previous_m.c_str()) != 0) abort();
    }

    bool entered() const { return !previous_m.empty(); }

private:
    std::string previous_m;
};

#endif
