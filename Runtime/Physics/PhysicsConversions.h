#pragma once
// Between the engine's math types and the kit's.

#include <cmath>

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

inline NxVec3 ToKit(const Vector3f& v) { return NxVec3{v.x, v.y, v.z}; }
inline NxQuat ToKit(const Quaternionf& q) { return NxQuat{q.x, q.y, q.z, q.w}; }
inline Vector3f FromKit(const NxVec3& v) { return Vector3f(v.x, v.y, v.z); }
inline Quaternionf FromKit(const NxQuat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
inline bool IsFiniteVector(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a value that is not finite gets instead of reaching the kit.
constexpr const char* kNotFinite = "Invalid parameter because it was infinity or nan.";
