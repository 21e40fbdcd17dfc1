#ifndef KORUVEX_BASE_INTERRUPTION_H
#define KORUVEX_BASE_INTERRUPTION_H

// Ctrl-C as a request to stop the command at work rather than the program.
// Once catchInterruptions() has run (the shell does so when its input is a
// terminal), SIGINT only raises a flag: a read waiting for input returns at
// once, long work checks interrupted() and stops early, and whatever a
// command builds is kept aside until its end, so that an interrupted
// command changes nothing. Without catchInterruptions() SIGINT ends the
// program as usual and interrupted() is never true.

// Installs the handler; reads are not restarted after it ran.
void catchInterruptions();

// True from a SIGINT (or interrupt()) until clearInterruption(). Cheap, and
// safe to call from any thread.
bool interrupted();

void clearInterruption();

// Raises the flag as SIGINT would.
void interrupt();

// Waits until fd has something to read (or has ended); false, at once, when
// interrupted. Unlike a plain wait, a SIGINT that comes just before it is
// not lost.
bool waitForInput(int fd);

#endif
