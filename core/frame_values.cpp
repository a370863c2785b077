/*
 * Defines the shared frame values; the first game frame starts due and the shadow view off.
 */
#include "core/frame_values.h"

int sceneStartMs = 0;
int beatFlags = 0;
float frameDt = 0.0f;
float timelineT = 0.0f;
float fpsAverage = 0.0f;
int shadowDebugView = -1;
unsigned char gameFirstFrame = 1;
unsigned char screenshotRequested = 0;
unsigned char consoleVisible = 0;
