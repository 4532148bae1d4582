#pragma once

// The program's start: standard error goes to the log file for the whole run, then the
// application runs. main() only calls briskenMain().
int briskenMain(int argc, char** argv);

// Reopens standard error on the log file in append mode, creating the application-support folder
// first so that the very first run is logged too. False when the file could not be opened; the
// run goes on with standard error where it was.
bool reopenStandardErrorOnLogFile();
