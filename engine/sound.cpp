/*
 * Starts audio and loads the laying and shuffling samples. Afterwards it plays one of them on
 * demand, at full volume and centred, only while the sound mode has bit 4 set.
 */
#include "sound.h"

#include "engine_state.h"
#include "files.h"

void startSound() {
    // Mode 4 comes only from a successful BASS_Init. A failed init keeps the mode as it was, and a
    // negative mode ends as 0.
    if (engine.soundMode != 0 && BASS_Init(-1, 44100, 1, nullptr, nullptr) != 0) engine.soundMode = 4;
    if (engine.soundMode > 0) {
        engine.layingSound = BASS_SampleLoad(0, plat::nativePath("snd\\legen.ogg").c_str(), 0, 0, 16, 0);
        engine.shufflingSound = BASS_SampleLoad(0, plat::nativePath("snd\\misch.ogg").c_str(), 0, 0, 16, 0);
    }
    if (engine.soundMode < 0) engine.soundMode = 0;
}

void playSample(HSAMPLE sample) {
    if ((engine.soundMode & 4) == 0) return;
    HCHANNEL channel = BASS_SampleGetChannel(sample, 0);
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_VOL, 1.0f);
    BASS_ChannelSetAttribute(channel, BASS_ATTRIB_PAN, 0.0f);
    BASS_ChannelPlay(channel, 0);
}
