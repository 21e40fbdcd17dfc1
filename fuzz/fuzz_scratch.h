#ifndef KORUVEX_FUZZ_FUZZ_SCRATCH_H
#define KORUVEX_FUZZ_FUZZ_SCRATCH_H

// The folder the file-writing fuzz targets work in, and standard input fed
// from a file, one input after another.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzScratch {
public:
    // Made on first use below the current folder (one per process, so that
    // parallel fuzzing jobs keep apart). Standard output goes to /dev/null:
    // the programs talk a lot.
    static FuzzScratch& instance() {
        static FuzzScratch scratch;
        return scratch;
    }

    // While it lives, the process works inside the folder, which holds
    // nothing but the files given (name, content; a name ending in "/"
    // makes a folder). The fuzzer's own paths are relative to where it was
    // started, so it goes back there afterwards.
    class Visit {
    public:
        template <typename Files>
        explicit Visit(const Files& files) {
            FuzzScratch& scratch = instance();
            scratch.reset(files);
            std::filesystem::current_path(scratch.folder_m);
        }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;
        ~Visit() { std::filesystem::current_path(instance().base_m); }
    };

    // Removes everything in the folder, then writes each file of files.
    template <typename Files>
    void reset(const Files& files) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_m, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        for (const auto& file : files) {
            const std::string name = file.first;
            if (!name.empty() && name.back() == '/') std::filesystem::create_directories(folder_m + "/" + name, ignored);
            else write(name, file.second);
        }
    }

    void write(const std::string& name, const std::string& content) const {
        std::ofstream(folder_m + "/" + name, std::ios::binary) << content;
    }

    // Standard input reads text from its start, and then meets its end.
    void feedStandardInput(const std::string& text) const {
        std::ofstream(input_m, std::ios::binary | std::ios::trunc) << text;
        if (!std::freopen(input_m.c_str(), "r", stdin)) std::abort();
    }

private:
    FuzzScratch() {
        base_m = std::filesystem::current_path().string();
        const std::string pid = std::to_string(getpid());
        folder_m = base_m + "/fuzz-scratch-" + pid;
        input_m = base_m + "/fuzz-stdin-" + pid;
        std::filesystem::create_directories(folder_m);
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    }

    std::string base_m;
    std::string folder_m;
    std::string input_m;
};

#endif
