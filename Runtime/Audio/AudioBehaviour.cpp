#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/ClassRegistry.h"

