#pragma once
// The kit's user file callbacks over a download: open reports the size the download will have
// (bytes so far / progress), reads wait for bytes that have not arrived, and seeks are refused
// while a clip streams what is still downloading. Every call takes the download's own lock; the
// kit calls them from its threads.

#include "Kits/Audio/AudioKit.h"

class AudioDownload;

namespace AudioDownloadFile
{
// Sets the four callbacks; the info's file user data must be the download.
void FillCallbacks(AudioKit::CreateSoundInfo& info);
// Whether seeks are refused: set by the clip that streams while downloading.
void SetStreaming(AudioDownload* download, bool streaming);
}  // namespace AudioDownloadFile
