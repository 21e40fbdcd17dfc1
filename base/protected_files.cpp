#include "base/protected_files.h"

#include <algorithm>

namespace {

// Every living set; one per session, and the program runs one session.
std::vector<const ProtectedFiles*>& living() {
    static std::vector<const ProtectedFiles*> sets;
    return sets;
}

}  // namespace

ProtectedFiles::ProtectedFiles() { living().push_back(this); }

ProtectedFiles::~ProtectedFiles() {
    std::vector<const ProtectedFiles*>& sets = living();
    sets.erase(std::remove(sets.begin(), sets.end(), this), sets.end());
}

void ProtectedFiles::add(dev_t device, ino_t inode) { files_m.emplace_back(device, inode); }

bool ProtectedFiles::covers(const struct stat& st) {
    for (const ProtectedFiles* set : living())
        for (const auto& file : set->files_m)
            if (file.first == st.st_dev && file.second == st.st_ino) return true;
    return false;
}
