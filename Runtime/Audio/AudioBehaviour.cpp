#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/ClassRegistry.h"

void AudioBehaviour::RegisterClass()
{
    RegisterObjectClass<AudioBehaviour, Behaviour, kAbstractClass>();
}
