#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/ClassRegistry.h"

void AudioBehaviour::RegisterClass()
{
    if (!ClassRegistry::FindClass(Super::kClassID))
        Super::RegisterClass();
    ClassRegistry::RegisterClass(kClassID, Super::kClassID, "AudioBehaviour", sizeof(AudioBehaviour), nullptr, true);
}
