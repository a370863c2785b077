// renderGameFrame, one game frame's picture from the scene to the screen: the 3D scene, the bloom
// pass, the 2D effect layer, and the final pass, plain or through the nuke shockwave.
#pragma once

struct GameSceneView;

// The 2D effect layer and the nuke's rings: their state changes and their drawing go together
// through the 2D layer, which drops its primitives without a GL context. True when the nuke was
// running, so that the frame ends through its composite.
bool runGameEffects();
// The picture of a view whose state changes advanceGameScene made; the effect layer runs inside.
void renderGameFrame(const GameSceneView& view);
