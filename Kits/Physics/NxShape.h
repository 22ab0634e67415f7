#pragma once
// A box, sphere, capsule, convex, triangle-mesh, height-field or wheel shape of an actor. Solid shapes are children of the actor's
// compound; a trigger shape is a collision object of its own that follows the actor and never pushes; a wheel shape is
// neither: the actor's vehicle casts its ray, and scene queries and contacts never meet it.

#include <memory>

#include "Kits/Physics/NxWheelShape.h"
#include "Kits/Physics/PhysicsKit.h"

class btCollisionObject;
class btCollisionShape;
class btTransform;
class btVector3;

class NxShape
{
public:
    NxShape(NxActor& actor, const NxShapeDesc& desc, uint32_t creationIndex);
    ~NxShape();
    NxShape(const NxShape&) = delete;
    NxShape& operator=(const NxShape&) = delete;

    NxShapeType getType() const { return m_Desc.type; }
    NxActor& getActor() const { return m_Actor; }
    const NxShapeDesc& getDesc() const { return m_Desc; }
    uint32_t getCreationIndex() const { return m_CreationIndex; }

    bool getFlag(uint32_t flag) const { return (m_Desc.flags & flag) != 0; }
    uint32_t getFlags() const { return m_Desc.flags; }
    void setFlag(uint32_t flag, bool value);
    bool isTrigger() const { return (m_Desc.flags & kNxTriggerEnable) != 0; }
    // A child of the actor's compound: neither a trigger nor a wheel.
    bool isSolid() const { return !isTrigger() && m_Desc.type != kNxShapeWheel; }
    // Null for a shape of another type.
    NxWheelShape* isWheel() const { return m_Wheel.get(); }
    // A triangle mesh or height field: triangles with no inside.
    bool isConcave() const { return m_Desc.type == kNxShapeMesh || m_Desc.type == kNxShapeHeightField; }
    // False for a group of 32 or more.
    bool setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Desc.group; }
    void setMaterial(uint16_t index);
    uint16_t getMaterial() const { return m_Desc.materialIndex; }
    // A height field's triangles have materials of their own; every other shape's is its material.
    uint16_t getFaceMaterial(uint32_t face) const;
    // False for a NaN pose.
    bool setLocalPose(const NxPose& pose);
    NxPose getLocalPose() const { return m_Desc.localPose; }
    NxPose getGlobalPose() const;
    // Places the shape in the world by its pose relative to its actor. False for a NaN pose.
    bool setGlobalPose(const NxPose& pose);
    NxCCDSkeleton* getCCDSkeleton() const { return m_Desc.ccdSkeleton; }
    void setCCDSkeleton(NxCCDSkeleton* skeleton);
    void setSkinWidth(float width) { m_Desc.skinWidth = width; }
    float getSkinWidth() const { return m_Desc.skinWidth; }
    void* userData() const { return m_Desc.userData; }
    void setUserData(void* data) { m_Desc.userData = data; }

    // Dimension setters refuse (false) a shape of another type or a value not above 0. A wheel's
    // radius is its shape's.
    bool setDimensions(const NxVec3& halfExtents);
    NxVec3 getDimensions() const { return m_Desc.dimensions; }
    bool setRadius(float radius);
    float getRadius() const { return m_Desc.radius; }
    bool setHeight(float height);
    float getHeight() const { return m_Desc.height; }

    void getWorldBounds(NxBounds3& bounds) const;
    // The solid's volume; a triangle mesh has none.
    float getVolume() const;
    // The first hit of the ray within maxDistance, ignoring the no-raycast flag (the scene's
    // queries honour it). A ray that starts inside the shape does not hit it.
    bool raycast(const NxRay& ray, float maxDistance, NxRaycastHit& hit) const;

    // Exact tests against the shape itself (not its bounds); touching counts.
    bool checkOverlapSphere(const NxSphere& sphere) const;
    bool checkOverlapCapsule(const NxCapsule& capsule) const;

    // Kit internals.
    btCollisionShape* bulletShape() const { return m_Shape; }
    btCollisionObject* triggerObject() const { return m_TriggerObject; }
    void setTriggerObject(btCollisionObject* object) { m_TriggerObject = object; }
    void rebuildBulletShape();
    NxWheelShapeDesc& wheelDesc() { return m_Desc.wheel; }

private:
    bool raycastConcave(const NxRay& ray, const btTransform& pose, const btVector3& origin,
                        const btVector3& direction, float maxDistance, NxRaycastHit& hit) const;
    bool raycastLocal(const NxVec3& origin, const NxVec3& direction, float maxDistance, float& t,
                      NxVec3& normal) const;

    NxActor& m_Actor;
    NxShapeDesc m_Desc;
    uint32_t m_CreationIndex;
    btCollisionShape* m_Shape = nullptr;
    btCollisionObject* m_TriggerObject = nullptr;
    std::unique_ptr<NxWheelShape> m_Wheel;
};
