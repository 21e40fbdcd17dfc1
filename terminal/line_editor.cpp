#include "terminal/line_editor.h"

#include <unistd.h>

#if defined(KORUVEX_GNU_READLINE) || defined(KORUVEX_LIBEDIT)
#define KORUVEX_HAVE_LINE_EDITOR 1
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/interruption.h"

#if defined(KORUVEX_GNU_READLINE)
#include <readline/history.h>
#include <readline/readline.h>
#else
#include <editline/readline.h>
#endif

#endif

bool TerminalLineSource::readLine(std::string& line, const char* prompt, Completion completion) {
    if (editing_m < 0) editing_m = LineEditor::available() && isatty(fileno(in_m)) && isatty(fileno(out_m)) ? 1 : 0;
    return editing_m == 1 ? editor_m.readLine(line, prompt, completion) : plain_m.readLine(line, prompt, completion);
}

#if !defined(KORUVEX_HAVE_LINE_EDITOR)

bool LineEditor::available() { return false; }

bool LineEditor::readLine(std::string&, const std::string&, Completion) { return false; }

void LineEditor::start() {}

void LineEditor::remember(const std::string&) {}

#else

namespace {

const int historyLines_c = 1000;
const char historyName_c[] = ".koruvex_history";

// The editors want writable strings here. A line that is one name as a whole
// (a file or a matrix) may hold blanks, so only the line end breaks it.
char wholeLineBreaks[] = "\n";

// The read in progress, for the editor's completion callbacks, which take
// no argument of the caller's: set for the length of one read.
struct ActiveRead {
    Completion completion = Completion::none;
    const Completer* completer = nullptr;
    std::vector<std::string> candidates;
    std::size_t next = 0;
};
ActiveRead active;

Candidates candidatesFor(Completion completion, const std::string& before, const std::string& word) {
    if (active.completer == nullptr || !*active.completer) return {};
    return (*active.completer)(completion, before, word);
}

char* nextCandidate(const char*, int state) {
    if (state == 0) active.next = 0;
    if (active.next >= active.candidates.size()) return nullptr;
    // The editor releases each match with free().
    return strdup(active.candidates[active.next++].c_str());
}

// File names from the editor's own completer, afterFile typed behind a
// whole file name. GNU readline puts "/" behind a directory; libedit does
// not, so here it is done for it.
char** completeFileName(const char* text, int afterFile) {
    rl_completion_append_character = afterFile;
#if defined(KORUVEX_LIBEDIT)
    active.candidates.clear();
    for (int state = 0;; ++state) {
        char* match = rl_filename_completion_function(text, state);
        if (match == nullptr) break;
        active.candidates.push_back(match);
        std::free(match);
    }
    struct stat info;
    if (active.candidates.size() == 1 && stat(active.candidates[0].c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        active.candidates[0] += '/';
        rl_completion_append_character = '\0';
    }
    if (active.candidates.empty()) return nullptr;
    return rl_completion_matches(text, nextCandidate);
#else
    return rl_completion_matches(text, rl_filename_completion_function);
#endif
}

char** complete(const char* text, int start, int) {
    rl_attempted_completion_over = 1;
    rl_completion_append_character = '\0';
    const std::string before(rl_line_buffer, static_cast<std::size_t>(start));
    active.candidates.clear();
    switch (active.completion) {
        case Completion::none:
            // Tab types itself: typed rows may be separated by tabs.
            active.candidates.push_back(std::string(text) + "\t");
            break;
        case Completion::files:
            // No blank behind: the whole line is the name.
            return completeFileName(text, '\0');
        case Completion::names: active.candidates = candidatesFor(Completion::names, before, text).words; break;
        case Completion::commands: {
            Candidates found = candidatesFor(Completion::commands, before, text);
            if (found.fileNames) return completeFileName(text, ' ');
            active.candidates = found.words;
            if (found.closesWord) rl_completion_append_character = ' ';
            break;
        }
    }
    if (active.candidates.empty()) return nullptr;
    return rl_completion_matches(text, nextCandidate);
}

std::string historyPath() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return "";
    std::string path(home);
    if (path.back() != '/') path += '/';
    return path + historyName_c;
}

// The line read by the callback interface, which hands it over here.
struct CallbackRead {
    bool done = false;
    char* line = nullptr;
};
CallbackRead callbackRead;

void takeLine(char* line) {
    callbackRead.done = true;
    callbackRead.line = line;
    // Removed here, so the editor neither redraws the prompt after the line
    // nor reads past it.
    rl_callback_handler_remove();
}

// readline(prompt), through the callback interface, so that a wait for a
// key can give up on Ctrl-C (readline itself reads on after a signal):
// null at the end of input or, with interrupted set, after Ctrl-C.
char* readInterruptibly(const char* prompt, int fd, bool& wasInterrupted) {
    callbackRead = CallbackRead();
    rl_callback_handler_install(prompt, takeLine);
    while (!callbackRead.done) {
        if (!waitForInput(fd)) {
            wasInterrupted = true;
#if defined(KORUVEX_GNU_READLINE)
            rl_free_line_state();
            rl_callback_sigcleanup();
#endif
            rl_callback_handler_remove();
            return nullptr;
        }
        rl_callback_read_char();
    }
    return callbackRead.line;
}

}  // namespace

bool LineEditor::available() { return true; }

void LineEditor::start() {
    started_m = true;
    rl_instream = in_m;
    rl_outstream = out_m;
    rl_readline_name = "koruvex";
    // Ctrl-C is the shell's (see readInterruptibly): the editor's own
    // handler would only pass it on and read on.
    rl_catch_signals = 0;
    rl_attempted_completion_function = complete;
    using_history();
    stifle_history(historyLines_c);
    historyPath_m = historyPath();
    // A history that cannot be read is no history; nothing is said.
    if (!historyPath_m.empty()) read_history(historyPath_m.c_str());
}

void LineEditor::remember(const std::string& line) {
    if (line.find_first_not_of(" \t\v\f") == std::string::npos || line == lastLine_m) return;
    lastLine_m = line;
    add_history(line.c_str());
    if (historyPath_m.empty()) return;
        // Written at once, so that no line is lost however the program ends. A
        // history that cannot be written is ignored.
#if defined(KORUVEX_GNU_READLINE)
    // Appended, so that two sessions keep each other's lines; append_history
    // does not create the file.
    if (append_history(1, historyPath_m.c_str()) != 0) write_history(historyPath_m.c_str());
    history_truncate_file(historyPath_m.c_str(), historyLines_c);
#else
    // libedit's append_history repeats earlier lines: write the whole
    // history, which is bounded, instead.
    write_history(historyPath_m.c_str());
#endif
}

bool LineEditor::readLine(std::string& line, const std::string& prompt, Completion completion) {
    line.clear();
    if (!started_m) start();
    active.completion = completion;
    active.completer = &completer_m;
    char* breaks = completion == Completion::commands ? &promptBreaks_m[0] : wholeLineBreaks;
    rl_basic_word_break_characters = breaks;
    rl_completer_word_break_characters = breaks;

    // The caller has printed the prompt; the editor must not print it again,
    // only know it for redrawing the line.
    const std::size_t lineStart = prompt.rfind('\n');
    const std::string shown = lineStart == std::string::npos ? prompt : prompt.substr(lineStart + 1);
#if defined(KORUVEX_LIBEDIT)
    // libedit always prints the prompt: let it print over the one shown.
    if (!shown.empty()) std::fputs("\r", out_m);
#endif
    std::fflush(out_m);
    rl_already_prompted = 1;
    bool wasInterrupted = false;
    char* typed = readInterruptibly(shown.c_str(), fileno(in_m), wasInterrupted);
    active.completer = nullptr;
    if (wasInterrupted) {
        // As shells do: the line typed so far stays on the screen, marked,
        // and is not run.
        std::fputs("^C", out_m);
        return false;
    }
    if (typed == nullptr) {
        // Leave the cursor on a fresh line for whatever is printed next.
        std::fputs("\n", out_m);
        return false;
    }
    for (const char* c = typed; *c != '\0'; ++c)
        if (*c != '\r') line.push_back(*c);
    std::free(typed);
    if (completion == Completion::commands) remember(line);
    return true;
}

#endif
