#pragma once
// Waiting for the main program's process to end.

// Returns once the process with this id has ended (a zombie counts as ended) or timeoutMs have
// passed, whichever comes first; at once when no such process exists. A pid file descriptor
// follows the very process even if its id is reused; where the system refuses one, the process is
// polled, and a change of its start time shows that the id now names another process.
void waitForProcessEnd(long long pid, int timeoutMs);
