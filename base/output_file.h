#ifndef KORUVEX_BASE_OUTPUT_FILE_H
#define KORUVEX_BASE_OUTPUT_FILE_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/output_file_temporary.h"
#include "base/progress.h"

// A text file written as a whole or not at all. A regular target (or one
// that does not exist yet) is made in a file of its own beside it that no
// name points at until close() puts it in place (base/output_file_temporary.h),
// so a failed write, or a signal that ends the program, never leaves a
// partial file under any name and an earlier file survives. The new file
// gets the permissions fopen would give it (or those of the file it
// replaces), and a file fopen could not write is refused. A target that
// exists and is not a plain regular file (a device, a pipe, a symbolic link,
// a file with several names), or one in a folder that may not be written,
// is written in place, as fopen writes it, but a regular file so written
// keeps its earlier content until the new one is whole and the room for it
// is reserved: a failed write never leaves it cut short. Nothing is opened
// in a way that waits (a FIFO nobody reads is a failed write), and Ctrl-C
// (base/interruption.h) while the file is made is a failed write too. A
// file that a ProtectedFiles holds is refused. After a failure, failure()
// says why.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Abandons an unclosed file: the temporary file is removed.
    ~OutputFile();

    // Creates the file called name, lets body fill it and closes it: true
    // when the whole file was written. Otherwise reason, when given, is set
    // to failure().
    static bool write(const char* name, const std::function<void(OutputFile&)>& body, std::string* reason = nullptr);

    // False when the file cannot be created.
    bool open(const char* name);

    void put(const char* text, std::size_t length);
    void put(const char* text);
    void put(const std::string& text) { put(text.data(), text.size()); }
    void put(char c);
    // The content could not be made (error, an errno value): the file
    // fails, failure() naming that cause.
    void failWith(int error) { fail(error); }
    // The value as "%g" followed by one blank.
    void putGeneral(double value);
    // The value as " %4.2f".
    void putFixed2(double value);

    // Writes out what is buffered and closes; true when every write
    // succeeded. On failure nothing is left under the target's name that
    // was not there before.
    bool close();

    // Why the last open() or close() failed, as the system says it ("File
    // too large"), or "Interrupted" after Ctrl-C.
    std::string failure() const;

private:
    bool openInPlace();
    void flushBuffer();
    // Makes the buffer hold at least needed bytes (up to its largest size).
    void grow(std::size_t needed);
    // After each put: room for one more number, by growing or writing out.
    void keepRoom();
    void abandon();
    // Records the first cause of a failure: an errno value or one of the
    // causes of output_file.cpp.
    void fail(int error);

    std::FILE* file_m = nullptr;
    // A regular file written in place: file_m gathers its content aside.
    int inPlace_m = -1;
    std::string target_m;
    OutputFileTemporary temporary_m;
    bool pending_m = false;  // the content is in temporary_m, to be put in place
    // Text not yet handed to file_m; numbers are formatted straight into it.
    std::unique_ptr<char[]> buffer_m;
    std::size_t capacity_m = 0;
    std::size_t used_m = 0;
    bool failed_m = false;
    int error_m = 0;            // the first cause of a failure
    std::size_t written_m = 0;  // handed to file_m so far
    std::unique_ptr<Progress> progress_m;
};

#endif
