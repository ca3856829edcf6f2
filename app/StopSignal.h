// SIGTERM and SIGINT ask the run to stop: the frame loop ends at the next frame boundary and
// the run ends as it does at its normal end (outputs written, exit status 0).
#pragma once

// Installs the handlers (before SDL starts, so SDL keeps them) and clears any earlier request.
void InstallStopSignals();
// The signal that asked to stop, or 0.
int StopRequested();
