#pragma once
// The game's sounds, synthesized once per run from data/sounds.json and shared by every scene.
#include "platform/audio/SoundBank.h"

class AudioClipsSource;

const dl::SoundBank& GameSounds();
// Fills every clip field of the holder by its own name.
void AssignClips(AudioClipsSource& holder);
