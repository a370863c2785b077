// The end of a tool's run: a run in which a shader program failed to build (at start-up or
// later, as the game builds its own on first entry) or the driver reported a GL error did not
// do what it was asked, however far it got; a run a quit request stopped ends at once.
#pragma once

// 0 for a clean run; otherwise one line on stderr ("<tool>: N program build failures, the
// first: ..." or "<tool>: N GL errors reported, the first: ...") and the status to end with.
int toolRunStatus(const char* tool);

// Read by every loop of a tool that can run longer than a second. 0 while the run goes on;
// once a quit event has come (the window closed, or SIGTERM or SIGINT, which SDL turns into
// one), one line "<tool>: quit requested, stopping" on stderr and the status to end with.
int toolQuitStatus(const char* tool);

// The game goes on past a level it could not read and a save the editor could not make (each
// said in its own line): 0 when there was none, else one line "<tool>: N level files not read
// or not saved during the run" and the status to end with.
int levelFileRunStatus(const char* tool);

// For a tool with no window and no frame loop, whose work is reading and counting (obj-read-bench,
// model-info): from here on SIGINT or SIGTERM ends the process at once, with the line and the
// status of toolQuitStatus. One read can outlast a second and no event can be checked inside it;
// such a tool writes no file, so nothing is left half-written, and what it has printed survives
// when each line is flushed. A signal not at its default when the tool started (ignored, as in a
// job a shell started in the background) is left as it was, as in the tools with a window.
void endOnQuitSignal(const char* tool);
