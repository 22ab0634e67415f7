#pragma once
// The audio module joins the engine: AnnounceAudioModule hands the module's class registrations
// to the engine's module list and installs the module as the engine's IAudio (for programs that
// only need the classes: the tools, tests); ConnectAudio does that and fills the audio entries of
// the player loop's, the engine's and the script components' service tables, lets the
// microphone record only with the user's authorization and registers the scripts' audio calls. Once, at start-up, before the engine
// starts.

void AnnounceAudioModule();
void ConnectAudio();
