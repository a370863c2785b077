// The six sound effects, on 32 mixing channels, played by the game by their SoundEffect index.
#pragma once

// The effects by their index into soundFiles; playSound takes these.
enum SoundEffect : int {
    SOUND_APPEAR,         // "appear.wav": the player respawns
    SOUND_EXPLOSION,      // "explosion.wav": an enemy or the player dies
    SOUND_LAUNCH_HOMING,  // "launchhoming.wav": a homing missile leaves
    SOUND_LAUNCH_LASER,   // "launchlaser.wav": a shot leaves
    SOUND_ORB,            // "orb.wav": an orb is collected
    SOUND_DONE,           // "done.wav": the last orb is collected
    SOUND_COUNT
};
constexpr int SOUND_MIX_CHANNELS = 32;
constexpr int SOUND_CHANNEL_VOLUME = 32;  // of 128

struct Mix_Chunk;

extern const char* const soundFiles[SOUND_COUNT];
extern Mix_Chunk* soundChunks[SOUND_COUNT];

// Called with the index of every playSound call, before the mixer plays it (also for a chunk
// that failed to load); tests watch the game's sounds through it. Null: nobody listens.
extern void (*soundObserver)(int index);

void initSound();
void playSound(int index);
void freeSound();
