// The controlling terminal as a resource: raw mode and the full-screen modes taken
// and given back, with the restore made safe for signal handlers (fatal signals,
// termination, stop and continue) and exit. The only place that changes tty modes.
#pragma once

#include <string>

namespace con::term {

bool IsTerminal();           // stdin and stdout are a terminal
// Raw mode, alternate screen, mouse reports, extended keys (kitty's protocol only when
// asked for: other terminals could take its sequence for something else).
void Enter(bool kittyKeys);
void Leave();                // back exactly as found; harmless when not entered
bool Entered();
// The tty's erase character as the terminal was found (127 or 8, 0 unknown).
int EraseCharacter();
void WindowSize(int* rows, int* cols);
bool TakeResized();          // the window changed size since the last call
bool TakeContinued();        // the process was stopped and continued: repaint
// Readable after a resize or a continue (-1 before Enter): a wait for input polls it
// too, and drains it.
int WakeDescriptor();
// Wakes a wait for input from any thread (work beside the wait has ended).
void WakeWaits();
void DrainWakes();
void WriteAll(const std::string& bytes);
// While a child program has the terminal, CTRL+C, CTRL+\ and CTRL+Z are for the child
// (it starts with default handling); this process ignores them until given back.
void LeaveSignalsToChild(bool on);

// Directories (host paths, innermost first) a fatal or termination signal empties and
// removes before the process ends; at most three, each up to PATH_MAX. Entries are
// removed by name inside the opened directory, links as links; subdirectories other
// than the listed ones stay.
void RemoveOnSignal(const std::string* dirs, int count);
// The child program running now (0: none): a signal ends it before the directories go.
void SetRunningChild(int pid);

}  // namespace con::term
