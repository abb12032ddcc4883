// The trial on the console: its report line by line, each job's progress (in place on a console, a
// line now and then when the output is redirected), and Ctrl-C or closing the console window as
// its cancel.
#pragma once

#include "check/trial.h"

// Runs the trial with its report on standard output. Ctrl-C, Ctrl-Break or closing the console
// ends the trial's programs, removes its scratch folder and ends the trial as cancelled.
TrialOutcome RunTrialOnConsole(const TrialOptions& options, const CheckState& state);
