#ifndef KORUVEX_BASE_OUTPUT_FILE_TEMPORARY_H
#define KORUVEX_BASE_OUTPUT_FILE_TEMPORARY_H

#include <sys/types.h>

#include <string>

// The content of a new file while it is made, in the folder of the file it
// will become: a file no name points at (O_TMPFILE) that linkIn() names
// once it is whole, so that no end of the program, a signal included,
// leaves a half-written file behind. Where the system cannot make such a
// file, a temporary named beside the target stands in, and SIGTERM, SIGHUP,
// SIGQUIT and SIGINT (those that would end the program) remove it first.
class OutputFileTemporary {
public:
    OutputFileTemporary() = default;
    OutputFileTemporary(const OutputFileTemporary&) = delete;
    OutputFileTemporary& operator=(const OutputFileTemporary&) = delete;
    // Removes a named temporary that was not linked in.
    ~OutputFileTemporary() { discard(); }

    // Makes the file for target with the given permissions (less the
    // umask); its descriptor, which the caller closes, or -1 with errno.
    int create(const std::string& target, mode_t mode);

    // Gives the content of fd (from create) the target's name, replacing
    // any file of that name; false with errno.
    bool linkIn(int fd);

    // Forgets the content: a named temporary is removed.
    void discard();

    // Every later file uses a named temporary, as where the system makes no
    // unnamed one; for a test of that path.
    static void useNamedTemporaries(bool named);

private:
    std::string target_m;
    std::string named_m;  // the stand-in's name; empty for an unnamed file
    int slot_m = -1;      // where the signal handlers find named_m
};

#endif
