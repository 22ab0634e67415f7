#include "Kits/Physics/HeightFieldClothCollision.h"

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyInternals.h>

#include "Kits/Physics/HeightFieldShape.h"

namespace PhysicsKit
{
namespace
{
// The triangle whose projection on the ground plane (x, z) holds a point of the field's frame;
// none over a hole or off the field.
class TriangleUnder : public btTriangleCallback
{
public:
    explicit TriangleUnder(const btVector3& point) : m_Point(point) {}

    void processTriangle(btVector3* corners, int, int) override
    {
        if (m_Found)
            return;
        const btVector3 u = corners[1] - corners[0], v = corners[2] - corners[0], p = m_Point - corners[0];
        const btScalar det = u.x() * v.z() - v.x() * u.z();
        if (det == 0)
            return;
        const btScalar s = (p.x() * v.z() - v.x() * p.z()) / det;
        const btScalar t = (u.x() * p.z() - p.x() * u.z()) / det;
        // A point on an edge the two triangles share belongs to either.
        constexpr btScalar kEdge = 1e-6f;
        if (s < -kEdge || t < -kEdge || s + t > 1 + kEdge)
            return;
        m_Found = true;
        m_Corner = corners[0];
        m_Normal = u.cross(v).normalized();
        if (m_Normal.y() < 0)
            m_Normal = -m_Normal;
    }

    bool m_Found = false;
    btVector3 m_Corner;
    btVector3 m_Normal;

private:
    btVector3 m_Point;
};

class HeightFieldClothAlgorithm : public btCollisionAlgorithm
{
public:
    HeightFieldClothAlgorithm(const btCollisionAlgorithmConstructionInfo& info, bool swapped)
        : btCollisionAlgorithm(info), m_Swapped(swapped)
    {
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult*) override
    {
        const btCollisionObjectWrapper& soft = m_Swapped ? *body1 : *body0;
        const btCollisionObjectWrapper& field = m_Swapped ? *body0 : *body1;
        btSoftBody& cloth = *const_cast<btSoftBody*>(btSoftBody::upcast(soft.getCollisionObject()));
        const btCollisionObject& ground = *field.getCollisionObject();
        const btAlignedObjectArray<const btCollisionObject*>& disabled = cloth.m_collisionDisabledObjects;
        if (disabled.findLinearSearch(&ground) != disabled.size())
            return;
        // Only the kit's height field is filed under this shape kind.
        const HeightFieldShape& shape = *static_cast<const HeightFieldShape*>(field.getCollisionShape());
        btVector3 low, high;
        shape.getAabb(btTransform::getIdentity(), low, high);
        const btTransform& placement = field.getWorldTransform();
        const btScalar margin = cloth.getCollisionShape()->getMargin();
        for (int i = 0; i < cloth.m_nodes.size(); ++i)
        {
            btSoftBody::Node& node = cloth.m_nodes[i];
            // Attached nodes follow their anchors; fixed ones do not move.
            if (node.m_battach || node.m_im <= 0)
                continue;
            const btVector3 local = placement.invXform(node.m_x);
            if (local.y() >= high.y() + margin)
                continue;
            TriangleUnder under(local);
            // The whole height range, and the margin over it: the sample heights are scaled in
            // floats, so a flat field's range is a rounding wide.
            shape.processAllTriangles(&under, btVector3(local.x(), low.y() - margin, local.z()),
                                      btVector3(local.x(), high.y() + margin, local.z()));
            const btScalar distance = under.m_Found ? (local - under.m_Corner).dot(under.m_Normal) : margin;
            if (distance < margin)
                AddContact(cloth, node, ground, placement.getBasis() * under.m_Normal, distance);
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1.0f;
    }

    // Soft body contacts live in the soft body, not in manifolds.
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    // As Bullet's own contact of a node with an immovable shape: the plane through the surface
    // point, the ground's friction, the kinetic hardness.
    static void AddContact(btSoftBody& cloth, btSoftBody::Node& node, const btCollisionObject& ground,
                           const btVector3& normal, btScalar distance)
    {
        btSoftBody::RContact contact;
        // Bullet's multibody tangents, unused with a static ground.
        contact.t1 = contact.t2 = btVector3(0, 0, 0);
        contact.m_cti.m_colObj = &ground;
        contact.m_cti.m_normal = normal;
        contact.m_cti.m_offset = -normal.dot(node.m_x - normal * distance);
        const btScalar dt = cloth.m_sst.sdt;
        const btVector3 moved = node.m_x - node.m_q;
        const btScalar along = moved.dot(normal);
        const btVector3 sliding = moved - normal * along;
        const btScalar friction = cloth.m_cfg.kDF * ground.getFriction();
        const btVector3 arm = node.m_x - ground.getWorldTransform().getOrigin();
        contact.m_node = &node;
        contact.m_c0 = ImpulseMatrix(dt, node.m_im, 0, btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0), arm);
        contact.m_c1 = arm;
        contact.m_c2 = node.m_im * dt;
        contact.m_c3 = sliding.length2() < along * friction * along * friction ? 0 : 1 - friction;
        contact.m_c4 = cloth.m_cfg.kKHR;
        cloth.m_rcontacts.push_back(contact);
    }

    bool m_Swapped;
};

struct HeightFieldClothCreateFunc : btCollisionAlgorithmCreateFunc
{
    explicit HeightFieldClothCreateFunc(bool swapped) { m_swapped = swapped; }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper*,
                                                   const btCollisionObjectWrapper*) override
    {
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HeightFieldClothAlgorithm));
        return new (memory) HeightFieldClothAlgorithm(info, m_swapped);
    }
};
}  // namespace

void RegisterHeightFieldClothCollision(btCollisionDispatcher& dispatcher)
{
    // Stateless, so every scene's dispatcher shares them.
    static HeightFieldClothCreateFunc s_SoftFirst(false);
    static HeightFieldClothCreateFunc s_FieldFirst(true);
    dispatcher.registerCollisionCreateFunc(SOFTBODY_SHAPE_PROXYTYPE, FAST_CONCAVE_MESH_PROXYTYPE, &s_SoftFirst);
    dispatcher.registerCollisionCreateFunc(FAST_CONCAVE_MESH_PROXYTYPE, SOFTBODY_SHAPE_PROXYTYPE, &s_FieldFirst);
}
}  // namespace PhysicsKit
