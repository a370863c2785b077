// renderGameFrame, one game frame's picture from the scene to the screen: the 3D scene, the bloom
// pass, the 2D effect layer, and the final pass, plain or through the nuke shockwave.
#pragma once

struct GameSceneView;
struct GameEffectsView;

// The picture of a view whose state changes advanceGameScene made. The effect layer's state
// changes run between the 3D scene and the layer's drawing (advanceGameEffects into `effects`),
// where a frame without a picture runs them too.
void renderGameFrame(const GameSceneView& view, GameEffectsView& effects);
