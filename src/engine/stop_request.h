#pragma once

// A stop asked for by a signal (SIGINT, SIGTERM, SIGHUP), for the main loop to end on and for
// whatever waits long meanwhile (a file chooser, a scripted wait) to give up on.
void RequestStop();  // async-signal-safe
bool StopRequested();
void ForgetStopRequest();
