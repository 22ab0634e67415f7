#pragma once
// Cloth: one Bullet soft body over the welded triangles of a cloth mesh, nodes in world space.
// Links join the triangles' edges; bending adds links between nodes two links apart. The kit keeps
// the rest shape itself, so tearing (splitting a node) rebuilds the soft body with the rest
// lengths of the mesh. Results reach the receive buffers only when the scene's results are
// fetched.

#include <memory>
#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/PhysicsKit.h"

class btSoftBody;
class btSoftBodySolver;
class btCollisionWorld;
class btVector3;

// Steps the scene's soft bodies as Bullet's default solver does, except that a cloth without
// two-way collision pushes no actor: its contacts see the actor as immovable (actors the cloth is
// attached to two-way still feel it); and that a moving body is met where the step left it too.
std::unique_ptr<btSoftBodySolver> MakeClothSolver();
// The world whose moving bodies the solver looks at again after they moved in a step.
void ConnectClothSolver(btSoftBodySolver& solver, btCollisionWorld& world);

class NxClothMesh : public NxMeshReferences
{
public:
    NxClothMesh(std::vector<NxVec3> points, std::vector<uint16_t> indices, uint32_t flags)
        : m_Points(std::move(points)), m_Indices(std::move(indices)), m_Flags(flags)
    {
    }
    uint32_t getVertexCount() const { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t getTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const std::vector<NxVec3>& getPoints() const { return m_Points; }
    const std::vector<uint16_t>& getIndices() const { return m_Indices; }
    bool isTearable() const { return (m_Flags & kNxClothMeshTearable) != 0; }

private:
    std::vector<NxVec3> m_Points;
    std::vector<uint16_t> m_Indices;
    uint32_t m_Flags;
};

class NxCloth
{
public:
    // The descriptor is valid.
    NxCloth(NxScene& scene, const NxClothDesc& desc);
    ~NxCloth();
    NxCloth(const NxCloth&) = delete;
    NxCloth& operator=(const NxCloth&) = delete;

    NxScene& getScene() const { return m_Scene; }
    NxClothMesh* getClothMesh() const { return m_Desc.clothMesh; }
    uint32_t getNumberOfParticles() const { return static_cast<uint32_t>(m_Rest.size()); }
    NxVec3 getPosition(uint32_t particle) const;

    // Values out of the descriptor's ranges are refused (reported, nothing changed).
    void setBendingStiffness(float stiffness);
    float getBendingStiffness() const { return m_Desc.bendingStiffness; }
    void setStretchingStiffness(float stiffness);
    float getStretchingStiffness() const { return m_Desc.stretchingStiffness; }
    void setDampingCoefficient(float damping);
    float getDampingCoefficient() const { return m_Desc.dampingCoefficient; }
    void setFriction(float friction);
    float getFriction() const { return m_Desc.friction; }
    void setPressure(float pressure);
    float getPressure() const { return m_Desc.pressure; }
    void setTearFactor(float factor);
    float getTearFactor() const { return m_Desc.tearFactor; }
    void setAttachmentTearFactor(float factor);
    float getAttachmentTearFactor() const { return m_Desc.attachmentTearFactor; }
    void setAttachmentResponseCoefficient(float coefficient);
    float getAttachmentResponseCoefficient() const { return m_Desc.attachmentResponseCoefficient; }
    void setCollisionResponseCoefficient(float coefficient);
    float getCollisionResponseCoefficient() const { return m_Desc.collisionResponseCoefficient; }
    void setThickness(float thickness);
    float getThickness() const { return m_Desc.thickness; }
    void setSelfCollisionThickness(float thickness);
    float getSelfCollisionThickness() const { return m_Desc.selfCollisionThickness; }
    float getDensity() const { return m_Desc.density; }
    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Desc.collisionGroup; }
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return m_Desc.flags; }
    void setExternalAcceleration(const NxVec3& acceleration);
    NxVec3 getExternalAcceleration() const { return m_Desc.externalAcceleration; }

    // A sleeping or static cloth is not stepped; only wakeUp ends sleep.
    void wakeUp(float wakeCounter = 0.4f);
    void putToSleep();
    bool isSleeping() const { return m_Sleeping; }

    // Pins the nodes on or inside the shape (within the thickness) to its actor: with
    // kNxClothAttachmentTwoWay the cloth pulls the actor too, with kNxClothAttachmentTearable the
    // pin lets go when a link of its node stretches past the attachment tear factor.
    void attachToShape(const NxShape& shape, uint32_t attachmentFlags);
    void detachFromShape(const NxShape& shape);
    // Nodes within radius of the position take the force, falling off linearly to the edge.
    void addDirectedForceAtPos(const NxVec3& position, const NxVec3& force, float radius, int mode);

    // Skinned cloth: after each step every node with a constrain position is brought back within
    // its max distance of it. Arrays hold one entry per node; the strides are in bytes.
    void setConstrainCoefficients(const NxClothConstrainCoefficients* coefficients, uint32_t byteStride);
    void setPositions(const void* positions, uint32_t byteStride);
    void setConstrainPositions(const void* positions, uint32_t byteStride);
    void setConstrainNormals(const void* normals, uint32_t byteStride);
    const std::vector<NxClothConstrainCoefficients>& getConstrainCoefficients() const { return m_Coefficients; }

    void* userData() const { return m_Desc.userData; }
    void setUserData(void* data) { m_Desc.userData = data; }

    // Kit internals, called by the scene.
    // Releases stretched pins and tears stretched links, then hands the nodes the step's
    // accelerations and carries the one-way pins along with their actors.
    void prepareStep(float elapsedTime);
    void writeResults();
    void constrainToSkin();
    void forgetShape(const NxShape& shape);
    void forgetActor(const NxActor& actor);
    static NxCloth* Of(const void* bulletObject);

private:
    struct Pin
    {
        const NxShape* shape;
        uint32_t node;
        bool twoWay;
        bool tearable;
        NxVec3 local;  // in the actor body's frame
    };
    void build();
    void applyConfig();
    // Splits one node of each link stretched past the tear factor, as room allows; true when any.
    bool tear(const std::vector<btVector3>& predicted);
    bool splitNode(uint32_t node, uint32_t towards);
    bool releaseStretchedPins(const std::vector<btVector3>& predicted);
    bool simulated() const { return !m_Sleeping && !(m_Desc.flags & kNxClothStatic); }
    void applyActivation();
    // Every edge between exactly two triangles.
    bool isClosed() const;
    uint32_t roomForNodes() const;

    NxScene& m_Scene;
    NxClothDesc m_Desc;
    btSoftBody* m_Body = nullptr;
    std::vector<NxVec3> m_Rest;
    std::vector<uint32_t> m_Faces;
    std::vector<uint16_t> m_Parents;  // the original vertex each node comes from
    std::vector<uint32_t> m_TornFrom;  // for nodes split off since the last build, the node split
    std::vector<Pin> m_Pins;
    std::vector<NxClothConstrainCoefficients> m_Coefficients;
    std::vector<btVector3> m_ConstrainPositions;
    std::vector<btVector3> m_ConstrainNormals;
    bool m_Sleeping = false;
};

namespace PhysicsKit
{
std::unique_ptr<NxClothMesh> ReadClothMesh(const NxStream& stream);
}  // namespace PhysicsKit
