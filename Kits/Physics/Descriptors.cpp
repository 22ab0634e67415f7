/*
 * Checks the physics kit's descriptors and turns a few of them into usable data: scene settings
 * from raw words, tire force from slip, and a swept-collision skeleton from a strided mesh. The
 * isValid methods nest, an actor asking its body and shapes and a wheel shape asking its two tire
 * functions, so one call on the outermost descriptor covers the parts it holds. The evaluating
 * code does not check again: hermiteEval and the skeleton constructor divide and read on the
 * strength of what isValid guarantees.
 */
#include <algorithm>
#include <cstring>
#include <limits>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxMaterial.h"

using PhysicsKit::IsFinite;

namespace
{
// Copies the bits instead of converting the number, so 0x3F800000 becomes 1.0f. Going through
// memcpy avoids the undefined behaviour of reading an integer through a float pointer.
float WordToFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// The isfinite test is what turns away positive infinity; NaN would already fail the comparison.
bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }
bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }
}  // namespace

// Refuses the block if a word it does not map is nonzero, so a setting that would be ignored is
// not dropped silently. On refusal out is left untouched. Ranges are not checked here; that is the
// work of isValid.
bool NxSceneDesc::FromWords(const uint32_t (&words)[kWordCount], NxSceneDesc& out)
{
    // Has to list the same indices as the assignments below. A field added there but not here
    // would make nonzero values of its word fail the whole block.
    static const int kMapped[] = {0, 1, 2, 11, 12, 19, 22, 26, 29, 32, 33, 35, 41, 43};
    bool mapped[kWordCount] = {};
    for (int index : kMapped)
        mapped[index] = true;
    for (int i = 0; i < kWordCount; ++i)
        if (!mapped[i] && words[i] != 0)
            return false;
    NxSceneDesc desc;
    desc.gravity = NxVec3{WordToFloat(words[0]), WordToFloat(words[1]), WordToFloat(words[2])};
    desc.maxTimestep = WordToFloat(words[11]);
    desc.maxSubSteps = words[12];
    desc.broadphaseSubdivision = words[19];
    desc.timeStepMethod = words[22];
    desc.simulationType = words[26];
    desc.threadMode = words[29];
    desc.solverBatchSize = words[32];
    desc.treeRebuildRateHint = words[33];
    desc.maxActorGroups = words[35];
    desc.bounceThresholdHint = WordToFloat(words[41]);
    desc.collisionGroupCount = words[43];
    out = desc;
    return true;
}

bool NxSceneDesc::isValid() const
{
    return IsFinite(gravity) && Positive(maxTimestep) && maxSubSteps >= 1 && std::isfinite(bounceThresholdHint) &&
           collisionGroupCount >= 1 && collisionGroupCount <= kNxGroupCount;
}

bool NxMaterialDesc::isValid() const
{
    return NonNegative(dynamicFriction) && NonNegative(staticFriction) && NonNegative(dynamicFrictionV) &&
           NonNegative(staticFrictionV) && std::isfinite(restitution) && restitution >= 0.0f && restitution <= 1.0f &&
           IsFinite(dirOfAnisotropy) && frictionCombineMode <= 3 && restitutionCombineMode <= 3;
}

// The common checks come first, then those of the one kind named by type, so fields of other kinds
// may hold anything. A type without a case falls through to false.
bool NxShapeDesc::isValid() const
{
    if (group >= kNxGroupCount || !PhysicsKit::IsUsablePose(localPose) || !std::isfinite(skinWidth))
        return false;
    switch (type)
    {
    case kNxShapeBox:
        return NonNegative(dimensions.x) && NonNegative(dimensions.y) && NonNegative(dimensions.z);
    case kNxShapeSphere:
        return Positive(radius);
    case kNxShapeCapsule:
        return Positive(radius) && NonNegative(height) && axis >= 0 && axis <= 2;
    case kNxShapeConvex:
        return convexMesh != nullptr;
    case kNxShapeMesh:
        return triangleMesh != nullptr;
    case kNxShapeWheel:
        return Positive(radius) && !(flags & kNxTriggerEnable) && wheel.isValid();
    case kNxShapeHeightField:
    {
        // The scales have to be positive because HeightFieldShape divides by them. The high bits
        // must leave the low seven clear, since a sample's index is merged into them: 0x80 with
        // index 5 gives 0x85. A hole material above 0x7F could not match a 7-bit index.
        const float epsilon = std::numeric_limits<float>::epsilon();
        return heightField != nullptr && std::isfinite(heightScale) && heightScale > epsilon &&
               std::isfinite(rowScale) && rowScale > epsilon && std::isfinite(columnScale) &&
               columnScale > epsilon && (materialIndexHighBits & 0x7F) == 0 && holeMaterial <= 0x7F &&
               meshFlags < 2;
    }
    }
    return false;
}

bool NxTireFunctionDesc::isValid() const
{
    // The strict order of the two slips keeps both divisors in hermiteEval above zero.
    return Positive(extremumSlip) && std::isfinite(asymptoteSlip) && extremumSlip < asymptoteSlip &&
           Positive(extremumValue) && Positive(asymptoteValue) && NonNegative(stiffnessFactor);
}

// Joins two cubics at the extremum, then stays constant. With extremum (1, 2), a slip of 0.5 gives
// 2 * 0.5 * 0.5 * (3 - 0.25) = 1.375 before stiffness.
float NxTireFunctionDesc::hermiteEval(float slip) const
{
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip)
    {
        // Odd about 0 and flat at the extremum: small slips grip in proportion.
        const float t = s / extremumSlip;
        value = extremumValue * 0.5f * t * (3.0f - t * t);
    }
    else if (s < asymptoteSlip)
    {
        // Eases between the two values with zero slope at both ends, so there is no kink at either
        // joint. Halfway, t = 0.5, gives the mean: values 2 and 1 yield 1.5.
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    }
    else
        value = asymptoteValue;
    // The curve is worked out on the magnitude, so the sign of the slip is put back here.
    return std::copysign(value * stiffnessFactor, slip);
}

bool NxWheelShapeDesc::isValid() const
{
    return NonNegative(suspensionTravel) && Positive(inverseWheelMass) && std::isfinite(motorTorque) &&
           NonNegative(brakeTorque) && std::isfinite(steerAngle) && NonNegative(suspension.spring) &&
           NonNegative(suspension.damper) && std::isfinite(suspension.targetValue) &&
           longitudalTireForceFunction.isValid() && lateralTireForceFunction.isValid();
}

bool NxBodyDesc::isValid() const
{
    return Positive(mass) && NonNegative(massSpaceInertia.x) && NonNegative(massSpaceInertia.y) &&
           NonNegative(massSpaceInertia.z) && NonNegative(linearDamping) && NonNegative(angularDamping) &&
           IsFinite(linearVelocity) && IsFinite(angularVelocity) && NonNegative(wakeUpCounter) &&
           solverIterationCount >= 1 && solverIterationCount <= 255;
}

// A null body means a static actor. A dynamic one may come without shapes.
bool NxActorDesc::isValid() const
{
    if (!PhysicsKit::IsUsablePose(globalPose) || (body && !body->isValid()))
        return false;
    // A static actor is nothing without a shape.
    if (!body && shapes.empty())
        return false;
    for (const NxShapeDesc& shape : shapes)
        if (!shape.isValid())
            return false;
    return true;
}

// A refused descriptor is reported and leaves the material's earlier values in place.
bool NxMaterial::loadFromDesc(const NxMaterialDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxMaterial::loadFromDesc: invalid material descriptor");
        return false;
    }
    m_Desc = desc;
    return true;
}

// Strides may exceed the 12 bytes of three floats or indices, which allows interleaved data. A
// mesh without triangles may leave its triangle pointer null.
bool NxSimpleTriangleMesh::isValid() const
{
    return numVertices > 0 && points && pointStrideBytes >= 3 * sizeof(float) &&
           (numTriangles == 0 || (triangles && triangleStrideBytes >= 3 * sizeof(uint32_t)));
}

// Expects a mesh that passes isValid. The radius is measured from the mesh's own origin, not from
// its centre: a farthest vertex at (3, 4, 0) gives 5.
NxCCDSkeleton::NxCCDSkeleton(const NxSimpleTriangleMesh& mesh)
{
    const auto* points = static_cast<const unsigned char*>(mesh.points);
    for (uint32_t i = 0; i < mesh.numVertices; ++i)
    {
        float xyz[3];
        // Copying bytes puts no alignment demand on the caller's stride. Widening i first keeps
        // the offset from wrapping at 32 bits where size_t is larger.
        std::memcpy(xyz, points + static_cast<size_t>(i) * mesh.pointStrideBytes, sizeof xyz);
        m_Vertices.push_back(NxVec3{xyz[0], xyz[1], xyz[2]});
        m_Radius = std::max(m_Radius, std::sqrt(xyz[0] * xyz[0] + xyz[1] * xyz[1] + xyz[2] * xyz[2]));
    }
    const auto* triangles = static_cast<const unsigned char*>(mesh.triangles);
    for (uint32_t i = 0; i < mesh.numTriangles; ++i)
    {
        uint32_t corners[3];
        std::memcpy(corners, triangles + static_cast<size_t>(i) * mesh.triangleStrideBytes, sizeof corners);
        m_Triangles.insert(m_Triangles.end(), corners, corners + 3);
    }
}
