// Feeds arbitrary bytes, as another player's packed voice message, to the game's voice unpacking
// and decode to a clip, with the game assembly loaded in a script runtime that has the audio
// module. The only outcomes allowed are the gzip reader's error and the refusal of a cut or
// oversized member (the decode then answers null); any other exception, or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target VoiceClipFuzz
//   mkdir -p build/fuzz/corpus-voiceclip && cp Fuzz/Seeds/VoiceClip/* build/fuzz/corpus-voiceclip/
//   build/fuzz/Fuzz/VoiceClipFuzz build/fuzz/corpus-voiceclip -max_total_time=600

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Objects/GameManagerTable.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ConnectAudio();
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "VoiceClipFuzzScripts.dll"});
    // Clips need the audio manager's kit; it mixes into nothing.
    SetGameManager(kAudioManagerSlot, CreateGameManagerFromCode(AudioManager::kClassID));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("VoiceClipFuzz", data, size, "The voice unpacking raised an undocumented error");
    return 0;
}
