#pragma once
// The audio module joins the engine: AnnounceAudioModule hands the module's class registrations
// to the engine's module list and installs the module as the engine's IAudio; ConnectAudio fills
// the audio entries of the player loop's, the engine's and the script components' service tables.
// Both run once, at start-up, before the engine starts.

void AnnounceAudioModule();
void ConnectAudio();
