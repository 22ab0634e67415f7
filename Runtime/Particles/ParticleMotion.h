#pragma once
// The ageing and moving pass of a particle step over the buffer's arrays, four particles at a time.
// It also learns the box of the particles that outlive the step and where the first death lies,
// which would otherwise take a pass each.

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/ParticleBuffer.h"

struct ParticleMotion
{
    // Of the positions whose lifetime stays >= 0: low +infinity and high -infinity when none does.
    Vector3f low, high;
    // No particle before it died; the count when none did.
    size_t firstDead;
};

// Particles [first, count): lifetime -= step, position += (velocity + animated velocity) * step,
// rounded as that scalar code rounds. With a gravity change given, the initial module's update
// comes first: velocity += change, animated velocity = 0.
ParticleMotion AgeAndMoveParticles(ParticleBuffer& buffer, size_t first, float step, const Vector3f* gravityChange);
