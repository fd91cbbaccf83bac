/*
 * Filters nothing by note or channel; SineWaveVoice recognises this sound by its type alone.
 */
#include "sound/SineWaveSound.h"

SineWaveSound::~SineWaveSound() = default;

bool SineWaveSound::appliesToNote (int) { return true; }
bool SineWaveSound::appliesToChannel (int) { return true; }
