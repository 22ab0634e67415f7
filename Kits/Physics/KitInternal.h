#pragma once
// What the kit's sources share: conversions to Bullet's types and the refusal path.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "Kits/Physics/PhysicsKit.h"

namespace PhysicsKit
{
inline btVector3 ToBullet(const NxVec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBullet(const NxQuat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform ToBullet(const NxPose& pose) { return btTransform(ToBullet(pose.rotation), ToBullet(pose.position)); }
inline NxVec3 FromBullet(const btVector3& v) { return NxVec3{v.x(), v.y(), v.z()}; }
inline NxQuat FromBullet(const btQuaternion& q) { return NxQuat{q.x(), q.y(), q.z(), q.w()}; }
inline NxPose FromBullet(const btTransform& t) { return NxPose{FromBullet(t.getOrigin()), FromBullet(t.getRotation())}; }

inline bool IsFinite(const NxVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(float f) { return std::isfinite(f); }
// A finite position and a finite rotation that can be normalised.
bool IsUsablePose(const NxPose& pose);
NxQuat Normalized(const NxQuat& q);

// The friction a material's contacts are combined with. Bullet's anisotropy only scales friction
// down per axis, so an anisotropic material starts from the larger of its two frictions.
inline float FrictionBasis(const NxMaterialDesc& desc)
{
    return (desc.flags & kNxMaterialAnisotropic) ? std::max(desc.dynamicFriction, desc.dynamicFrictionV)
                                                 : desc.dynamicFriction;
}

// Calls visit(corners, triangle index) for each of a triangle mesh's or height field's triangles
// whose box meets [low, high], in the shape's own frame. Reads the shape only, so threads may
// share it.
template <class Visit>
void ForEachTriangleIn(const btConcaveShape& shape, const btVector3& low, const btVector3& high, Visit&& visit)
{
    struct Callback : btTriangleCallback
    {
        explicit Callback(Visit& visit) : visit(visit) {}
        void processTriangle(btVector3* corners, int, int triangleIndex) override { visit(corners, triangleIndex); }
        Visit& visit;
    } callback(visit);
    shape.processAllTriangles(&callback, low, high);
}

// The scene whose step runs on this thread, null outside a step: Bullet's callbacks for the pairs
// of compound children have no other way to it. Each NxShape's Bullet shape carries the shape's
// group as its user index and its material as its second, so that inside a step the groups and
// the materials of new contacts are found without the NxShapes.
extern thread_local const NxScene* t_SteppingScene;

// Trigger shapes are collision objects of their own, marked by this user index; every other
// object is an actor's body with the actor as its user pointer.
constexpr int kTriggerObject = 2;
inline bool IsTriggerObject(const btCollisionObject* object) { return object->getUserIndex() == kTriggerObject; }
// A shape-kinds bit of the kit's own queries: solid shapes only, no trigger. A character
// controller walks through triggers, so neither its sweeps nor its ground probe may meet one.
constexpr uint32_t kSolidShapesOnly = 16;
// A cloth's soft body, with its NxCloth as the user pointer.
constexpr int kClothObject = 3;
inline bool IsClothObject(const btCollisionObject* object) { return object->getUserIndex() == kClothObject; }
NxActor* ActorOf(const btCollisionObject* object);

// The test hook of NxSetActorCreationFailureForTesting.
bool ActorCreationFails();

// The SDK's output stream, or nowhere before an SDK exists.
void ReportError(int code, const char* message, const char* file, int line);
}  // namespace PhysicsKit

#define NX_REFUSE(code, message) PhysicsKit::ReportError((code), (message), __FILE__, __LINE__)
