// The operator's terminal in raw key mode, and its settings put back however the server ends.
#pragma once

namespace rankhall::terminal {

// When `fd` is a terminal and this process is in its foreground, switches it to raw keys: no
// echo, no line editing, Ctrl+C and the other control keys arriving as their codes, Enter as 13;
// output keeps its line ends. Arranges for the old settings to come back at exit and on signals
// that end the process. False (terminal untouched) when there is no such terminal.
bool EnterRaw(int fd);

// Puts back the settings EnterRaw found. Safe to call more than once and from a signal handler.
void Restore();

}  // namespace rankhall::terminal
