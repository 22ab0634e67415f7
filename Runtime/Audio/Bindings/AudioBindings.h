#pragma once
// The internal calls of the managed audio classes, registered in the engine's order: settings,
// clip, listener, source, reverb zone, the six filters, microphone; then the web camera's.

void RegisterAudioBindings();
// The parts of the list, each registered by its own file.
void RegisterAudioSourceBindings();
void RegisterAudioEffectBindings();
void RegisterWebCamBindings();
