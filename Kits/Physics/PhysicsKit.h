#pragma once
// The physics kit: SDK, scenes, actors, shapes, materials, reports and scene queries over Bullet.
// The engine sees only these types; Bullet stays inside the kit's sources.
//
// Threads: everything runs on one thread, except the scene queries (ray casts, sweeps, box and
// sphere overlaps, per-shape ray and overlap tests) and NxShape::getWorldBounds, which several
// threads may call at once while the scene is not stepping. They keep their working storage per
// call.
//
// Refusals (an invalid descriptor, a NaN pose, a group out of range) answer null or false,
// leave nothing half built, and are reported to the SDK's output stream.

#include <cstddef>
#include <cstdint>
#include <vector>

struct NxVec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Unit quaternion (x, y, z, w).
struct NxQuat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

struct NxPose
{
    NxVec3 position;
    NxQuat rotation;
};

struct NxBounds3
{
    NxVec3 min, max;
};

// The direction must be of unit length.
struct NxRay
{
    NxVec3 origin;
    NxVec3 direction;
};

constexpr uint32_t kNxSDKVersion = 0x2080300;

// Codes of NxUserOutputStream::reportError.
enum NxErrorCode
{
    kNxErrorInvalidParameter = 1,
    kNxErrorInvalidOperation = 2,
    kNxErrorOutOfMemory = 3,
    kNxErrorInternal = 4,
    kNxErrorDebugInfo = 206,  // chatter the engine drops
};

// SDK parameters. 2 and 3 hold squared speeds, 4 a negative speed.
enum NxParameter
{
    kNxSkinWidth = 1,
    kNxSleepLinearVelocitySquared = 2,
    kNxSleepAngularVelocitySquared = 3,
    kNxBounceThreshold = 4,
    kNxMaxAngularVelocity = 7,
    kNxContinuousCollision = 8,
    kNxContinuousEpsilon = 73,
    kNxAdaptiveForce = 98,
};

enum NxShapeType
{
    kNxShapeBox = 0,
    kNxShapeSphere = 1,
    kNxShapeCapsule = 2,
    kNxShapeWheel = 4,
    kNxShapeConvex = 5,
    kNxShapeMesh = 6,
    kNxShapeHeightField = 7,
};

// Mesh shape flags. Smooth sphere collisions are kept but change nothing: Bullet has no such mode.
constexpr uint32_t kNxMeshSmoothSphereCollisions = 1;

// Cooking descriptor flags.
constexpr uint32_t kNxMeshFlipNormals = 1;
constexpr uint32_t kNxMesh16BitIndices = 2;
constexpr uint32_t kNxConvexComputeConvex = 4;

// Actor flags. Cone friction is kept but changes nothing: Bullet has no such switch.
constexpr uint32_t kNxActorDisableCollision = 1;
constexpr uint32_t kNxActorForceConeFriction = 32;

// How addForce and its kin apply their vector.
enum NxForceMode
{
    kNxForce = 0,           // over the next step, divided by the mass
    kNxImpulse = 1,         // at once, divided by the mass
    kNxVelocityChange = 2,  // at once, as it is
    kNxAcceleration = 5,    // over the next step, as it is
};

// Shape flags.
constexpr uint32_t kNxTriggerOnEnter = 1;
constexpr uint32_t kNxTriggerOnLeave = 2;
constexpr uint32_t kNxTriggerOnStay = 4;
constexpr uint32_t kNxTriggerEnable = kNxTriggerOnEnter | kNxTriggerOnLeave | kNxTriggerOnStay;
constexpr uint32_t kNxShapeDisableRaycasting = 0x40;
constexpr uint32_t kNxShapeDynamicDynamicCCD = 0x2000;

// Capsule flags.
constexpr uint32_t kNxSweptShape = 1;

// Body flags.
constexpr uint32_t kNxBodyDisableGravity = 1;
constexpr uint32_t kNxBodyFrozenPosX = 2;
constexpr uint32_t kNxBodyFrozenPosY = 4;
constexpr uint32_t kNxBodyFrozenPosZ = 8;
constexpr uint32_t kNxBodyFrozenRotX = 16;
constexpr uint32_t kNxBodyFrozenRotY = 32;
constexpr uint32_t kNxBodyFrozenRotZ = 64;
constexpr uint32_t kNxBodyKinematic = 128;

// Contact events of an actor pair (also the actor group pair flags that ask for them).
constexpr uint32_t kNxNotifyOnStartTouch = 2;
constexpr uint32_t kNxNotifyOnEndTouch = 4;
constexpr uint32_t kNxNotifyOnTouch = 8;

// Trigger statuses.
constexpr uint32_t kNxTriggerStatusEnter = 1;
constexpr uint32_t kNxTriggerStatusLeave = 2;
constexpr uint32_t kNxTriggerStatusStay = 4;

// Query shape kinds.
constexpr uint32_t kNxStaticShapes = 1;
constexpr uint32_t kNxDynamicShapes = 2;
constexpr uint32_t kNxAllShapes = 3;

// Sweep flags.
constexpr uint32_t kNxSweepStatics = 1;
constexpr uint32_t kNxSweepDynamics = 2;
constexpr uint32_t kNxSweepAllHits = 8;

constexpr uint32_t kNxShapePairIgnore = 1;
constexpr int kNxGroupCount = 32;

class NxActor;
class NxCCDSkeleton;
class NxCloth;
class NxClothMesh;
class NxConvexMesh;
class NxHeightField;
class NxTriangleMesh;
class NxJoint;
class NxRevoluteJoint;
class NxDistanceJoint;
class NxSphericalJoint;
class NxD6Joint;
class NxMaterial;
class NxPhysicsSDK;
class NxScene;
class NxShape;

// Every block is 16-byte aligned. check() is a consistency hook with nothing to check here.
class NxUserAllocator
{
public:
    virtual ~NxUserAllocator() = default;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line) = 0;
    virtual void* mallocDEBUG(size_t size, const char* fileName, int line, const char* className, int type) = 0;
    virtual void* malloc(size_t size) = 0;
    virtual void* malloc(size_t size, int type) = 0;
    virtual void* realloc(void* memory, size_t size) = 0;
    virtual void free(void* memory) = 0;
    virtual void check() = 0;
};

class NxUserOutputStream
{
public:
    virtual ~NxUserOutputStream() = default;
    virtual void reportError(int code, const char* message, const char* file, int line) = 0;
    // 0 continues.
    virtual int reportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void print(const char* message) = 0;
};

// The SDK descriptor's seven words, by index.
struct NxPhysicsSDKDesc
{
    uint32_t memoryPageSize = 65536;       // word 0
    uint32_t memoryPageCount = 256;        // word 1
    uint32_t convexMeshLimit = 2048;       // word 2
    uint32_t cookingThreadMask = 0;        // word 3
    uint32_t flags = 0x80000000u;          // word 4
    uint32_t maxContactsPerPair = 128;     // word 5
    int32_t hardwareVersion = -1;          // word 6: any

    static constexpr int kWordCount = 7;
    static NxPhysicsSDKDesc FromWords(const uint32_t (&words)[kWordCount]);
    bool isValid() const;
};

// The scene descriptor's 44 words, by index (floats are stored as their bits). Words without a
// field here are reserved and must be 0.
struct NxSceneDesc
{
    NxVec3 gravity;                         // words 0..2
    float maxTimestep = 1.0f / 60.0f;       // word 11
    uint32_t maxSubSteps = 8;               // word 12
    uint32_t broadphaseSubdivision = 64;    // word 19
    uint32_t timeStepMethod = 2;            // word 22
    uint32_t simulationType = 2;            // word 26
    uint32_t threadMode = 2;                // word 29
    uint32_t solverBatchSize = 5;           // word 32
    uint32_t treeRebuildRateHint = 4;       // word 33
    uint32_t maxActorGroups = 100;          // word 35
    float bounceThresholdHint = -0.2f;      // word 41
    uint32_t collisionGroupCount = 32;      // word 43

    static constexpr int kWordCount = 44;
    // False (and out unchanged) when a reserved word is not 0.
    static bool FromWords(const uint32_t (&words)[kWordCount], NxSceneDesc& out);
    bool isValid() const;
};

// A material whose second frictions hold along its direction of anisotropy (in shape space).
constexpr uint32_t kNxMaterialAnisotropic = 1;

struct NxMaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    NxVec3 dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    uint32_t flags = 0;
    uint32_t frictionCombineMode = 0;
    uint32_t restitutionCombineMode = 0;

    bool isValid() const;
};

struct NxSpringDesc
{
    float spring = 0.0f, damper = 0.0f, targetValue = 0.0f;
};

// A tire's force along one direction by its slip: a cubic rising to the extremum, a cubic falling
// (or rising) to the asymptote, then flat, all scaled by the stiffness factor. Slips are slip
// velocities in metres per second; forces are newtons.
struct NxTireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    // Extremum slip above 0 and below the asymptote's, both values above 0, stiffness not negative.
    bool isValid() const;
    // The force at a slip of either sign, with the sign of the slip.
    float hermiteEval(float slip) const;
};

// Wheel flags: the tire functions take slip velocities. This kit's always do; the flags are kept.
constexpr uint32_t kNxWheelInputLateralSlipVelocity = 2;
constexpr uint32_t kNxWheelInputLongitudinalSlipVelocity = 4;

// A ray-cast wheel (shape type 4, its radius the shape descriptor's). The shape's local pose is the
// wheel's centre at full compression: the suspension lets it down by up to the travel along the
// shape's -y, it rolls along the shape's z about its x axis, and steering turns it about its y.
// The spring is relaxed at targetValue (0 fully extended, 1 fully compressed) of the travel.
struct NxWheelShapeDesc
{
    float suspensionTravel = 1.0f;
    NxSpringDesc suspension;
    NxTireFunctionDesc longitudalTireForceFunction;
    NxTireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // radians

    bool isValid() const;
};

// The ground a wheel touches after the last step. Slips are those the tire functions were given:
// positive when the tire turns faster than the ground passes, and along the lateral direction.
struct NxWheelContactData
{
    NxVec3 contactPoint;
    NxVec3 contactNormal;
    NxVec3 longitudalDirection;
    NxVec3 lateralDirection;
    float contactForce = 0.0f;
    float longitudalSlip = 0.0f;
    float lateralSlip = 0.0f;
    // How far the wheel's centre stands below the shape's position.
    float contactPosition = 0.0f;
};

struct NxShapeDesc
{
    NxShapeType type = kNxShapeBox;
    NxVec3 dimensions{0.5f, 0.5f, 0.5f};  // box half extents
    float radius = 0.5f;                  // sphere, capsule
    float height = 1.0f;                  // capsule: between the centres of its end spheres
    int axis = 1;                         // capsule: 0 x, 1 y, 2 z
    uint32_t flags = 0;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    uint32_t capsuleFlags = 0;            // capsule: kNxSweptShape
    NxPose localPose;
    float skinWidth = -1.0f;  // below 0: the SDK's skin width
    NxCCDSkeleton* ccdSkeleton = nullptr;
    NxConvexMesh* convexMesh = nullptr;      // convex
    NxTriangleMesh* triangleMesh = nullptr;  // mesh
    uint32_t meshFlags = 0;                  // convex, mesh and height field: kNxMeshSmoothSphereCollisions
    NxWheelShapeDesc wheel;                  // wheel
    // Height field: sample (0, 0) at the shape's origin, rows along its x and columns along its z,
    // a sample's height times heightScale along its y. A triangle's material is the high bits
    // with its sample's 7-bit index; a triangle whose 7-bit index is the hole material is left out.
    NxHeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;
    void* userData = nullptr;

    // A box may be flat or empty (extents 0); a sphere or capsule needs a radius above 0; a
    // convex or mesh shape needs its kit mesh; a wheel needs a radius above 0, valid wheel values
    // and no trigger flags; a height field needs its field, scales above the float epsilon, high
    // bits with their low 7 bits clear, a hole material within 7 bits and mesh flags below 2.
    bool isValid() const;
};

struct NxBodyDesc
{
    float mass = 1.0f;
    NxVec3 massSpaceInertia{1.0f, 1.0f, 1.0f};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    uint32_t flags = 0;
    uint32_t solverIterationCount = 4;
    NxVec3 linearVelocity;
    NxVec3 angularVelocity;
    float wakeUpCounter = 0.4f;

    bool isValid() const;
};

// A static actor has no body.
struct NxActorDesc
{
    NxPose globalPose;
    std::vector<NxShapeDesc> shapes;
    const NxBodyDesc* body = nullptr;
    uint16_t group = 0;
    void* userData = nullptr;

    bool isValid() const;
};

struct NxSphere
{
    NxVec3 center;
    float radius = 0.0f;
};

// The segment between the centres of its end spheres.
struct NxCapsule
{
    NxVec3 p0, p1;
    float radius = 0.0f;
};

// A triangle mesh handed over by pointers; the kit copies what it keeps.
struct NxSimpleTriangleMesh
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;     // floats x, y, z
    const void* triangles = nullptr;  // 32-bit indices
    uint32_t flags = 0;

    bool isValid() const;
};

// Bytes the kit reads or writes: cooked meshes go through one. A read that cannot be served in full
// answers false (and a zero value); the kit then refuses what it was reading.
class NxStream
{
public:
    virtual ~NxStream() = default;
    virtual uint8_t readByte() const = 0;
    virtual uint16_t readWord() const = 0;
    virtual uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual bool readBuffer(void* buffer, uint32_t size) const = 0;
    virtual NxStream& storeByte(uint8_t value) = 0;
    virtual NxStream& storeWord(uint16_t value) = 0;
    virtual NxStream& storeDword(uint32_t value) = 0;
    virtual NxStream& storeFloat(float value) = 0;
    virtual NxStream& storeDouble(double value) = 0;
    virtual NxStream& storeBuffer(const void* buffer, uint32_t size) = 0;
};

// A triangle mesh to cook. Indices are 16-bit with kNxMesh16BitIndices, else 32-bit;
// kNxMeshFlipNormals reverses every triangle's winding. The height-field and material words are
// those of a plain mesh: no material indices, vertical axis 255 (not a height field).
struct NxTriangleMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
    uint32_t materialIndexStride = 0;
    const void* materialIndices = nullptr;
    uint32_t heightFieldVerticalAxis = 255;
    float heightFieldVerticalExtent = 0.0f;
    const void* pmap = nullptr;
    float convexEdgeThreshold = 0.001f;

    bool isValid() const;
};

// Points to cook into a convex hull (kNxConvexComputeConvex: the kit computes the hull itself).
struct NxConvexMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 0;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = kNxConvexComputeConvex;

    bool isValid() const;
};

// One height sample. It carries the materials of the cell between it and the samples of the next
// row and column: materialIndex0 (bits 0-6) that of the triangle on the next row's side of the
// cell's diagonal from this sample to the sample one row and one column on, materialIndex1 that
// of the other. Every cell is split on that diagonal, as the terrain interpolates; bit 7 of
// materialIndex0 (the tessellation flag) is kept but changes nothing.
struct NxHeightFieldSample
{
    int16_t height = 0;
    uint8_t materialIndex0 = 0;
    uint8_t materialIndex1 = 0;
};

// Rows along x, columns along z; samples row by row.
struct NxHeightFieldDesc
{
    uint32_t nbRows = 0;
    uint32_t nbColumns = 0;
    uint32_t sampleStride = sizeof(NxHeightFieldSample);
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;

    bool isValid() const;
};

// Cooking: writes the kit's own stream form of the mesh, readable by the SDK's create functions.
// It touches nothing but the descriptor and the stream, so any thread may cook. False (with the
// reason reported) for an invalid descriptor or an index outside the vertices.
bool NxCookTriangleMesh(const NxTriangleMeshDesc& desc, NxStream& stream);
bool NxCookConvexMesh(const NxConvexMeshDesc& desc, NxStream& stream);

// Cloth meshes: welded points and their triangles (16-bit indices with kNxMesh16BitIndices),
// kNxClothMeshTearable lets cloth made from it tear.
constexpr uint32_t kNxClothMeshTearable = 256;
struct NxClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;

    bool isValid() const;
};
// Refuses points farther than 100000 units from the origin: cloth is simulated within them.
bool NxCookClothMesh(const NxClothMeshDesc& desc, NxStream& stream);

// Cloth flags.
constexpr uint32_t kNxClothPressure = 0x1;
constexpr uint32_t kNxClothStatic = 0x2;
constexpr uint32_t kNxClothDisableCollision = 0x4;
constexpr uint32_t kNxClothSelfCollision = 0x8;
constexpr uint32_t kNxClothGravity = 0x20;
constexpr uint32_t kNxClothBending = 0x40;
constexpr uint32_t kNxClothDamping = 0x100;
constexpr uint32_t kNxClothCollisionTwoWay = 0x200;
constexpr uint32_t kNxClothTearable = 0x1000;
// Attachment flags.
constexpr uint32_t kNxClothAttachmentTwoWay = 1;
constexpr uint32_t kNxClothAttachmentTearable = 2;
// Receive-buffer flags.
constexpr uint32_t kNxMeshData16BitIndices = 1;

// Where the kit writes a cloth's results at each fetch. Null count pointers are not written;
// counts never pass the maxima.
struct NxMeshData
{
    void* verticesPosBegin = nullptr;
    void* verticesNormalBegin = nullptr;
    uint32_t verticesPosByteStride = 0;
    uint32_t verticesNormalByteStride = 0;
    uint32_t maxVertices = 0;
    uint32_t* numVerticesPtr = nullptr;
    void* indicesBegin = nullptr;
    uint32_t indicesByteStride = 0;
    uint32_t maxIndices = 0;
    uint32_t* numIndicesPtr = nullptr;
    void* parentIndicesBegin = nullptr;
    uint32_t parentIndicesByteStride = 0;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndicesPtr = nullptr;
    uint32_t flags = 0;
};

// Per node: how far it may move from its constrain position, the bias of that sphere's centre
// along the constrain normal (in max distances), and the collision sphere pair, kept for
// read-back.
struct NxClothConstrainCoefficients
{
    float maxDistance = 0.0f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.0f;
    float collisionSphereDistance = 0.0f;
};

struct NxClothDesc
{
    NxClothMesh* clothMesh = nullptr;
    NxPose globalPose;
    float thickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    float selfCollisionThickness = 0.0f;
    uint32_t solverIterations = 5;
    uint16_t collisionGroup = 0;
    uint32_t flags = kNxClothGravity;
    NxVec3 externalAcceleration;
    NxMeshData meshData;
    void* userData = nullptr;

    // Refuses no mesh, values out of range (thickness and density above 0, stiffness in (0, 1],
    // tear factors above 1), points placed farther than 100000 units from the origin and receive
    // buffers smaller than the mesh.
    bool isValid() const;
};

// A simplified hull for continuous collision, in its shape's frame. Bullet sweeps one sphere per
// body instead of hulls: a body sizes that sphere from the hulls of its shapes.
class NxCCDSkeleton
{
public:
    explicit NxCCDSkeleton(const NxSimpleTriangleMesh& mesh);
    const std::vector<NxVec3>& getVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& getTriangles() const { return m_Triangles; }
    // The largest distance of a vertex from the shape's origin.
    float getBoundingRadius() const { return m_Radius; }

private:
    std::vector<NxVec3> m_Vertices;
    std::vector<uint32_t> m_Triangles;
    float m_Radius = 0.0f;
};

// t is the fraction of the motion at which the swept shape first touches hitShape.
struct NxSweepQueryHit
{
    float t = 0.0f;
    NxShape* hitShape = nullptr;
    NxVec3 point;
    NxVec3 normal;
    uint32_t faceID = 0;
};

struct NxRaycastHit
{
    NxVec3 worldImpact;
    NxVec3 worldNormal;
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f, v = 0.0f;
    NxShape* shape = nullptr;
};

// One contact point; separation below 0 is penetration.
struct NxContactPoint
{
    NxVec3 point;
    float separation = 0.0f;
};

struct NxContactPatch
{
    NxVec3 normal;  // from the pair's second actor towards its first
    std::vector<NxContactPoint> points;
};

struct NxContactShapePair
{
    NxShape* shapes[2] = {nullptr, nullptr};
    std::vector<NxContactPatch> patches;
};

struct NxContactPair
{
    NxActor* actors[2] = {nullptr, nullptr};  // in creation order
    // Each actor's linear velocity when the step that reports the pair began, so a first touch
    // carries the speed of the impact rather than what the solver left; zero for a static actor.
    NxVec3 velocitiesBeforeStep[2];
    NxVec3 sumNormalForce;
    NxVec3 sumFrictionForce;
    std::vector<NxContactShapePair> stream;  // empty for an end of touch
};

class NxUserContactReport
{
public:
    virtual ~NxUserContactReport() = default;
    virtual void onContactNotify(const NxContactPair& pair, uint32_t events) = 0;
};

class NxUserTriggerReport
{
public:
    virtual ~NxUserTriggerReport() = default;
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) = 0;
};

// Scene-wide notifications, delivered by fetchResults.
class NxUserNotify
{
public:
    virtual ~NxUserNotify() = default;
    // A breakable joint went past its limit in the last step; true asks the scene to release it
    // (the joint must not be used afterwards), false keeps it, broken and inert.
    virtual bool onJointBreak(float breakingForce, NxJoint& brokenJoint) = 0;
    // The joint goes with an actor being released; it must not be used afterwards.
    virtual void onJointRelease(NxJoint&) {}
    virtual void onWake(NxActor** actors, uint32_t count) = 0;
    virtual void onSleep(NxActor** actors, uint32_t count) = 0;
};

// A joint holding two actors in their present relative pose; a null actor is the world. At
// least one actor must be dynamic, both must be of the scene the joint is made in.
struct NxFixedJointDesc
{
    NxActor* actors[2] = {nullptr, nullptr};
    // Above these the joint breaks; infinite never breaks.
    float maxForce = 3.4e38f;
    float maxTorque = 3.4e38f;
    void* userData = nullptr;

    bool isValid() const;
};

// What the joint kinds below share. Each actor's frame is its local anchor with its local axis as
// the frame's x and its local normal as y; a null actor is the world and its frame is in world
// space. The kit reads the frames as given: the axes must be unit and perpendicular.
struct NxJointDesc
{
    NxActor* actor[2] = {nullptr, nullptr};
    NxVec3 localNormal[2] = {NxVec3{0.0f, 1.0f, 0.0f}, NxVec3{0.0f, 1.0f, 0.0f}};
    NxVec3 localAxis[2] = {NxVec3{1.0f, 0.0f, 0.0f}, NxVec3{1.0f, 0.0f, 0.0f}};
    NxVec3 localAnchor[2];
    // Above these the joint breaks; 3.4028235e38 and infinity never break.
    float maxForce = 3.4028235e38f;
    float maxTorque = 3.4028235e38f;
    void* userData = nullptr;
};

enum NxJointState
{
    kNxJointUnbound = 0,
    kNxJointSimulating = 1,
    kNxJointBroken = 2,
};

// hardness is kept for read-back; the kit's limits are always hard.
struct NxJointLimitDesc
{
    float value = 0.0f, restitution = 0.0f, hardness = 1.0f;
};
// The layout scripts' limit records share: low triple, then high triple.
struct NxJointLimitPairDesc
{
    NxJointLimitDesc low, high;
};
// Radians per second; freeSpin 0 or 1.
struct NxMotorDesc
{
    float velTarget = 3.4028235e38f, maxForce = 0.0f;
    int32_t freeSpin = 0;
};

constexpr uint32_t kNxRevoluteLimitEnabled = 1;
constexpr uint32_t kNxRevoluteMotorEnabled = 2;
constexpr uint32_t kNxRevoluteSpringEnabled = 4;

// Turns about the shared axis; limits in radians within [-2 pi, 2 pi], low <= high.
struct NxRevoluteJointDesc : NxJointDesc
{
    NxJointLimitPairDesc limit;
    NxMotorDesc motor;
    NxSpringDesc spring;  // targetValue an angle in radians
    uint32_t flags = 0;

    bool isValid() const;
};

constexpr uint32_t kNxDistanceMaxEnabled = 1;
constexpr uint32_t kNxDistanceMinEnabled = 2;
constexpr uint32_t kNxDistanceSpringEnabled = 4;

// Keeps the anchors between minDistance and maxDistance apart; with the spring on, the ends of
// the range pull back with the spring and damper instead of stopping hard.
struct NxDistanceJointDesc : NxJointDesc
{
    float maxDistance = 0.0f, minDistance = 0.0f;
    NxSpringDesc spring;
    uint32_t flags = 0;

    bool isValid() const;
};

constexpr uint32_t kNxSphericalTwistLimitEnabled = 1;
constexpr uint32_t kNxSphericalSwingLimitEnabled = 2;

// Ball and socket: the anchors meet, rotation is free within the enabled limits (radians).
struct NxSphericalJointDesc : NxJointDesc
{
    NxJointLimitPairDesc twistLimit;
    NxJointLimitDesc swingLimit;
    uint32_t flags = 0;

    bool isValid() const;
};

// A fixed underlying type: a stored number of any value is a motion the descriptor checks can refuse.
enum NxD6JointMotion : int32_t
{
    kNxD6MotionLocked = 0,
    kNxD6MotionLimited = 1,
    kNxD6MotionFree = 2,
};

// Drive type bits.
constexpr int32_t kNxD6DrivePosition = 1;
constexpr int32_t kNxD6DriveVelocity = 2;

struct NxJointLimitSoftDesc
{
    float value = 0.0f, restitution = 0.0f, spring = 0.0f, damping = 0.0f;
};
struct NxJointLimitSoftPairDesc
{
    NxJointLimitSoftDesc low, high;
};
struct NxJointDriveDesc
{
    int32_t driveType = 0;
    float spring = 0.0f, damping = 0.0f, forceLimit = 3.4028235e38f;
};

constexpr uint32_t kNxD6SlerpDrive = 1;

// Projection is kept for read-back, whatever number was stored; Bullet's solver has none.
enum NxJointProjectionMode : int32_t
{
    kNxJointProjectionNone = 0,
    kNxJointProjectionPointMinDist = 1,
    kNxJointProjectionLinearMinDist = 2,
};

// Each of the six motions locked, limited or free in the first actor's joint frame: x along the
// axis, twist about it, swing 1 about the normal, swing 2 about their cross product. Angles in
// radians; the linear limit bounds each limited axis.
struct NxD6JointDesc : NxJointDesc
{
    NxD6JointMotion xMotion = kNxD6MotionFree, yMotion = kNxD6MotionFree, zMotion = kNxD6MotionFree;
    NxD6JointMotion swing1Motion = kNxD6MotionFree, swing2Motion = kNxD6MotionFree, twistMotion = kNxD6MotionFree;
    NxJointLimitSoftDesc linearLimit;
    NxJointLimitSoftDesc swing1Limit, swing2Limit;
    NxJointLimitSoftPairDesc twistLimit;
    NxJointDriveDesc xDrive, yDrive, zDrive;
    NxJointDriveDesc swingDrive, twistDrive, slerpDrive;
    NxVec3 drivePosition;
    NxQuat driveOrientation;
    NxVec3 driveLinearVelocity;
    NxVec3 driveAngularVelocity;
    NxJointProjectionMode projectionMode = kNxJointProjectionNone;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    uint32_t flags = 0;

    // Refuses swing limits outside [0, pi] or a twist pair outside [-pi, pi] while limited, a
    // swing limited above pi/2 while the other is free, and the slerp drive with an angular
    // motion locked.
    bool isValid() const;
};

class NxUserRaycastReport
{
public:
    virtual ~NxUserRaycastReport() = default;
    // False stops the query.
    virtual bool onHit(const NxRaycastHit& hit) = 0;
};

template <class T>
class NxUserEntityReport
{
public:
    virtual ~NxUserEntityReport() = default;
    // False stops the query.
    virtual bool onEvent(uint32_t count, T* entities) = 0;
};

class NxPhysicsSDK
{
public:
    virtual ~NxPhysicsSDK() = default;
    // False for a number the kit does not know or a NaN value.
    virtual bool setParameter(int parameter, float value) = 0;
    virtual float getParameter(int parameter) const = 0;
    virtual NxScene* createScene(const NxSceneDesc& desc) = 0;
    virtual void releaseScene(NxScene& scene) = 0;
    virtual uint32_t getNbScenes() const = 0;
    // Null for an invalid mesh. The SDK owns skeletons until they are released or it goes.
    virtual NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh) = 0;
    virtual void releaseCCDSkeleton(NxCCDSkeleton& skeleton) = 0;
    virtual uint32_t getNbCCDSkeletons() const = 0;
    // Meshes from cooked streams; null for a stream that is not a cooked mesh of this kit, is cut
    // short or names vertices it lacks. A mesh released while shapes still use it goes with the
    // last of them.
    virtual NxTriangleMesh* createTriangleMesh(const NxStream& stream) = 0;
    virtual void releaseTriangleMesh(NxTriangleMesh& mesh) = 0;
    virtual uint32_t getNbTriangleMeshes() const = 0;
    virtual NxConvexMesh* createConvexMesh(const NxStream& stream) = 0;
    virtual void releaseConvexMesh(NxConvexMesh& mesh) = 0;
    virtual uint32_t getNbConvexMeshes() const = 0;
    // A cloth mesh lives on while cloth made from it does.
    virtual NxClothMesh* createClothMesh(const NxStream& stream) = 0;
    virtual void releaseClothMesh(NxClothMesh& mesh) = 0;
    virtual uint32_t getNbClothMeshes() const = 0;
    virtual NxHeightField* createHeightField(const NxHeightFieldDesc& desc) = 0;
    virtual void releaseHeightField(NxHeightField& heightField) = 0;
    virtual uint32_t getNbHeightFields() const = 0;
    virtual NxUserOutputStream* getOutputStream() const = 0;
    // Releases every scene left, then the SDK itself.
    virtual void release() = 0;
};

// Null when the version is not the kit's, the descriptor is invalid, an SDK exists already, or
// the failure hook is set. Bullet's allocations go through the allocator from here to release.
NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, NxUserAllocator* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc, int* errorCode);
bool NxInitCooking(NxUserAllocator* allocator, NxUserOutputStream* stream);
// At process end, after the SDK is released: closes cooking and hands Bullet back its own allocator.
void NxShutdownKit();
// For tests: the next creations of the SDK and of cooking fail while set.
void NxSetFailuresForTesting(bool sdkCreation, bool cooking);
// For tests: every scene refuses to create actors while set.
void NxSetActorCreationFailureForTesting(bool fail);
