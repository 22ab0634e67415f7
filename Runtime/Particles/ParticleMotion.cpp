/*
 * Ages and moves particles in a single pass, collecting along the way the bounding box of the
 * survivors and a lower bound for the index of the first death. The public function picks one of
 * two instantiations of the same loop, with or without gravity. Blocks of four particles go
 * through packed registers, and the zero to three left over go through a scalar loop that has to
 * follow the same order of operations, so that a particle's result does not depend on its index.
 */
#include "Runtime/Particles/ParticleMotion.h"

#include <cstring>
#include <limits>

#include "Runtime/Core/Math/Simd/Float4.h"

namespace
{
// LoadFour and StoreFour treat four vectors as 48 contiguous bytes; any padding in Vector3f would
// shift the lanes and mix up the axes.
static_assert(sizeof(Vector3f) == 3 * sizeof(float), "vector arrays are packed floats");

// Four particles' vectors in three registers, as they lie in memory: x0 y0 z0 x1 | y1 z1 x2 y2 |
// z2 x3 y3 z3. Lane-wise arithmetic on them is each particle's own.
struct FourVectors
{
    Float4 a, b, c;
};

FourVectors LoadFour(const Vector3f* at)
{
    const char* bytes = reinterpret_cast<const char*>(at);
    return {LoadFloat4(bytes), LoadFloat4(bytes + 16), LoadFloat4(bytes + 32)};
}

void StoreFour(Vector3f* at, const FourVectors& v)
{
    char* bytes = reinterpret_cast<char*>(at);
    StoreFloat4(bytes, v.a);
    StoreFloat4(bytes + 16, v.b);
    StoreFloat4(bytes + 32, v.c);
}

// One vector repeated in the same layout.
FourVectors Repeat(const Vector3f& v)
{
    return {Float4{v.x, v.y, v.z, v.x}, Float4{v.y, v.z, v.x, v.y}, Float4{v.z, v.x, v.y, v.z}};
}

// Each particle's lane of a four-particle mask spread over its vector's lanes.
FourVectors Pick(Int4 mask, const FourVectors& yes, Float4 no)
{
    // The lane numbers follow the packed layout: register a holds x0 y0 z0 x1, so it takes
    // particle 0's mask three times and particle 1's once.
    const Int4 a = __builtin_shufflevector(mask, mask, 0, 0, 0, 1);
    const Int4 b = __builtin_shufflevector(mask, mask, 1, 1, 2, 2);
    const Int4 c = __builtin_shufflevector(mask, mask, 2, 3, 3, 3);
    return {a ? yes.a : no, b ? yes.b : no, c ? yes.c : no};
}

// As FloatMin and FloatMax, lane by lane.
Float4 Lower(Float4 a, Float4 b) { return b < a ? b : a; }
Float4 Higher(Float4 a, Float4 b) { return a < b ? b : a; }

template <class Choose>
Vector3f Reduce(const FourVectors& v, Choose choose)
{
    // Folds the four particles into one vector by gathering each axis from its places in the
    // layout: x0 to x3 sit in a[0], a[3], b[2] and c[1].
    return Vector3f(choose(choose(v.a[0], v.a[3]), choose(v.b[2], v.c[1])),
                    choose(choose(v.a[1], v.b[0]), choose(v.b[3], v.c[2])),
                    choose(choose(v.a[2], v.b[1]), choose(v.c[0], v.c[3])));
}

template <bool kWithGravity>
ParticleMotion AgeAndMove(ParticleBuffer& buffer, size_t first, float step, const Vector3f& change)
{
    const size_t count = buffer.array_size();
    Vector3f* __restrict position = buffer.position.data();
    Vector3f* __restrict velocity = buffer.velocity.data();
    Vector3f* __restrict animated = buffer.animatedVelocity.data();
    float* __restrict lifetime = buffer.lifetime.data();
    const float far = std::numeric_limits<float>::infinity();
    const FourVectors gravity = Repeat(change);
    const Float4 steps = Splat(step), zero = Splat(0.0f), farLow = Splat(far), farHigh = Splat(-far);
    FourVectors low = {farLow, farLow, farLow}, high = {farHigh, farHigh, farHigh};
    ParticleMotion motion{Vector3f(far, far, far), Vector3f(-far, -far, -far), count};
    size_t i = first;
    for (; i + 4 <= count; i += 4)
    {
        FourVectors v = LoadFour(velocity + i);
        FourVectors a = {zero, zero, zero};
        if (kWithGravity)
        {
            // The velocity changes before the position uses it: from rest, a change of -1 with a
            // step of 0.1 already moves the particle by -0.1 in this step.
            v = {v.a + gravity.a, v.b + gravity.b, v.c + gravity.c};
            StoreFour(velocity + i, v);
            StoreFour(animated + i, a);
        }
        else
            a = LoadFour(animated + i);
        FourVectors p = LoadFour(position + i);
        p = {p.a + (v.a + a.a) * steps, p.b + (v.b + a.b) * steps, p.c + (v.c + a.c) * steps};
        StoreFour(position + i, p);
        const Float4 life = LoadFloat4(lifetime + i) - steps;
        StoreFloat4(lifetime + i, life);
        // NaN lifetimes die, as the kill pass's !(lifetime >= 0) says.
        const Int4 alive = life >= zero;
        // Stores the start of the block, not the exact lane: with first 0 and particle 6 dying,
        // firstDead becomes 4. Up to three living particles can therefore follow it before the
        // real death.
        if (motion.firstDead == count && LaneBits(alive) != 0xF)
            motion.firstDead = i;
        // Dead lanes become the infinity that cannot win the comparison, so the box needs no
        // branch per particle.
        const FourVectors lowest = Pick(alive, p, farLow), highest = Pick(alive, p, farHigh);
        low = {Lower(low.a, lowest.a), Lower(low.b, lowest.b), Lower(low.c, lowest.c)};
        high = {Higher(high.a, highest.a), Higher(high.b, highest.b), Higher(high.c, highest.c)};
    }
    motion.low = Reduce(low, [](float x, float y) { return FloatMin(x, y); });
    motion.high = Reduce(high, [](float x, float y) { return FloatMax(x, y); });
    for (; i < count; ++i)
    {
        if (kWithGravity)
        {
            velocity[i] += change;
            animated[i] = Vector3f(0, 0, 0);
        }
        lifetime[i] -= step;
        position[i] += (velocity[i] + animated[i]) * step;
        // Written so that a NaN lifetime fails the test and counts as a death, as in the block
        // loop; exactly 0 still survives. Here firstDead is the exact index.
        if (lifetime[i] >= 0.0f)
        {
            motion.low = Min(motion.low, position[i]);
            motion.high = Max(motion.high, position[i]);
        }
        else if (motion.firstDead == count)
            motion.firstDead = i;
    }
    return motion;
}
}  // namespace

ParticleMotion AgeAndMoveParticles(ParticleBuffer& buffer, size_t first, float step, const Vector3f* gravityChange)
{
    if (gravityChange)
        return AgeAndMove<true>(buffer, first, step, *gravityChange);
    return AgeAndMove<false>(buffer, first, step, Vector3f(0, 0, 0));
}
