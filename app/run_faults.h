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
