// One run of soary: parses the command line, builds the world, runs the frames, writes the
// harness outputs. Answers the process exit status.
#pragma once

// 0: a normal end. 1: the run failed (a bad scene, a missing asset, an output that could not
// be written, no window to play in). 2: bad arguments, script or settings.
int RunApp(int argc, char** argv);
