#ifndef KORUVEX_FUZZ_FUZZ_SCRATCH_H
#define KORUVEX_FUZZ_FUZZ_SCRATCH_H

// The folder the file-writing fuzz targets work in, made on first use (one
// per process, so that parallel fuzzing jobs keep apart) in /dev/shm where
// there is one, since files there cost no disk, else below the current
// folder; it goes when the process ends normally. Standard output goes to
// /dev/null from then on.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

class FuzzScratch {
public:
    static FuzzScratch& instance() {
        static FuzzScratch scratch;
        return scratch;
    }

    // The path of name inside the folder.
    std::string path(const std::string& name) const { return folder_m + "/" + name; }

    // While it lives, the process works inside the folder, which holds
    // nothing but the files given (name, content; a name ending in "/"
    // makes a folder): for sessions, which name their files relative to the
    // working folder. The fuzzer's own paths are relative to where it was
    // started, so it goes back there afterwards.
    class Visit {
    public:
        template <typename Files>
        explicit Visit(const Files& files) {
            FuzzScratch& scratch = instance();
            scratch.restore(files);
            if (chdir(scratch.folder_m.c_str()) != 0) std::abort();
        }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;
        ~Visit() {
            if (chdir(instance().base_m.c_str()) != 0) std::abort();
        }
    };

    // Makes the folder hold exactly files: whatever else is there goes, and
    // a file is written again only when it is not as it was last written,
    // so that an input that changes nothing costs a listing and a few stats.
    template <typename Files>
    void restore(const Files& files) {
        std::map<std::string, const std::string*> wanted;
        for (const auto& file : files) wanted[file.first] = &file.second;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder_m, ignored)) {
            std::string name = entry.path().filename().string();
            if (entry.is_directory(ignored)) name += "/";
            if (wanted.count(name) == 0 && !holdsWanted(name, wanted)) std::filesystem::remove_all(entry.path(), ignored);
        }
        for (const auto& file : files) {
            const std::string& name = file.first;
            if (!name.empty() && name.back() == '/') {
                clearFolder(name, wanted);
                std::filesystem::create_directories(path(name), ignored);
            } else if (!unchanged(name, file.second)) {
                std::filesystem::remove_all(path(name), ignored);
                std::ofstream(path(name), std::ios::binary) << file.second;
                written_m[name] = {file.second, stamp(name)};
            }
        }
    }

private:
    struct Stamp {
        bool exists = false;
        off_t size = 0;
        long long modified = 0;
        ino_t inode = 0;
        bool operator==(const Stamp& o) const {
            return exists == o.exists && size == o.size && modified == o.modified && inode == o.inode;
        }
    };

    FuzzScratch() {
        base_m = std::filesystem::current_path().string();
        const std::string name = "/fuzz-scratch-" + std::to_string(getpid());
        std::error_code failed;
        folder_m = "/dev/shm/koruvex" + name;
        std::filesystem::create_directories(folder_m, failed);
        if (failed) {
            folder_m = base_m + name;
            std::filesystem::create_directories(folder_m);
        }
        // Whatever a target still prints on standard output (partcmp's
        // matrix errors) is of no interest and would only cost time.
        if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    }

    ~FuzzScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_m, ignored);
    }

    Stamp stamp(const std::string& name) const {
        struct stat st;
        Stamp s;
        if (lstat(path(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
        s.exists = true;
        s.size = st.st_size;
        s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        s.inode = st.st_ino;
        return s;
    }

    // True when the file holds content, as it was written last.
    bool unchanged(const std::string& name, const std::string& content) const {
        auto last = written_m.find(name);
        return last != written_m.end() && last->second.first == content && last->second.second.exists &&
               last->second.second == stamp(name);
    }

    // True when name is a folder that a wanted file lies in.
    template <typename Wanted>
    static bool holdsWanted(const std::string& name, const Wanted& wanted) {
        for (const auto& w : wanted)
            if (w.first.compare(0, name.size(), name) == 0) return true;
        return false;
    }

    // Removes from folder (a name ending in "/") what no wanted file is.
    template <typename Wanted>
    void clearFolder(const std::string& folder, const Wanted& wanted) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path(folder), ignored)) {
            std::string name = folder + entry.path().filename().string();
            if (entry.is_directory(ignored)) name += "/";
            if (wanted.count(name) == 0 && !holdsWanted(name, wanted)) std::filesystem::remove_all(entry.path(), ignored);
        }
    }

    std::string base_m;
    std::string folder_m;
    std::map<std::string, std::pair<std::string, Stamp>> written_m;
};

#endif
