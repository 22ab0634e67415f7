#pragma once
// Conversions between the scene's vectors and quaternions and the runtime's four-lane values:
// positions and scales carry w = 0 and w = 1 as the avatar root and the value arrays keep them.

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

inline kelvara::float4 ToFloat4(const Vector3f& v, float w)
{
    kelvara::float4 result;
    result.x = v.x, result.y = v.y, result.z = v.z, result.w = w;
    return result;
}

inline kelvara::float4 ToFloat4(const Quaternionf& q)
{
    kelvara::float4 result;
    result.x = q.x, result.y = q.y, result.z = q.z, result.w = q.w;
    return result;
}

inline Vector3f ToVector3(const kelvara::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Vector3f ToVector3(Float4 v)
{
    return Vector3f(v[0], v[1], v[2]);
}

inline Quaternionf NormalizedQuaternion(const kelvara::float4& q)
{
    const Float4 n = kelvara::Normalize(kelvara::Load(q));
    return Quaternionf(n[0], n[1], n[2], n[3]);
}
