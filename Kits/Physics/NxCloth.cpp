/*
 * Cooks triangle meshes into cloth meshes and simulates them as Bullet soft bodies. A cloth owns
 * its rest points, triangles, parent indices and pins, and build() makes a fresh soft body from
 * them when that structure changes, carrying the nodes' motion over. prepareStep() releases pins,
 * tears, applies accelerations and places one-way pinned nodes before a step. The solver then
 * solves one body at a time and pushes its nodes out of convex shapes. constrainToSkin() limits
 * the nodes to their skinned positions, and writeResults() copies nodes, indices and parents into
 * the user's buffers.
 */
#include "Kits/Physics/NxCloth.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletSoftBody/btDefaultSoftBodySolver.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyInternals.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"

using namespace PhysicsKit;

namespace
{
// For each soft body's own solve, an actor a one-way cloth touches weighs nothing to that cloth: its
// inverse mass is 0, so the contacts neither push it nor follow it, and its own mass comes back
// before the next body's solve. The loop is the default solver's, one body at a time.
class ClothSolver : public btDefaultSoftBodySolver
{
public:
    // Has to come before the first solve of a cloth that collides: PushOutOfBodies reads the world
    // through this pointer, which starts as null.
    void connect(btCollisionWorld& world) { m_World = &world; }

    // For a one-way cloth the touched actors are held first, then Bullet solves, then the nodes
    // are pushed out of shapes, and last the held actors get their masses back. Soft bodies that
    // are not cloth get Bullet's solve alone, and bodies put to sleep are passed over.
    void solveConstraints(btScalar) override
    {
        std::vector<btRigidBody*> held;
        for (int b = 0; b < m_softBodySet.size(); ++b)
        {
            btSoftBody& soft = *m_softBodySet[b];
            if (!soft.isActive())
                continue;
            if (IsClothObject(&soft) &&
                !(static_cast<const NxCloth*>(soft.getUserPointer())->getFlags() & kNxClothCollisionTwoWay))
                HoldTouchedActors(soft, held);
            soft.solveConstraints();
            // A cloth with collision disabled has no collision bits set by applyConfig(), so it is
            // not pushed out of anything either.
            if (IsClothObject(&soft) && soft.m_cfg.collisions != 0)
                PushOutOfBodies(soft);
            for (btRigidBody* body : held)
                ActorOf(body)->updateMassProperties();
            held.clear();
        }
    }

private:
    // Bullet solves a node's contact with a body against the plane it found before the pass: the
    // links then draw nodes round a box's edges and in through faces they had no contact with,
    // and a body that moves farther than the cloth's thickness in a step reaches nodes it had no
    // contact with. So after the solve every node is put back outside the thickness of each
    // convex shape near the cloth, where the step left it. The velocities stay as solved.
    void PushOutOfBodies(btSoftBody& soft)
    {
        // The filter may be null, in which case no pair is ruled out by it. Otherwise it is asked
        // with both broadphase handles, which is why an object without a handle is skipped before
        // the question.
        const btOverlapFilterCallback* filter = m_World->getPairCache()->getOverlapFilterCallback();
        btVector3 low, high;
        soft.getAabb(low, high);
        const btCollisionObjectArray& objects = m_World->getCollisionObjectArray();
        for (int o = 0; o < objects.size(); ++o)
        {
            btCollisionObject* other = objects[o];
            if (IsTriggerObject(other) || IsClothObject(other) || !other->hasContactResponse() ||
                !other->getBroadphaseHandle() ||
                (filter && !filter->needBroadphaseCollision(soft.getBroadphaseHandle(), other->getBroadphaseHandle())) ||
                soft.m_collisionDisabledObjects.findLinearSearch(other) != soft.m_collisionDisabledObjects.size())
                continue;
            const btCollisionShape* shape = other->getCollisionShape();
            // An actor's shapes are the children of its compound.
            if (!shape->isCompound())
            {
                // A lone shape sits at the object's own transform; a compound's child needs the
                // object's transform times the child's, as its vertices are given in the child's
                // frame.
                PushOutOfShape(soft, *other, *shape, other->getWorldTransform(), low, high);
                continue;
            }
            const btCompoundShape& compound = *static_cast<const btCompoundShape*>(shape);
            for (int c = 0; c < compound.getNumChildShapes(); ++c)
                PushOutOfShape(soft, *other, *compound.getChildShape(c),
                               other->getWorldTransform() * compound.getChildTransform(c), low, high);
        }
    }

    // Bullet's distances need a convex shape; height fields and meshes keep their own contacts.
    static void PushOutOfShape(btSoftBody& soft, const btCollisionObject& object, const btCollisionShape& shape,
                               const btTransform& placement, const btVector3& low, const btVector3& high)
    {
        // The shape's world box serves twice: against the cloth's bounds to drop the whole shape
        // early, then, grown by the thickness, against single nodes. When no child pair callback
        // is set, the groups rule nothing out.
        btVector3 shapeLow, shapeHigh;
        shape.getAabb(placement, shapeLow, shapeHigh);
        // The groups decide as in the step's own pairs of cloth and shape.
        if (!shape.isConvex() || !TestAabbAgainstAabb2(low, high, shapeLow, shapeHigh) ||
            (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(soft.getCollisionShape(), &shape)))
            return;
        const btScalar thickness = soft.getCollisionShape()->getMargin();
        const btVector3 reach(thickness, thickness, thickness);
        // A box from 0 to 1 with a thickness of 0.05 becomes -0.05 to 1.05, so a node at 1.03,
        // outside the shape but within its thickness, is still examined.
        shapeLow -= reach;
        shapeHigh += reach;
        // checkContact() reads shape and transform from a wrapper. This one presents a single
        // child at its own placement rather than the object's whole compound.
        const btCollisionObjectWrapper where(nullptr, &shape, &object, placement, -1, -1);
        for (int i = 0; i < soft.m_nodes.size(); ++i)
        {
            btSoftBody::Node& node = soft.m_nodes[i];
            btSoftBody::sCti contact;
            // Pinned nodes go where their pins take them; a node outside the shape's box grown by
            // the thickness is outside the shape.
            if (node.m_battach || node.m_im <= 0 || !TestPointAgainstAabb2(shapeLow, shapeHigh, node.m_x) ||
                !soft.checkContact(&where, node.m_x, thickness, contact))
                continue;
            // The contact plane already includes the thickness: normal * x + offset is the node's
            // signed distance from the surface less the thickness. A value of -0.02 gives a depth
            // of 0.02, and moving the node that far along the normal puts it on the plane. A node
            // near two shapes is corrected for each in turn.
            const btScalar depth = -(node.m_x.dot(contact.m_normal) + contact.m_offset);
            if (depth > 0)
                node.m_x += contact.m_normal * depth;
        }
    }

    // Walks the contacts Bullet prepared for this step, gives the touched actors mass 0 and
    // collects in held those whose mass must be restored. Triggers are passed over, and so are
    // actors the cloth is anchored to: a two-way pin has to go on pulling its actor, which takes
    // the actor's real mass.
    static void HoldTouchedActors(btSoftBody& soft, std::vector<btRigidBody*>& held)
    {
        for (int i = 0; i < soft.m_rcontacts.size(); ++i)
        {
            btSoftBody::RContact& contact = soft.m_rcontacts[i];
            btRigidBody* body = btRigidBody::upcast(const_cast<btCollisionObject*>(contact.m_cti.m_colObj));
            if (!body || IsTriggerObject(body) || IsAnchoredTo(soft, *body))
                continue;
            // A pinned node meeting an immovable actor has nothing to solve.
            if (contact.m_node->m_im == 0)
            {
                // The last contact takes the place of the removed one, and stepping i back makes
                // the loop look at it next: with five contacts and i = 2, contact 4 lands at 2 and
                // is read there. Left in the list, the contact would need the inverse of an
                // all-zero matrix, since both inverse masses are 0.
                soft.m_rcontacts.swap(i--, soft.m_rcontacts.size() - 1);
                soft.m_rcontacts.pop_back();
                continue;
            }
            // The contact was prepared against the actor's mass.
            contact.m_c0 = ImpulseMatrix(soft.m_sst.sdt, contact.m_node->m_im, 0, btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0),
                                         contact.m_c1);
            // Inverse mass 0 means an immovable actor or one already held for an earlier contact.
            // Either way it must not enter the list, which so holds an actor at most once. The
            // matrix above is still renewed for each contact.
            if (body->getInvMass() == 0)
                continue;
            held.push_back(body);
            body->setMassProps(0, btVector3(0, 0, 0));
            // setMassProps() changes the inverse inertia in the body's own frame; the world-space
            // tensor that impulses use follows with this call.
            body->updateInertiaTensor();
        }
    }

    // A linear search over the anchors, which build() creates for two-way pins. One-way pins leave
    // no anchor, so an actor that holds cloth by those alone is treated like any other touched
    // actor.
    static bool IsAnchoredTo(const btSoftBody& soft, const btRigidBody& body)
    {
        for (int i = 0; i < soft.m_anchors.size(); ++i)
            if (soft.m_anchors[i].m_body == &body)
                return true;
        return false;
    }

    btCollisionWorld* m_World = nullptr;
};

constexpr uint32_t kClothMeshTag = 0x4c434b4f;  // "OKCL"
// A torn step splits at most this many nodes: a cloth torn apart in one step would blow up.
constexpr int kMaxTearsPerStep = 8;
// Bullet fixes a node of mass 0; the lightest node keeps this much.
constexpr float kLightestNode = 1e-6f;
// Bullet's position passes per solver iteration of the description: links relax more slowly in
// Bullet, and a cloth hangs its length only with several passes.
constexpr int kIterationsPerSolverPass = 4;
// Bullet's collision of soft bodies looks nodes up in a grid of small cells with integer indices:
// far out, or not finite, the indices overflow. Cloth stays within this many units of the origin.
constexpr float kFarthestCoordinate = 100000.0f;
// What pressure 1 holds the rest volume against.
constexpr float kAmbientPressure = 100.0f;

// Returns false so that a check can report and fail in one statement, as in return Refuse(...).
bool Refuse(const char* message)
{
    NX_REFUSE(kNxErrorInvalidParameter, message);
    return false;
}

// 0 is out and 1 is in; NaN fails the comparison and is out too. A stretching stiffness of 0 has
// to be kept out because Bullet divides by it for the link constants.
bool InUnitRange(float value) { return value > 0.0f && value <= 1.0f; }

// Also the test for finite values: infinity exceeds the limit and NaN fails the comparison, so
// both give false.
bool WithinReach(const btVector3& point)
{
    return std::fabs(point.x()) <= kFarthestCoordinate && std::fabs(point.y()) <= kFarthestCoordinate &&
           std::fabs(point.z()) <= kFarthestCoordinate;
}

float TriangleArea(const NxVec3& a, const NxVec3& b, const NxVec3& c)
{
    return 0.5f * (ToBullet(b) - ToBullet(a)).cross(ToBullet(c) - ToBullet(a)).length();
}

// Writes entry index of a user array whose entries lie stride bytes apart: index 3 at stride 32
// goes to byte 96. The index is widened before the multiplication so that large arrays do not
// overflow 32 bits, and memcpy is used because the address need not be aligned for T.
template <class T>
void Put(void* base, uint32_t stride, uint32_t index, const T& value)
{
    std::memcpy(static_cast<uint8_t*>(base) + static_cast<size_t>(index) * stride, &value, sizeof(value));
}

// Measures the link between the given positions instead of the nodes' own. A link holds pointers
// to its nodes; subtracting first, which has to be the first node of the same body, turns them
// into indices for positions.
btScalar LinkLength(const btSoftBody::Link& link, const std::vector<btVector3>& positions,
                    const btSoftBody::Node* first)
{
    return (positions[static_cast<size_t>(link.m_n[0] - first)] - positions[static_cast<size_t>(link.m_n[1] - first)])
        .length();
}

// The smaller index goes into the upper half, so an edge has one key whichever way a triangle runs
// along it: (3, 7) and (7, 3) both give 3 * 2^32 + 7.
uint64_t EdgeKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
}  // namespace

bool NxClothMeshDesc::isValid() const
{
    if (numVertices < 3 || numVertices > kMaxVertices || numTriangles < 1 || numTriangles > kMaxTriangles ||
        !points || !triangles || pointStrideBytes < 12)
        return false;
    // Three indices have to fit into one triangle's stride: 6 bytes for 16-bit indices, 12 for
    // 32-bit ones. A larger stride is fine and skips what lies between.
    const uint32_t indexSize = (flags & kNxMesh16BitIndices) ? 2 : 4;
    return triangleStrideBytes >= 3 * indexSize;
}

bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream)
{
    // All checks run before the first write, so a refused mesh puts nothing into the stream.
    if (!desc.isValid())
        return Refuse("NxCookClothMesh: invalid cloth mesh descriptor");
    std::vector<NxVec3> points;
    std::vector<uint16_t> indices;
    const TriangleSource source{desc.numVertices,        desc.numTriangles, desc.pointStrideBytes,
                                desc.triangleStrideBytes, desc.points,       desc.triangles,
                                desc.flags & kNxMesh16BitIndices};
    if (!GatherTriangles(source, "NxCookClothMesh", points, indices))
        return false;
    for (const NxVec3& point : points)
        if (!WithinReach(ToBullet(point)))
            return Refuse("NxCookClothMesh: a point lies farther than 100000 units from the origin");
    StoreTriangles(stream, kClothMeshTag, points, indices);
    // Of the flags the tearable bit alone is kept. The 16-bit flag describes the caller's array,
    // and the gathered indices are 16 bits wide in any case.
    stream.storeDword(desc.flags & kNxClothMeshTearable);
    return true;
}

std::unique_ptr<NxClothMesh> PhysicsKit::ReadClothMesh(const NxStream& stream)
{
    std::vector<NxVec3> points;
    std::vector<uint16_t> indices;
    // Reads in the order NxCookClothMesh() writes: the tagged triangles first, then the dword of
    // flags. Gives null when the triangles cannot be read.
    if (!ReadTriangles(stream, kClothMeshTag, "createClothMesh", points, indices))
        return nullptr;
    const uint32_t flags = stream.readDword();
    return std::make_unique<NxClothMesh>(std::move(points), std::move(indices), flags & kNxClothMeshTearable);
}

bool NxClothDesc::isValid() const
{
    // The comparisons are negated so that NaN is refused: NaN > 0 is false, hence !(NaN > 0) is
    // true. The stretching stiffness and both tear factors have open lower bounds, so a stiffness
    // of 0 or a tear factor of exactly 1 fails, while a bending stiffness of 0 passes.
    if (!clothMesh || !(thickness > 0.0f) || !(density > 0.0f) || !InUnitRange(stretchingStiffness) ||
        !(bendingStiffness >= 0.0f && bendingStiffness <= 1.0f) ||
        !(dampingCoefficient >= 0.0f && dampingCoefficient <= 1.0f) || !(friction >= 0.0f && friction <= 1.0f) ||
        !(pressure >= 0.0f) || !(tearFactor > 1.0f) || !(attachmentTearFactor > 1.0f) ||
        !(collisionResponseCoefficient >= 0.0f) ||
        !(attachmentResponseCoefficient >= 0.0f && attachmentResponseCoefficient <= 1.0f) ||
        !(selfCollisionThickness >= 0.0f) || !IsFinite(externalAcceleration) || !IsUsablePose(globalPose) ||
        collisionGroup >= kNxGroupCount)
        return false;
    // Cooking checked the points in the mesh's own frame; the pose may carry them past the limit,
    // so they are checked again where they will be. The rotation is normalized just as the
    // constructor does it, so both arrive at the same points.
    const btTransform pose = ToBullet(NxPose{globalPose.position, Normalized(globalPose.rotation)});
    for (const NxVec3& point : clothMesh->getPoints())
        if (!WithinReach(pose * ToBullet(point)))
            return false;
    // A null begin pointer means that the output is not wanted, and its stride and capacity then
    // go unchecked. Vertex and index buffers must hold at least the untorn mesh. The room for
    // parent indices is not required here, as writeResults() cuts their number to what fits.
    const NxMeshData& data = meshData;
    if (data.verticesPosBegin && (data.verticesPosByteStride < 12 || data.maxVertices < clothMesh->getVertexCount()))
        return false;
    if (data.verticesNormalBegin && data.verticesNormalByteStride < 12)
        return false;
    const uint32_t indexSize = (data.flags & kNxMeshData16BitIndices) ? 2 : 4;
    if (data.indicesBegin &&
        (data.indicesByteStride < indexSize || data.maxIndices < clothMesh->getIndices().size()))
        return false;
    return !data.parentIndicesBegin || data.parentIndicesByteStride >= indexSize;
}

// Serves callers that have the Bullet object as a bare void pointer. It must be the address of a
// btCollisionObject whose user pointer is a cloth, as build() sets it; nothing here checks that.
NxCloth* NxCloth::Of(const void* bulletObject)
{
    return static_cast<NxCloth*>(static_cast<const btCollisionObject*>(bulletObject)->getUserPointer());
}

// The rest points are stored in world space with the pose already applied, so later code needs no
// pose. Each vertex starts as its own parent, and build() comes last because it reads the points,
// faces and parents' counterparts filled here.
NxCloth::NxCloth(NxScene& scene, const NxClothDesc& desc) : m_Scene(scene), m_Desc(desc)
{
    m_Desc.clothMesh->addReference();
    const btTransform pose = ToBullet(NxPose{desc.globalPose.position, Normalized(desc.globalPose.rotation)});
    for (const NxVec3& point : m_Desc.clothMesh->getPoints())
        m_Rest.push_back(FromBullet(pose * ToBullet(point)));
    m_Faces.assign(m_Desc.clothMesh->getIndices().begin(), m_Desc.clothMesh->getIndices().end());
    for (uint32_t i = 0; i < m_Rest.size(); ++i)
        m_Parents.push_back(static_cast<uint16_t>(i));
    build();
}

NxCloth::~NxCloth()
{
    // The world still refers to the body, so the body is taken out before it is deleted. The mesh
    // is shared through its reference count and is deleted here when removeReference() reports
    // true.
    if (m_Body)
    {
        m_Scene.softWorld().removeSoftBody(m_Body);
        delete m_Body;
    }
    if (m_Desc.clothMesh->removeReference())
        delete m_Desc.clothMesh;
}

// Makes the soft body anew from the rest points, faces, pins and flags, with the old body's motion
// put back at the end. It replaces m_Body, so node, link and face pointers taken before a call are
// dangling afterwards. Node indices stay valid: tears append nodes and never renumber, which is
// what lets pins refer to nodes by index.
void NxCloth::build()
{
    auto& world = m_Scene.softWorld();
    const size_t count = m_Rest.size();
    std::vector<btVector3> positions(count), velocities(count), forces(count, btVector3(0, 0, 0));
    for (size_t i = 0; i < count; ++i)
    {
        // Everything needed from the old body is copied before it is deleted. Forces are copied
        // too, because a force added since the last step is still waiting in m_f and would be lost
        // with a rebuild before that step.
        const bool old = m_Body && i < static_cast<size_t>(m_Body->m_nodes.size());
        positions[i] = old ? m_Body->m_nodes[static_cast<int>(i)].m_x : ToBullet(m_Rest[i]);
        velocities[i] = old ? m_Body->m_nodes[static_cast<int>(i)].m_v : btVector3(0, 0, 0);
        if (old)
            forces[i] = m_Body->m_nodes[static_cast<int>(i)].m_f;
    }
    // A node torn off takes the place and speed of the node it came from.
    for (size_t j = 0; j < m_TornFrom.size(); ++j)
    {
        // The torn nodes are the last ones in the list, in the order of m_TornFrom: with 103 nodes
        // of which 3 are new, j from 0 to 2 stands for nodes 100 to 102. The list is cleared
        // afterwards so that the next rebuild does not move them again.
        const size_t i = count - m_TornFrom.size() + j;
        positions[i] = positions[m_TornFrom[j]];
        velocities[i] = velocities[m_TornFrom[j]];
    }
    m_TornFrom.clear();
    if (m_Body)
    {
        world.removeSoftBody(m_Body);
        delete m_Body;
    }
    // Node masses: the density over each node's share of its triangles' rest area.
    std::vector<btScalar> masses(count, 0.0f);
    for (size_t f = 0; f + 2 < m_Faces.size(); f += 3)
    {
        // A right triangle with legs of 1 has an area of 0.5; at a density of 0.3 each corner
        // receives 0.5 / 3 * 0.3 = 0.05. The rest area is used, so stretching does not change the
        // mass, and a tear divides a node's mass between the two nodes by their triangles.
        const float share = TriangleArea(m_Rest[m_Faces[f]], m_Rest[m_Faces[f + 1]], m_Rest[m_Faces[f + 2]]) / 3.0f;
        for (int c = 0; c < 3; ++c)
            masses[m_Faces[f + c]] += share * m_Desc.density;
    }
    std::vector<btVector3> rest(count);
    for (size_t i = 0; i < count; ++i)
    {
        rest[i] = ToBullet(m_Rest[i]);
        masses[i] = std::max(masses[i], kLightestNode);
    }
    // The body is created at its rest points, not at the current ones, since links and faces take
    // their rest measures from where the nodes are.
    m_Body = new btSoftBody(&world.getWorldInfo(), static_cast<int>(count), rest.data(), masses.data());
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(kClothObject);
    // Neighbouring triangles share an edge, which must give one link: a doubled link would be
    // solved twice per pass and act stiffer. Triangles (0, 1, 2) and (2, 1, 3) name six edges but
    // make five links.
    std::set<uint64_t> edges;
    for (size_t f = 0; f + 2 < m_Faces.size(); f += 3)
    {
        const int a = static_cast<int>(m_Faces[f]), b = static_cast<int>(m_Faces[f + 1]),
                  c = static_cast<int>(m_Faces[f + 2]);
        m_Body->appendFace(a, b, c);
        for (auto edge : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)})
            if (edges.insert(EdgeKey(edge.first, edge.second)).second)
                m_Body->appendLink(edge.first, edge.second);
    }
    if (m_Desc.flags & kNxClothBending)
    {
        btSoftBody::Material* bending = m_Body->appendMaterial();
        // Bullet divides by the material's stiffness for the link constants, so an accepted
        // bending stiffness of 0 is raised to 0.001.
        bending->m_kLST = std::max(m_Desc.bendingStiffness, 1e-3f);
        // Links nodes that lie two links apart. Bullet marks these links as bending ones, and by
        // that mark the tearing and pin release code leaves them out.
        m_Body->generateBendingConstraints(2, bending);
    }
    if (m_Desc.flags & kNxClothSelfCollision)
        m_Body->generateClusters(16);
    // One-way pins hold their nodes. Bullet takes a change of mass as a reason to measure the rest
    // lengths again where the nodes then are, which after a tear would make the stretched links the
    // new rest shape: so the masses come first and the rest shape is measured once, here.
    for (const Pin& pin : m_Pins)
        if (!pin.twoWay)
            m_Body->setMass(static_cast<int>(pin.node), 0.0f);
    // Rest lengths and areas from the rest shape, then the nodes go where they are now.
    m_Body->updateConstants();
    // Clears the request that setMass() raised. Otherwise Bullet would measure again at its next
    // step, and a link of rest length 1 now stretched to 1.4 would take 1.4 as its rest length.
    m_Body->m_bUpdateRtCst = false;
    for (size_t i = 0; i < count; ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        // m_q is the position before the step, from which Bullet derives the speed after solving.
        // Leaving it at the rest point would turn the move to the current place into a huge
        // velocity.
        node.m_x = node.m_q = positions[i];
        node.m_v = velocities[i];
        node.m_f = forces[i];
        // The body's node tree was filled at the rest points, so each leaf has to follow its node
        // or collision queries would look in the old place.
        btDbvtVolume volume = btDbvtVolume::FromCR(node.m_x, 0);
        m_Body->m_ndbvt.update(node.m_leaf, volume);
    }
    m_Body->updateBounds();
    applyConfig();
    world.addSoftBody(m_Body);
    // A two-way pin becomes an anchor: the node keeps its mass, and the pull acts on the actor as
    // well. Contacts between cloth and actor stay enabled (false), and the anchor acts at full
    // strength (1).
    for (const Pin& pin : m_Pins)
        if (pin.twoWay)
            m_Body->appendAnchor(static_cast<int>(pin.node), pin.shape->getActor().body(), ToBullet(pin.local), false,
                                 1.0f);
    applyActivation();
}

// Brings the body's settings in line with m_Desc without touching its nodes or links, so it can be
// called at any time after the body exists. build() calls it as well, so a rebuilt body gets the
// same settings.
void NxCloth::applyConfig()
{
    btSoftBody::Config& config = m_Body->m_cfg;
    // Material 0 comes with the body and belongs to the links along triangle edges; any later one
    // was appended by build() for bending.
    m_Body->m_materials[0]->m_kLST = m_Desc.stretchingStiffness;
    for (int i = 1; i < m_Body->m_materials.size(); ++i)
        m_Body->m_materials[i]->m_kLST = std::max(m_Desc.bendingStiffness, 1e-3f);
    // The links keep their stiffness in their constants.
    m_Body->updateLinkConstants();
    config.kDP = (m_Desc.flags & kNxClothDamping) ? m_Desc.dampingCoefficient : 0.0f;
    config.kDF = m_Desc.friction;
    config.kPR = 0.0f;
    // Pressure acts on closed cloth only: an open sheet has no volume to hold (Bullet would divide
    // by its zero volume).
    if ((m_Desc.flags & kNxClothPressure) && isClosed())
    {
        // Pressure 1 holds the rest volume against the ambient pressure, as a gas would.
        btScalar volume = 0;
        // Each triangle adds six times the signed volume of the tetrahedron it forms with the
        // origin. A closed unit cube sums to 6 or -6 depending on its winding, hence btFabs; at
        // pressure 1 the setting becomes 1 * 1 * 100 = 100.
        for (size_t f = 0; f + 2 < m_Faces.size(); f += 3)
            volume += ToBullet(m_Rest[m_Faces[f]]).dot(ToBullet(m_Rest[m_Faces[f + 1]]).cross(ToBullet(m_Rest[m_Faces[f + 2]])));
        config.kPR = m_Desc.pressure * btFabs(volume / 6) * kAmbientPressure;
    }
    config.kAHR = 1.0f;
    // Bullet's contact hardness ends at 1, so a coefficient of 2.5 acts like 1. A one-way cloth
    // ignores the coefficient.
    config.kCHR = (m_Desc.flags & kNxClothCollisionTwoWay) ? std::min(1.0f, m_Desc.collisionResponseCoefficient) : 1.0f;
    // Bullet's default for what does not move (0.1) lets a draped sheet sink into its prop.
    config.kKHR = 1.0f;
    // At least one iteration is assumed: 0 gives 4 passes, 5 gives 20.
    config.piterations = static_cast<int>(std::max<uint32_t>(1, m_Desc.solverIterations) * kIterationsPerSolverPass);
    config.collisions = 0;
    if (!(m_Desc.flags & kNxClothDisableCollision))
    {
        config.collisions = btSoftBody::fCollision::SDF_RS;
        // Self collision works on the clusters that build() generates under the same flag, which
        // is why setFlags() rebuilds when that flag changes.
        if (m_Desc.flags & kNxClothSelfCollision)
            config.collisions |= btSoftBody::fCollision::CL_SELF;
    }
    // The margin is the cloth's thickness for Bullet's contacts, and the solver's push out of
    // shapes reads it back from here.
    m_Body->getCollisionShape()->setMargin(m_Desc.thickness);
}

// Closed means that each edge belongs to exactly two triangles. The four triangles of a
// tetrahedron name its six edges twice each and pass; a single triangle has three edges counted
// once and fails. A tear that opens an edge therefore turns the pressure off at the rebuild. No
// triangles at all count as open.
bool NxCloth::isClosed() const
{
    std::map<uint64_t, int> edges;
    for (size_t f = 0; f + 2 < m_Faces.size(); f += 3)
        for (int c = 0; c < 3; ++c)
            ++edges[EdgeKey(m_Faces[f + c], m_Faces[f + (c + 1) % 3])];
    for (const auto& edge : edges)
        if (edge.second != 2)
            return false;
    return !edges.empty();
}

void NxCloth::applyActivation()
{
    // The state is forced because Bullet's setActivationState() does not change a body that is in
    // either of these two states. A body with simulation disabled is not active, so the solver
    // skips it.
    if (simulated())
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    else
        m_Body->forceActivationState(DISABLE_SIMULATION);
}

NxVec3 NxCloth::getPosition(uint32_t particle) const
{
    // A particle index past the last node gives a default vector, without a report. Valid indices
    // grow as the cloth tears.
    if (particle >= static_cast<uint32_t>(m_Body->m_nodes.size()))
        return NxVec3{};
    return FromBullet(m_Body->m_nodes[static_cast<int>(particle)].m_x);
}

void NxCloth::setBendingStiffness(float stiffness)
{
    // The setters test the same way: the negated comparison refuses NaN, and a refused value
    // leaves the old one in force. Where the value lives in Bullet's settings, applyConfig() hands
    // it over.
    if (!(stiffness >= 0.0f && stiffness <= 1.0f))
    {
        Refuse("NxCloth::setBendingStiffness: the stiffness is not in [0, 1]");
        return;
    }
    m_Desc.bendingStiffness = stiffness;
    applyConfig();
}

void NxCloth::setStretchingStiffness(float stiffness)
{
    if (!InUnitRange(stiffness))
    {
        Refuse("NxCloth::setStretchingStiffness: the stiffness is not in (0, 1]");
        return;
    }
    m_Desc.stretchingStiffness = stiffness;
    applyConfig();
}

void NxCloth::setDampingCoefficient(float damping)
{
    if (!(damping >= 0.0f && damping <= 1.0f))
    {
        Refuse("NxCloth::setDampingCoefficient: the coefficient is not in [0, 1]");
        return;
    }
    m_Desc.dampingCoefficient = damping;
    applyConfig();
}

void NxCloth::setFriction(float friction)
{
    if (!(friction >= 0.0f && friction <= 1.0f))
    {
        Refuse("NxCloth::setFriction: the friction is not in [0, 1]");
        return;
    }
    m_Desc.friction = friction;
    applyConfig();
}

void NxCloth::setPressure(float pressure)
{
    if (!(pressure >= 0.0f) || !std::isfinite(pressure))
    {
        Refuse("NxCloth::setPressure: the pressure is negative or not finite");
        return;
    }
    m_Desc.pressure = pressure;
    applyConfig();
}

void NxCloth::setTearFactor(float factor)
{
    if (!(factor > 1.0f) || !std::isfinite(factor))
    {
        Refuse("NxCloth::setTearFactor: the factor is not above 1");
        return;
    }
    // No applyConfig() is needed: tear() reads the factor from m_Desc at each step.
    m_Desc.tearFactor = factor;
}

void NxCloth::setAttachmentTearFactor(float factor)
{
    if (!(factor > 1.0f) || !std::isfinite(factor))
    {
        Refuse("NxCloth::setAttachmentTearFactor: the factor is not above 1");
        return;
    }
    m_Desc.attachmentTearFactor = factor;
}

void NxCloth::setAttachmentResponseCoefficient(float coefficient)
{
    if (!(coefficient >= 0.0f && coefficient <= 1.0f))
    {
        Refuse("NxCloth::setAttachmentResponseCoefficient: the coefficient is not in [0, 1]");
        return;
    }
    m_Desc.attachmentResponseCoefficient = coefficient;
}

void NxCloth::setCollisionResponseCoefficient(float coefficient)
{
    if (!(coefficient >= 0.0f) || !std::isfinite(coefficient))
    {
        Refuse("NxCloth::setCollisionResponseCoefficient: the coefficient is negative or not finite");
        return;
    }
    m_Desc.collisionResponseCoefficient = coefficient;
    applyConfig();
}

void NxCloth::setThickness(float thickness)
{
    if (!(thickness > 0.0f) || !std::isfinite(thickness))
    {
        Refuse("NxCloth::setThickness: the thickness is not above 0");
        return;
    }
    m_Desc.thickness = thickness;
    applyConfig();
}

void NxCloth::setSelfCollisionThickness(float thickness)
{
    if (!(thickness >= 0.0f) || !std::isfinite(thickness))
    {
        Refuse("NxCloth::setSelfCollisionThickness: the thickness is negative or not finite");
        return;
    }
    m_Desc.selfCollisionThickness = thickness;
}

void NxCloth::setGroup(uint16_t group)
{
    if (group >= kNxGroupCount)
    {
        Refuse("NxCloth::setGroup: the group is not below 32");
        return;
    }
    m_Desc.collisionGroup = group;
}

void NxCloth::setFlags(uint32_t flags)
{
    // These two flags decide which links and clusters the body has, so a change of either takes a
    // new body. The other flags act through the configuration and the activation state, which
    // build() also applies at its end.
    const uint32_t rebuilt = kNxClothBending | kNxClothSelfCollision;
    const bool rebuild = ((flags ^ m_Desc.flags) & rebuilt) != 0;
    m_Desc.flags = flags;
    if (rebuild)
        build();
    else
    {
        applyConfig();
        applyActivation();
    }
}

void NxCloth::setExternalAcceleration(const NxVec3& acceleration)
{
    if (!IsFinite(acceleration))
    {
        Refuse("NxCloth::setExternalAcceleration: the acceleration is not finite");
        return;
    }
    m_Desc.externalAcceleration = acceleration;
}

void NxCloth::wakeUp(float)
{
    // The argument is ignored: the cloth stays awake until something puts it to sleep.
    m_Sleeping = false;
    applyActivation();
}

void NxCloth::putToSleep()
{
    m_Sleeping = true;
    applyActivation();
}

// Pins each node within the cloth's thickness of the shape, or inside it, where the signed
// distance is negative. Nodes out of reach are left free, and the body is rebuilt even when none
// was near.
void NxCloth::attachToShape(const NxShape& shape, uint32_t attachmentFlags)
{
    if (!shape.isSolid() || !shape.bulletShape()->isConvex() || &shape.getActor().getScene() != &m_Scene)
    {
        Refuse("NxCloth::attachToShape: only a solid convex shape of the cloth's scene holds cloth");
        return;
    }
    // Drops earlier pins to this shape so that attaching again replaces them and takes the new
    // flags. This may rebuild the body, so the nodes have to be read after it.
    detachFromShape(shape);
    const btTransform shapePose = ToBullet(shape.getGlobalPose());
    const btTransform toBody = shape.getActor().body()->getWorldTransform().inverse();
    const auto* convex = static_cast<const btConvexShape*>(shape.bulletShape());
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        const btVector3& x = m_Body->m_nodes[i].m_x;
        btGjkEpaSolver2::sResults results;
        if (btGjkEpaSolver2::SignedDistance(x, 0, convex, shapePose, results) > m_Desc.thickness)
            continue;
        // The node's place is stored in the frame of the actor's body, not of the shape, because
        // anchors and prepareStep() both work from the body's transform.
        m_Pins.push_back(Pin{&shape, static_cast<uint32_t>(i), (attachmentFlags & kNxClothAttachmentTwoWay) != 0,
                             (attachmentFlags & kNxClothAttachmentTearable) != 0, FromBullet(toBody * x)});
    }
    build();
}

void NxCloth::detachFromShape(const NxShape& shape)
{
    const size_t before = m_Pins.size();
    m_Pins.erase(std::remove_if(m_Pins.begin(), m_Pins.end(), [&](const Pin& pin) { return pin.shape == &shape; }),
                 m_Pins.end());
    // Rebuilding gives nodes freed from one-way pins their mass back and leaves out the anchors of
    // two-way ones. Without a removed pin the body stays as it is.
    if (m_Pins.size() != before)
        build();
}

// Pins hold a bare pointer to their shape, so this must run before the shape goes away.
void NxCloth::forgetShape(const NxShape& shape) { detachFromShape(shape); }

// The search asks each pinned shape for its actor, so the shapes must still exist at this call.
void NxCloth::forgetActor(const NxActor& actor)
{
    const size_t before = m_Pins.size();
    m_Pins.erase(std::remove_if(m_Pins.begin(), m_Pins.end(),
                                [&](const Pin& pin) { return &pin.shape->getActor() == &actor; }),
                 m_Pins.end());
    if (m_Pins.size() != before)
        build();
}

void NxCloth::addDirectedForceAtPos(const NxVec3& position, const NxVec3& force, float radius, int mode)
{
    if (!IsFinite(position) || !IsFinite(force) || !(radius > 0.0f) || !std::isfinite(radius))
    {
        Refuse("NxCloth::addDirectedForceAtPos: a value is not finite or the radius is not above 0");
        return;
    }
    const btVector3 centre = ToBullet(position);
    const btVector3 push = ToBullet(force);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        const btScalar distance = (node.m_x - centre).length();
        if (distance > radius || node.m_im <= 0)
            continue;
        // The push falls off linearly from the centre to nothing at the radius: at distance 0.5
        // with radius 2 a node receives 0.75 of it. Each node gets its own share, so a denser mesh
        // receives more in total.
        const btVector3 share = push * (1 - distance / radius);
        switch (mode)
        {
        case kNxForce:
            // Forces wait in m_f until Bullet's next step uses and clears them, while the two
            // speed modes act at once. An acceleration is divided by the inverse mass, that is
            // multiplied by the mass, so that Bullet's later multiplication cancels it.
            node.m_f += share;
            break;
        case kNxImpulse:
            node.m_v += share * node.m_im;
            break;
        case kNxVelocityChange:
            node.m_v += share;
            break;
        case kNxAcceleration:
            node.m_f += share / node.m_im;
            break;
        default:
            // Reached at the first node within the radius, before anything was changed.
            Refuse("NxCloth::addDirectedForceAtPos: unknown force mode");
            return;
        }
    }
}

void NxCloth::prepareStep(float elapsedTime)
{
    if (!simulated())
        return;
    btVector3 velocityChange = ToBullet(m_Desc.externalAcceleration) * elapsedTime;
    // Bullet gives every soft body the world's gravity: a cloth without gravity takes it back.
    if (!(m_Desc.flags & kNxClothGravity))
        velocityChange -= m_Scene.world().getGravity() * elapsedTime;
    // Links are judged where the step's forces would carry the nodes before the links pull them
    // back: Bullet's position solver leaves a link held by pinned nodes at its rest length.
    const btVector3 gravity = m_Scene.world().getGravity() * elapsedTime;
    std::vector<btVector3> predicted(static_cast<size_t>(m_Body->m_nodes.size()));
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        const btSoftBody::Node& node = m_Body->m_nodes[i];
        const btVector3 velocity =
            node.m_im > 0 ? node.m_v + velocityChange + gravity + node.m_f * node.m_im * elapsedTime : node.m_v;
        // Predicted positions are indexed like the nodes of the present body and are valid until
        // build() runs. A node that would leave the range, or become NaN, puts the cloth to sleep
        // before any speed was changed.
        predicted[static_cast<size_t>(i)] = node.m_x + velocity * elapsedTime;
        if (!WithinReach(predicted[static_cast<size_t>(i)]))
        {
            NX_REFUSE(kNxErrorInvalidOperation,
                      "NxCloth: the cloth would leave the 100000 units around the origin it is simulated in, so it "
                      "sleeps; lower the forces or accelerations on it");
            putToSleep();
            return;
        }
    }
    bool changed = releaseStretchedPins(predicted);
    // tear() stands left of the || so that it runs even when a pin was released. Neither function
    // rebuilds, so both see the same links and predictions, and one build() afterwards covers
    // both.
    if ((m_Desc.flags & kNxClothTearable) && m_Desc.clothMesh->isTearable())
        changed = tear(predicted) || changed;
    if (changed)
        build();
    // Applied after a possible rebuild, to the nodes of the body that will be stepped. Pinned
    // nodes have inverse mass 0 and take their speed from their actor below.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        if (m_Body->m_nodes[i].m_im > 0)
            m_Body->m_nodes[i].m_v += velocityChange;
    // One-way pins ride on their actor through the step.
    for (const Pin& pin : m_Pins)
        if (!pin.twoWay)
        {
            const btRigidBody* body = pin.shape->getActor().body();
            btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(pin.node)];
            const btVector3 world = body->getWorldTransform() * ToBullet(pin.local);
            node.m_x = world;
            // The velocity of the actor at the pinned point, rotation included; the offset is
            // taken from the body's origin in world axes. Bullet then carries the node along with
            // the actor during the step.
            node.m_v = body->getVelocityInLocalPoint(world - body->getWorldTransform().getOrigin());
        }
}

// A node counts as stretched when a link at either of its ends exceeds the limit: with rest length
// 0.1 and factor 1.5, beyond 0.15. Tearable pins on such nodes are erased, others stay. The caller
// has to rebuild when this returns true.
bool NxCloth::releaseStretchedPins(const std::vector<btVector3>& predicted)
{
    std::set<uint32_t> stretched;
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = m_Body->m_links[i];
        if (link.m_bbending)
            continue;
        if (LinkLength(link, predicted, &m_Body->m_nodes[0]) > m_Desc.attachmentTearFactor * link.m_rl)
            for (int end = 0; end < 2; ++end)
                stretched.insert(static_cast<uint32_t>(link.m_n[end] - &m_Body->m_nodes[0]));
    }
    const size_t before = m_Pins.size();
    m_Pins.erase(std::remove_if(m_Pins.begin(), m_Pins.end(),
                                [&](const Pin& pin) { return pin.tearable && stretched.count(pin.node); }),
                 m_Pins.end());
    return m_Pins.size() != before;
}

// Tearing adds vertices and parent indices, so it must stop at the smaller of the user's buffers:
// room for 500 positions and 450 parents allows 450 nodes. Buffers that are not given set no
// limit.
uint32_t NxCloth::roomForNodes() const
{
    uint32_t room = kMaxVertices;
    const NxMeshData& data = m_Desc.meshData;
    if (data.verticesPosBegin)
        room = std::min(room, data.maxVertices);
    if (data.parentIndicesBegin)
        room = std::min(room, data.maxParentIndices);
    return room;
}

// Collects the links stretched beyond the tear factor and splits a node at one end of each, the
// worst first. It changes the faces, rest points and parents but not the body, so the caller has
// to rebuild when it returns true.
bool NxCloth::tear(const std::vector<btVector3>& predicted)
{
    struct Stretch
    {
        float ratio;
        uint32_t a, b;
    };
    std::vector<Stretch> stretched;
    for (int i = 0; i < m_Body->m_links.size(); ++i)
    {
        const btSoftBody::Link& link = m_Body->m_links[i];
        // Links without a rest length are left out because the ratio divides by it.
        if (link.m_bbending || link.m_rl <= 0)
            continue;
        const float ratio = LinkLength(link, predicted, &m_Body->m_nodes[0]) / link.m_rl;
        if (ratio > m_Desc.tearFactor)
            stretched.push_back(Stretch{ratio, static_cast<uint32_t>(link.m_n[0] - &m_Body->m_nodes[0]),
                                        static_cast<uint32_t>(link.m_n[1] - &m_Body->m_nodes[0])});
    }
    // Worst first, ties by node order, so the same cloth tears the same way.
    std::sort(stretched.begin(), stretched.end(), [](const Stretch& x, const Stretch& y) {
        return x.ratio != y.ratio ? x.ratio > y.ratio : EdgeKey(x.a, x.b) < EdgeKey(y.a, y.b);
    });
    int tears = 0;
    for (const Stretch& s : stretched)
    {
        if (tears == kMaxTearsPerStep || m_Rest.size() >= roomForNodes())
            break;
        // The second end is tried when the first cannot be split, for instance at a border node
        // whose triangles all lie towards the other end. Splits that fail do not count towards the
        // limit.
        if (splitNode(s.a, s.b) || splitNode(s.b, s.a))
            ++tears;
    }
    return tears > 0;
}

// The node's triangles on the far side (towards the other end of the stretched link) move to a
// new node; nothing happens when all or none of them lie there, or the link is already split.
bool NxCloth::splitNode(uint32_t node, uint32_t towards)
{
    auto position = [&](uint32_t i) {
        return i < static_cast<uint32_t>(m_Body->m_nodes.size()) ? m_Body->m_nodes[static_cast<int>(i)].m_x
                                                                   : ToBullet(m_Rest[i]);
    };
    const btVector3 origin = position(node);
    const btVector3 direction = position(towards) - origin;
    std::vector<size_t> far;
    size_t around = 0;
    bool linked = false;
    for (size_t f = 0; f + 2 < m_Faces.size(); f += 3)
    {
        const uint32_t* face = &m_Faces[f];
        if (face[0] != node && face[1] != node && face[2] != node)
            continue;
        // around counts the triangles at the node, and linked tells whether one of them still
        // contains the other end; an earlier split in this step may have moved that triangle to a
        // new node.
        ++around;
        linked = linked || face[0] == towards || face[1] == towards || face[2] == towards;
        const btVector3 centre = (position(face[0]) + position(face[1]) + position(face[2])) / 3;
        // A triangle lies on the far side when its centre is ahead of the node along the link.
        // With the node at 0 and the link along +x, a centre at x = 1/3 moves and one at x = -1/3
        // stays.
        if ((centre - origin).dot(direction) > 0)
            far.push_back(f);
    }
    if (!linked || far.empty() || far.size() == around)
        return false;
    const uint32_t added = static_cast<uint32_t>(m_Rest.size());
    m_Rest.push_back(m_Rest[node]);
    // The new node inherits the parent, not the index of the node it left, so a vertex torn
    // several times still leads back to the mesh's own vertex.
    m_Parents.push_back(m_Parents[node]);
    m_TornFrom.push_back(node);
    // Only the corner index is replaced, so triangle count and winding stay the same, and the
    // index buffer never has to grow. Pins remain with the old node.
    for (size_t f : far)
        for (int c = 0; c < 3; ++c)
            if (m_Faces[f + c] == node)
                m_Faces[f + c] = added;
    return true;
}

void NxCloth::setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, uint32_t byteStride)
{
    if (!coefficients || byteStride < sizeof(NxClothConstrainCoefficients))
    {
        Refuse("NxCloth::setConstrainCoefficients: no array, or a stride below 16 bytes");
        return;
    }
    // One entry is read per present node, torn ones included, so the caller's array must be that
    // long. Everything is checked in a local copy first, and a bad entry leaves the former
    // coefficients in place.
    const size_t count = static_cast<size_t>(m_Body->m_nodes.size());
    std::vector<NxClothConstrainCoefficients> read(count);
    for (size_t i = 0; i < count; ++i)
    {
        std::memcpy(&read[i], reinterpret_cast<const uint8_t*>(coefficients) + i * byteStride, sizeof(read[i]));
        if (!(read[i].maxDistance >= 0.0f) || !std::isfinite(read[i].maxDistance) ||
            !std::isfinite(read[i].maxDistanceBias))
        {
            Refuse("NxCloth::setConstrainCoefficients: a max distance is negative or a value is not finite");
            return;
        }
    }
    m_Coefficients = std::move(read);
}

namespace
{
// One entry per node of the array at the stride, or false when it is none or not finite.
bool ReadVectors(const void* source, uint32_t byteStride, size_t count, const char* refusal,
                 std::vector<btVector3>& out)
{
    // The source must hold count entries at the stride. On any refusal out keeps its former
    // content, since it is replaced only after the last entry has passed.
    if (!source || byteStride < sizeof(NxVec3))
        return Refuse(refusal);
    std::vector<btVector3> read(count);
    for (size_t i = 0; i < count; ++i)
    {
        NxVec3 v;
        std::memcpy(&v, static_cast<const uint8_t*>(source) + i * byteStride, sizeof(v));
        if (!IsFinite(v) || !WithinReach(ToBullet(v)))
            return Refuse(refusal);
        read[i] = ToBullet(v);
    }
    out = std::move(read);
    return true;
}
}  // namespace

void NxCloth::setPositions(const void* positions, uint32_t byteStride)
{
    std::vector<btVector3> read;
    if (!ReadVectors(positions, byteStride, static_cast<size_t>(m_Body->m_nodes.size()),
                     "NxCloth::setPositions: no array, a stride below 12 bytes or a position out of reach", read))
        return;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
    {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        // Setting m_q together with m_x makes this a jump without speed; otherwise Bullet would
        // read the distance as motion. The speeds are cleared for the same reason.
        node.m_x = node.m_q = read[static_cast<size_t>(i)];
        node.m_v = btVector3(0, 0, 0);
    }
    m_Body->updateBounds();
}

void NxCloth::setConstrainPositions(const void* positions, uint32_t byteStride)
{
    ReadVectors(positions, byteStride, static_cast<size_t>(m_Body->m_nodes.size()),
                "NxCloth::setConstrainPositions: no array, a stride below 12 bytes or a position out of reach",
                m_ConstrainPositions);
}

void NxCloth::setConstrainNormals(const void* normals, uint32_t byteStride)
{
    ReadVectors(normals, byteStride, static_cast<size_t>(m_Body->m_nodes.size()),
                "NxCloth::setConstrainNormals: no array, a stride below 12 bytes or a normal not finite",
                m_ConstrainNormals);
}

void NxCloth::constrainToSkin()
{
    // Nodes beyond the shortest array are left free, for example nodes torn off after the arrays
    // were set. Without coefficients or positions the count is 0 and nothing happens.
    const size_t count = std::min({static_cast<size_t>(m_Body->m_nodes.size()), m_Coefficients.size(),
                                   m_ConstrainPositions.size()});
    for (size_t i = 0; i < count; ++i)
    {
        const float reach = m_Coefficients[i].maxDistance;
        const btVector3 normal = i < m_ConstrainNormals.size() ? m_ConstrainNormals[i] : btVector3(0, 0, 0);
        // The bias shifts the sphere along the normal by a fraction of its radius: with a distance
        // of 0.1 and a bias of 0.5 the centre lies 0.05 above the skin, so the node may go 0.15
        // outwards but 0.05 inwards. Without normals the sphere stays on the skin.
        const btVector3 centre = m_ConstrainPositions[i] + normal * (m_Coefficients[i].maxDistanceBias * reach);
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        const btVector3 offset = node.m_x - centre;
        const btScalar length = offset.length();
        if (length <= reach)
            continue;
        if (reach <= 0.0f)
        {
            // Held exactly on its skin: a max distance of 0 draws the skinned vertex itself.
            node.m_x = centre;
            node.m_v = btVector3(0, 0, 0);
            continue;
        }
        // The length is above a positive reach here, so the division never meets 0.
        const btVector3 outwards = offset / length;
        node.m_x = centre + outwards * reach;
        const btScalar away = node.m_v.dot(outwards);
        // Only the speed leading out of the sphere is removed; the node can still slide along its
        // surface or return inside.
        if (away > 0)
            node.m_v -= outwards * away;
    }
}

void NxCloth::writeResults()
{
    const NxMeshData& data = m_Desc.meshData;
    // A missing position buffer gives a count of 0, which also means no normals are written. The
    // reported counts are those actually written, not the sizes of the cloth.
    const uint32_t nodes = std::min<uint32_t>(static_cast<uint32_t>(m_Body->m_nodes.size()),
                                              data.verticesPosBegin ? data.maxVertices : 0);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        const btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        Put(data.verticesPosBegin, data.verticesPosByteStride, i, FromBullet(node.m_x));
        if (data.verticesNormalBegin)
            Put(data.verticesNormalBegin, data.verticesNormalByteStride, i, FromBullet(node.m_n.normalized()));
    }
    if (data.numVerticesPtr)
        *data.numVerticesPtr = nodes;
    // One flag sets the width of both the triangle indices and the parent indices.
    const bool shortIndices = (data.flags & kNxMeshData16BitIndices) != 0;
    const uint32_t indices =
        std::min<uint32_t>(static_cast<uint32_t>(m_Faces.size()), data.indicesBegin ? data.maxIndices : 0);
    for (uint32_t i = 0; i < indices; ++i)
    {
        if (shortIndices)
            Put(data.indicesBegin, data.indicesByteStride, i, static_cast<uint16_t>(m_Faces[i]));
        else
            Put(data.indicesBegin, data.indicesByteStride, i, m_Faces[i]);
    }
    if (data.numIndicesPtr)
        *data.numIndicesPtr = indices;
    const uint32_t parents =
        std::min<uint32_t>(static_cast<uint32_t>(m_Parents.size()), data.parentIndicesBegin ? data.maxParentIndices : 0);
    for (uint32_t i = 0; i < parents; ++i)
    {
        if (shortIndices)
            Put(data.parentIndicesBegin, data.parentIndicesByteStride, i, m_Parents[i]);
        else
            Put(data.parentIndicesBegin, data.parentIndicesByteStride, i, static_cast<uint32_t>(m_Parents[i]));
    }
    if (data.numParentIndicesPtr)
        *data.numParentIndicesPtr = parents;
}

std::unique_ptr<btSoftBodySolver> MakeClothSolver()
{
    // The solver comes unconnected: ConnectClothSolver() has to follow once the collision world
    // exists.
    return std::make_unique<ClothSolver>();
}

void ConnectClothSolver(btSoftBodySolver& solver, btCollisionWorld& world)
{
    // The cast is unchecked, so the solver passed in has to be one that MakeClothSolver()
    // returned.
    static_cast<ClothSolver&>(solver).connect(world);
}
