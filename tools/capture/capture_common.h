// What the capture modes share: the timeline and effect modes' --out DIR, --at S1,S2,... and
// --step-ms MS, the start-up every mode runs, the stop check, and the limits the command line
// checks.
#pragma once

#include <string>
#include <vector>

struct TimedCaptureOptions {
    std::string outDir;
    std::vector<double> timesSeconds;  // seconds, none negative
    double stepMs = 16.667;
};

// The show's length in music seconds: the timeline's last scene ends there, and no capture
// time lies past it.
double showEndSeconds();

// Runs the real start-up offline, its loader lines on stderr (nowhere when `quiet`): 0 when
// the capture can go on, else the exit status, said on stderr (start-up failed, a shader
// program failed to build, or a quit request came during it).
int startCaptureRun(bool quiet);

// The stop check of every capture mode, made before each frame, before each picture is
// written and once the last is: 0 while the run goes on, else the status to end with
// (toolQuitStatus). The frame driven last is finished first, so the check comes after its
// drawing: the software renderer otherwise queues frames that draw to the window and draws
// them all in the next picture's read-back, past every check, and a picture of the frame a
// signal came in would be written. With no GL context current (a frame --draw-captures-only
// does not rasterise) there is nothing to finish.
int captureStopStatus();
