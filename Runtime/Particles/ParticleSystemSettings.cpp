#include "Runtime/Particles/ParticleSystemSettings.h"

namespace
{
// Written so that NaN fails every test and ends at the lower bound.
float AtLeast(float value, float low)
{
    return value >= low ? value : low;
}
} // namespace

void ParticleSystemSettings::CheckConsistency()
{
    lengthInSec = AtLeast(lengthInSec, 0.1f);
    if (lengthInSec > 100000.0f)
        lengthInSec = 100000.0f;
    startDelay = AtLeast(startDelay, 0.0f);
    speed = AtLeast(speed, 0.0f);
}
