#ifndef KORUVEX_FUZZ_FUZZ_SCRATCH_H
#define KORUVEX_FUZZ_FUZZ_SCRATCH_H

// The folder the file-writing fuzz targets work in, made on first use (one
// per process, so that parallel fuzzing jobs keep apart) in /dev/shm where
// there is one, since files there cost no disk, else below the current
// folder; it goes when the process ends normally. Standard output goes to
// /dev/null from then on.

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

    // Keeps name in the folder as a link to /dev/null from now on: a writer
    // of that file then makes and writes its whole text without the cost of
    // making a file.
    void linkToDevNull(const std::string& name) { link(name, "/dev/null"); }

    // Keeps name in the folder as a symbolic link to target from now on.
    void link(const std::string& name, const std::string& target) {
        links_m.emplace_back(name, target);
        seen_m.clear();
        clean_m = false;
        relink();
    }

    // Makes the folder hold exactly files (and the links): whatever else is
    // there goes, and a file is written again only when it is not as it was
    // last written. The folders are watched: after a restore, only what
    // the watch saw touched is put back and only a file whose content is
    // new is written, so that an input that changes nothing costs one read
    // of the watch and one that saves a file a few calls per name.
    template <typename Files>
    void restore(const Files& files) {
        // The common case (the same names as last time, a watch that saw
        // what changed) makes no allocation: the lists are members.
        bool sameNames = files.size() == wanted_m.size();
        std::size_t k = 0;
        for (const auto& file : files) sameNames = sameNames && file.first == wanted_m[k++];
        const bool repaired = clean_m && sameNames && changes(touched_m) && repair(files, touched_m);
        forgetNames();
        if (repaired) return;
        wanted_m.clear();
        for (const auto& file : files) wanted_m.push_back(file.first);
        seen_m.clear();
        sweep("");
        relink();
        for (const auto& file : files) {
            const std::string& name = file.first;
            if (!name.empty() && name.back() == '/') {
                if (!seen(name)) mkdir(path(name).c_str(), 0777);
            } else if (!unchanged(name, file.second)) {
                rewrite(name, file.second);
                written_m[name] = {file.second, stamp(name)};
            }
        }
        clean_m = watch_m >= 0;
        if (!clean_m) return;
        for (const std::string& name : wanted_m)
            if (!name.empty() && name.back() == '/' && !watch(path(name), name)) clean_m = false;
        if (!watch(folder_m, "")) clean_m = false;
        changes(ours_m);  // what the watch saw of this restore
        forgetNames();
    }

private:
    // The lists of names are emptied before a restore ends, so that their
    // strings are freed by the input that made them: libFuzzer stops
    // looking for leaks once inputs keep allocating more than they free.
    // The lists keep their room.
    void forgetNames() {
        touched_m.clear();
        again_m.clear();
        ours_m.clear();
    }

    struct Stamp {
        bool exists = false;
        off_t size = 0;
        long long modified = 0;
        ino_t inode = 0;
        bool operator==(const Stamp& o) const {
            return exists == o.exists && size == o.size && modified == o.modified && inode == o.inode;
        }
    };

    // The names (relative to the folder) that the watch saw made, changed,
    // moved or removed since it was last asked, each once; false when it
    // cannot tell (a folder itself changed, or events were lost).
    bool changes(std::vector<std::string>& touched) {
        bool understood = true;
        alignas(struct inotify_event) char events[4096];
        for (;;) {
            const ssize_t n = read(watch_m, events, sizeof events);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return understood && n < 0 && errno == EAGAIN;
            for (ssize_t at = 0; at < n;) {
                const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
                auto folder = watches_m.find(event->wd);
                if (folder == watches_m.end() || event->len == 0 ||
                    (event->mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))) {
                    understood = false;
                    continue;
                }
                const std::string name = folder->second + event->name;
                bool known = false;
                for (const std::string& t : touched) known = known || t == name;
                if (!known) touched.push_back(name);
            }
        }
    }

    // Puts back what the touched names changed and writes the files whose
    // content is new: false when a folder the files need was touched, which
    // takes a whole restore.
    template <typename Files>
    bool repair(const Files& files, const std::vector<std::string>& touched) {
        bool wrote = false;
        for (const std::string& name : touched) {
            bool isLink = false;
            for (const auto& link : links_m) isLink = isLink || link.first == name;
            bool isFile = false;
            for (const std::string& w : wanted_m) {
                if (w == name) isFile = true;
                if (!w.empty() && w.back() == '/' && w.compare(0, w.size() - 1, name) == 0 &&
                    w.size() == name.size() + 1)
                    return false;
            }
            if (isFile) {
                again_m.push_back(name);
            } else {
                removeAll(path(name));
                wrote = true;
                if (isLink && symlink(link(name).c_str(), path(name).c_str()) != 0) std::abort();
            }
        }
        for (const auto& file : files) {
            const std::string& name = file.first;
            if (!name.empty() && name.back() == '/') continue;
            bool force = false;
            for (const std::string& a : again_m) force = force || a == name;
            if (!force && written_m[name].first == file.second) continue;
            rewrite(name, file.second);
            written_m[name] = {file.second, stamp(name)};
            wrote = true;
        }
        if (wrote) changes(ours_m);  // what the watch saw of these repairs
        return true;
    }

    // The target of the link called name.
    std::string link(const std::string& name) const {
        for (const auto& link : links_m)
            if (link.first == name) return link.second;
        return std::string();
    }

    bool watch(const std::string& folder, const std::string& rel) {
        const uint32_t mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
        const int wd = inotify_add_watch(watch_m, folder.c_str(), mask);
        if (wd < 0) return false;
        watches_m[wd] = rel;
        return true;
    }

    FuzzScratch() {
        watch_m = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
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
        if (watch_m >= 0) ::close(watch_m);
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

    // Writes content as the file name. A plain file of one name is written
    // over in place, which costs less than making a new one; a writer of the
    // session replaces a file with a new one, so its stamp still tells.
    void rewrite(const std::string& name, const std::string& content) {
        const std::string file = path(name);
        struct stat st;
        int flags = O_WRONLY | O_TRUNC;
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            removeAll(file);
            flags |= O_CREAT | O_EXCL;
        }
        const int fd = open(file.c_str(), flags, 0666);
        if (fd < 0) std::abort();
        for (std::size_t done = 0; done < content.size();) {
            const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) std::abort();
            done += static_cast<std::size_t>(n);
        }
        if (::close(fd) != 0) std::abort();
    }

    // True when the last sweep met name as a folder or a link (names of
    // folders end in "/").
    bool seen(const std::string& name) const {
        for (const std::string& s : seen_m)
            if (s == name) return true;
        return false;
    }

    void relink() {
        for (const auto& link : links_m) {
            struct stat st;
            if (seen(link.first)) continue;
            if (lstat(path(link.first).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) continue;
            removeAll(path(link.first));
            if (symlink(link.second.c_str(), path(link.first).c_str()) != 0) std::abort();
        }
    }

    // True when name is wanted, or a folder that a wanted file lies in.
    bool isWanted(const std::string& name) const {
        for (const auto& link : links_m)
            if (link.first == name) return true;
        for (const std::string& w : wanted_m)
            if (w.compare(0, name.size(), name) == 0 && (w.size() == name.size() || name.back() == '/')) return true;
        return false;
    }

    // Removes what is not wanted from the folder rel (empty, or a name
    // ending in "/"), and from the wanted folders in it.
    void sweep(const std::string& rel) {
        DIR* dir = opendir(path(rel).c_str());
        if (dir == nullptr) return;
        std::vector<std::string> stray, folders;
        while (const dirent* entry = readdir(dir)) {
            const std::string base = entry->d_name;
            if (base == "." || base == "..") continue;
            std::string name = rel + base;
            if (entry->d_type == DT_DIR) name += "/";
            if (!isWanted(name)) {
                stray.push_back(name);
            } else if (entry->d_type == DT_DIR) {
                folders.push_back(name);
                seen_m.push_back(name);
            } else if (entry->d_type == DT_LNK) {
                seen_m.push_back(name);
            }
        }
        closedir(dir);
        for (const std::string& name : stray) removeAll(path(name));
        for (const std::string& name : folders) sweep(name);
    }

    static void removeAll(const std::string& file) {
        if (unlink(file.c_str()) == 0 || errno == ENOENT) return;
        std::error_code ignored;
        std::filesystem::remove_all(file, ignored);
    }

    std::string base_m;
    std::string folder_m;
    std::map<std::string, std::pair<std::string, Stamp>> written_m;
    std::vector<std::string> wanted_m;
    std::vector<std::string> touched_m, again_m, ours_m;  // kept for their room
    std::vector<std::string> seen_m;                      // folders and links the last sweep met
    int watch_m = -1;                                     // inotify, on the folder and its folders
    std::map<int, std::string> watches_m;                 // the folder (relative, "" or ending in "/") of each watch
    bool clean_m = false;                                 // nothing changed since the last restore, as far as seen
    std::vector<std::pair<std::string, std::string>> links_m;  // name, target
};

#endif
