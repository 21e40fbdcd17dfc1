#ifndef KORUVEX_TESTS_SCRATCH_DIR_H
#define KORUVEX_TESTS_SCRATCH_DIR_H

#include <stdlib.h>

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

#endif
