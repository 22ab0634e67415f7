/*
 * Runs the single physics SDK that can exist at a time: creates it, owns the scenes, meshes and
 * skeletons it hands out, and ties Bullet's global hooks to the kit. Creation checks its input,
 * installs the allocator and callbacks, then builds the SDK. Releasing destroys the scenes before
 * the meshes, gives Bullet its own settings back and forgets the allocator. During collision
 * Bullet calls in here to ask whether two child shapes may touch and to set a contact's friction
 * and restitution. File-level statics carry the allocator, the fallback error stream and the
 * switches that force failures in tests.
 */
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletSoftBody/btSoftBodyInternals.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"

// Bullet's global callbacks receive no scene argument, so the pair and material callbacks below
// read it from here. Each thread has its own value; while it is null they reach the scene through
// the shapes or the cloth instead.
thread_local const NxScene* PhysicsKit::t_SteppingScene = nullptr;

namespace
{
// KitAlignedAlloc and KitAlignedFree use this without a null check, so it is set before the hooks
// go in and cleared after they come out.
NxUserAllocator* s_Allocator = nullptr;
// Reports go here only while no SDK exists; a live SDK's own stream takes precedence.
NxUserOutputStream* s_Stream = nullptr;
bool s_FailSDK = false;
bool s_FailCooking = false;
bool s_FailActors = false;
// Bullet's gDeactivationTime as it was before the SDK changed it, kept so that release() can put
// it back.
float s_BulletDeactivationTime = 0.0f;
// A woken body sleeps after this many seconds of being slow (its wake counter counts them down).
constexpr float kDefaultWakeCounter = 0.4f;

// Bullet frees without telling the alignment it asked for, so every block keeps the
// allocator's own pointer just below the one handed out.
void* KitAlignedAlloc(size_t size, int alignment)
{
    const size_t align = alignment > 16 ? static_cast<size_t>(alignment) : 16;
    char* raw = static_cast<char*>(s_Allocator->malloc(size + align));
    if (!raw)
        return nullptr;
    // The extra align bytes leave room for the rounding and for the saved pointer. With align 16
    // and raw at 1000, raw + 16 is 1016, which rounds down to 1008, and an 8-byte pointer fills
    // 1000 to 1007. This needs an allocator whose addresses are aligned for a pointer.
    char* block = raw + align;
    block -= reinterpret_cast<uintptr_t>(block) % align;
    reinterpret_cast<void**>(block)[-1] = raw;
    return block;
}

void KitAlignedFree(void* block)
{
    // A null block has no saved pointer below it to read.
    if (block)
        s_Allocator->free(reinterpret_cast<void**>(block)[-1]);
}

// Blocks from this plain hook are also freed by KitAlignedFree, so they need the same layout with
// the saved pointer below.
void* KitAlloc(size_t size) { return KitAlignedAlloc(size, 16); }

const NxShape* ShapeOf(const btCollisionShape* shape)
{
    // Null also comes back for a shape whose user pointer was never set, which is how callers tell
    // the triangles of a mesh from kit shapes.
    return shape ? static_cast<const NxShape*>(shape->getUserPointer()) : nullptr;
}

// The cloth whose soft body a shape belongs to, or null.
const NxCloth* ClothOf(const btCollisionShape* shape)
{
    // The shape type is checked first because the downcast below is unchecked.
    if (shape->getShapeType() != SOFTBODY_SHAPE_PROXYTYPE)
        return nullptr;
    return NxCloth::Of(static_cast<const btSoftBodyCollisionShape*>(shape)->m_body);
}

// Children of compounds carry their NxShape, so per-shape groups and pair flags hold inside them;
// cloth meets a child by the groups of the two. In a step the pair is two bodies' shapes (the
// overlap filter keeps an actor from meeting itself), and without shape pair flags their groups
// decide.
bool ChildPairMayCollide(const btCollisionShape* a, const btCollisionShape* b)
{
    const NxCloth* clothA = ClothOf(a);
    const NxCloth* cloth = clothA ? clothA : ClothOf(b);
    const NxScene* stepping = PhysicsKit::t_SteppingScene;
    // Inside a step the groups come straight from the Bullet shapes' user indices, without
    // touching an NxShape. Bullet's default index is -1, so a shape that was given no group fails
    // the test and takes the longer way below.
    if (!cloth && stepping && a->getUserIndex() >= 0 && b->getUserIndex() >= 0 && !stepping->hasShapePairFlags())
        return stepping->getGroupCollisionFlag(uint16_t(a->getUserIndex()), uint16_t(b->getUserIndex()));
    const NxShape* shapeA = ShapeOf(a);
    const NxShape* shapeB = ShapeOf(b);
    if (cloth)
    {
        // The shape opposite the cloth decides; if it is not a kit shape there is no group to ask
        // about, and the pair collides.
        const NxShape* shape = clothA ? shapeB : shapeA;
        return !shape || cloth->getScene().getGroupCollisionFlag(cloth->getGroup(), shape->getGroup());
    }
    if (!shapeA || !shapeB)
        return true;
    return shapeA->getActor().getScene().shapesMayCollide(*shapeA, *shapeB);
}

// The pair's mode is the higher of the two: average 0, minimum 1, multiply 2, maximum 3.
float Combine(float a, uint32_t modeA, float b, uint32_t modeB)
{
    // Modes 1 and 2 meet as 2, so values 0.5 and 0.4 give 0.2; modes 0 and 3 meet as 3, so 0.2 and
    // 0.8 give 0.8. Mode 0, and a number above 3, reaches the average at the end.
    switch (std::max(modeA, modeB))
    {
    case 1:
        return std::min(a, b);
    case 2:
        return a * b;
    case 3:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

// The wrapper of the kit shape a contact belongs to: a mesh's triangles hang below it.
const btCollisionObjectWrapper* KitShapeWrapper(const btCollisionObjectWrapper* wrap)
{
    // Climbs from the shape Bullet touched towards the root and stops at the first one that
    // carries an NxShape; null means none does.
    while (wrap && !ShapeOf(wrap->getCollisionShape()))
        wrap = wrap->m_parent;
    return wrap;
}

// Bullet leaves a mesh's triangle index where the compound child's index belongs; the reports
// find the shape by that index.
void KeepChildIndex(const btCollisionObjectWrapper* wrap, int& index)
{
    // A parent means the kit shape sits inside a compound, and its wrapper's index is then the
    // child's number. Without a parent the index stays as Bullet set it.
    if (wrap && wrap->m_parent)
        index = wrap->m_index;
}

// Each contact gets its two shapes' materials combined as they ask; Bullet would multiply.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* contactWrap0, int, int index0,
                      const btCollisionObjectWrapper* contactWrap1, int, int index1)
{
    // Bullet has already written its own combined values when it calls this, so the early return
    // for a side without a kit shape leaves those in place.
    const btCollisionObjectWrapper* wrap0 = KitShapeWrapper(contactWrap0);
    const btCollisionObjectWrapper* wrap1 = KitShapeWrapper(contactWrap1);
    if (!wrap0 || !wrap1)
        return false;
    KeepChildIndex(wrap0, point.m_index0);
    KeepChildIndex(wrap1, point.m_index1);
    const NxScene* stepping = PhysicsKit::t_SteppingScene;
    const NxScene& scene = stepping ? *stepping : ShapeOf(wrap0->getCollisionShape())->getActor().getScene();
    // Below a kit shape's own wrapper, the index is that of the triangle touched.
    const auto materialOf = [&](const btCollisionObjectWrapper* wrap, const btCollisionObjectWrapper* contactWrap,
                                int index) {
        // Equal wrappers mean that no triangle is involved, and in a step the material index is
        // then read from the shape's second user index. Otherwise the NxShape answers: by face for
        // a triangle, or with its one material.
        if (wrap == contactWrap && stepping)
            return static_cast<uint16_t>(wrap->getCollisionShape()->getUserIndex2());
        const NxShape* shape = ShapeOf(wrap->getCollisionShape());
        return wrap != contactWrap ? shape->getFaceMaterial(static_cast<uint32_t>(index)) : shape->getMaterial();
    };
    const NxMaterial* material0 = scene.getMaterialFromIndex(materialOf(wrap0, contactWrap0, index0));
    const NxMaterial* material1 = scene.getMaterialFromIndex(materialOf(wrap1, contactWrap1, index1));
    // An index the scene does not know falls back to material 0. That one must exist, since both
    // descriptors are read below without a null check.
    if (!material0)
        material0 = scene.getMaterialFromIndex(0);
    if (!material1)
        material1 = scene.getMaterialFromIndex(0);
    const NxMaterialDesc& a = material0->getDesc();
    const NxMaterialDesc& b = material1->getDesc();
    point.m_combinedFriction =
        Combine(PhysicsKit::FrictionBasis(a), a.frictionCombineMode, PhysicsKit::FrictionBasis(b), b.frictionCombineMode);
    point.m_combinedRestitution =
        Combine(a.restitution, a.restitutionCombineMode, b.restitution, b.restitutionCombineMode);
    return true;
}

struct Parameter
{
    int number;
    float initial;
};
const Parameter kParameters[] = {
    {kNxSkinWidth, 0.025f},
    {kNxSleepLinearVelocitySquared, 0.15f * 0.15f},
    {kNxSleepAngularVelocitySquared, 0.14f * 0.14f},
    {kNxBounceThreshold, -2.0f},
    {kNxMaxAngularVelocity, 7.0f},
    {kNxContinuousCollision, 0.0f},
    {kNxContinuousEpsilon, 0.01f},
    {kNxAdaptiveForce, 1.0f},
};

class KitPhysicsSDK;
KitPhysicsSDK* s_SDK = nullptr;

class KitPhysicsSDK : public NxPhysicsSDK
{
public:
    explicit KitPhysicsSDK(NxUserOutputStream* stream) : m_Stream(stream)
    {
        for (const Parameter& parameter : kParameters)
            m_Parameters[parameter.number] = parameter.initial;
    }

    // Only changes entries that exist already; a refused call leaves the old value in place.
    bool setParameter(int parameter, float value) override
    {
        auto found = m_Parameters.find(parameter);
        if (found == m_Parameters.end() || !std::isfinite(value))
        {
            NX_REFUSE(kNxErrorInvalidParameter, "setParameter: unknown parameter or a value that is not finite");
            return false;
        }
        found->second = value;
        return true;
    }

    // An unknown number gives 0 without a report, which a caller can't tell from a parameter whose
    // value is 0.
    float getParameter(int parameter) const override
    {
        auto found = m_Parameters.find(parameter);
        return found == m_Parameters.end() ? 0.0f : found->second;
    }

    NxScene* createScene(const NxSceneDesc& desc) override
    {
        if (!desc.isValid())
        {
            NX_REFUSE(kNxErrorInvalidParameter, "createScene: invalid scene descriptor");
            return nullptr;
        }
        // The SDK keeps ownership; the returned pointer lasts until releaseScene or release().
        m_Scenes.push_back(std::make_unique<NxScene>(*this, desc));
        return m_Scenes.back().get();
    }

    void releaseScene(NxScene& scene) override
    {
        // Scenes are matched by address, so one that belongs elsewhere is refused, not deleted.
        for (auto it = m_Scenes.begin(); it != m_Scenes.end(); ++it)
            if (it->get() == &scene)
            {
                m_Scenes.erase(it);
                return;
            }
        NX_REFUSE(kNxErrorInvalidOperation, "releaseScene: the scene is not one of this SDK's");
    }

    uint32_t getNbScenes() const override { return static_cast<uint32_t>(m_Scenes.size()); }

    NxCCDSkeleton* createCCDSkeleton(const NxSimpleTriangleMesh& mesh) override
    {
        if (!mesh.isValid())
        {
            NX_REFUSE(kNxErrorInvalidParameter, "createCCDSkeleton: invalid triangle mesh");
            return nullptr;
        }
        // The indices are read back through the skeleton, so it is built before they are checked,
        // and the unique_ptr deletes it on refusal. With 4 vertices, indices 0 to 3 pass and 4 is
        // refused.
        auto skeleton = std::make_unique<NxCCDSkeleton>(mesh);
        for (uint32_t index : skeleton->getTriangles())
            if (index >= skeleton->getVertices().size())
            {
                NX_REFUSE(kNxErrorInvalidParameter, "createCCDSkeleton: a triangle names a vertex the mesh lacks");
                return nullptr;
            }
        m_Skeletons.push_back(std::move(skeleton));
        return m_Skeletons.back().get();
    }

    void releaseCCDSkeleton(NxCCDSkeleton& skeleton) override
    {
        for (auto it = m_Skeletons.begin(); it != m_Skeletons.end(); ++it)
            if (it->get() == &skeleton)
            {
                m_Skeletons.erase(it);
                return;
            }
        NX_REFUSE(kNxErrorInvalidOperation, "releaseCCDSkeleton: the skeleton is not one of this SDK's");
    }

    uint32_t getNbCCDSkeletons() const override { return static_cast<uint32_t>(m_Skeletons.size()); }

    NxTriangleMesh* createTriangleMesh(const NxStream& stream) override
    {
        // If no mesh could be read, Keep stores nothing and passes the null on to the caller.
        return Keep(m_TriangleMeshes, PhysicsKit::ReadTriangleMesh(stream));
    }
    void releaseTriangleMesh(NxTriangleMesh& mesh) override { Release(m_TriangleMeshes, mesh, "releaseTriangleMesh"); }
    uint32_t getNbTriangleMeshes() const override { return static_cast<uint32_t>(m_TriangleMeshes.size()); }

    NxConvexMesh* createConvexMesh(const NxStream& stream) override
    {
        return Keep(m_ConvexMeshes, PhysicsKit::ReadConvexMesh(stream));
    }
    void releaseConvexMesh(NxConvexMesh& mesh) override { Release(m_ConvexMeshes, mesh, "releaseConvexMesh"); }
    uint32_t getNbConvexMeshes() const override { return static_cast<uint32_t>(m_ConvexMeshes.size()); }

    NxClothMesh* createClothMesh(const NxStream& stream) override
    {
        return Keep(m_ClothMeshes, PhysicsKit::ReadClothMesh(stream));
    }
    void releaseClothMesh(NxClothMesh& mesh) override { Release(m_ClothMeshes, mesh, "releaseClothMesh"); }
    uint32_t getNbClothMeshes() const override { return static_cast<uint32_t>(m_ClothMeshes.size()); }

    NxHeightField* createHeightField(const NxHeightFieldDesc& desc) override
    {
        if (!desc.isValid())
        {
            NX_REFUSE(kNxErrorInvalidParameter, "createHeightField: invalid height field descriptor");
            return nullptr;
        }
        return Keep(m_HeightFields, std::make_unique<NxHeightField>(desc));
    }
    void releaseHeightField(NxHeightField& heightField) override
    {
        Release(m_HeightFields, heightField, "releaseHeightField");
    }
    uint32_t getNbHeightFields() const override { return static_cast<uint32_t>(m_HeightFields.size()); }

    NxUserOutputStream* getOutputStream() const override { return m_Stream; }

    void release() override
    {
        // Scenes first: their shapes hold the meshes.
        m_Scenes.clear();
        m_Skeletons.clear();
        m_TriangleMeshes.clear();
        m_ConvexMeshes.clear();
        m_ClothMeshes.clear();
        m_HeightFields.clear();
        gContactAddedCallback = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        // The hooks come out only after the lists are cleared: memory taken through
        // KitAlignedAlloc has to go back through KitAlignedFree. Null restores Bullet's default
        // allocator.
        btAlignedAllocSetCustomAligned(nullptr, nullptr);
        btAlignedAllocSetCustom(nullptr, nullptr);
        gDeactivationTime = s_BulletDeactivationTime;
        s_SDK = nullptr;
        s_Allocator = nullptr;
        // The SDK was made with new and ends itself here, so no member may be used after this
        // line.
        delete this;
    }

private:
    template <class Mesh>
    static Mesh* Keep(std::vector<std::unique_ptr<Mesh>>& meshes, std::unique_ptr<Mesh> mesh)
    {
        if (!mesh)
            return nullptr;
        meshes.push_back(std::move(mesh));
        return meshes.back().get();
    }

    // A mesh still under shapes passes to them: the last one deletes it.
    template <class Mesh>
    static void Release(std::vector<std::unique_ptr<Mesh>>& meshes, Mesh& mesh, const char* operation)
    {
        for (auto it = meshes.begin(); it != meshes.end(); ++it)
            if (it->get() == &mesh)
            {
                // When markReleased returns false the mesh is still in use, so the unique_ptr lets
                // go of it and the erase removes an empty entry. When it returns true the erase
                // deletes the mesh.
                if (!mesh.markReleased())
                    it->release();
                meshes.erase(it);
                return;
            }
        const std::string message = std::string(operation) + ": the mesh is not one of this SDK's";
        NX_REFUSE(kNxErrorInvalidOperation, message.c_str());
    }

    NxUserOutputStream* m_Stream;
    std::map<int, float> m_Parameters;
    // Here and in the lists below, growth moves only the unique_ptrs, so the addresses already
    // handed out stay valid.
    std::vector<std::unique_ptr<NxScene>> m_Scenes;
    std::vector<std::unique_ptr<NxCCDSkeleton>> m_Skeletons;
    std::vector<std::unique_ptr<NxTriangleMesh>> m_TriangleMeshes;
    std::vector<std::unique_ptr<NxConvexMesh>> m_ConvexMeshes;
    std::vector<std::unique_ptr<NxClothMesh>> m_ClothMeshes;
    std::vector<std::unique_ptr<NxHeightField>> m_HeightFields;
};
}  // namespace

namespace PhysicsKit
{
void ReportError(int code, const char* message, const char* file, int line)
{
    NxUserOutputStream* stream = s_SDK ? s_SDK->getOutputStream() : s_Stream;
    if (stream)
        stream->reportError(code, message, file, line);
}

bool IsUsablePose(const NxPose& pose)
{
    const NxQuat& q = pose.rotation;
    // Components too large to square, such as 1e20, make the length infinite and the pose is
    // refused. The lower limit keeps Normalized from dividing by zero or nearly so.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return IsFinite(pose.position) && std::isfinite(length) && length > 1e-6f;
}

NxQuat Normalized(const NxQuat& q)
{
    // The caller has to rule out a zero quaternion first, as IsUsablePose does. For example, (0,
    // 0, 0, 2) becomes (0, 0, 0, 1).
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return NxQuat{q.x / length, q.y / length, q.z / length, q.w / length};
}
}  // namespace PhysicsKit

NxPhysicsSDK* NxCreatePhysicsSDK(uint32_t version, NxUserAllocator* allocator, NxUserOutputStream* stream,
                                 const NxPhysicsSDKDesc& desc, int* errorCode)
{
    // Stored ahead of the checks so that a refused creation has a stream to report to; a null
    // replaces the earlier stream as well.
    s_Stream = stream;
    int error = 0;
    // The first test that matches decides the code: a forced failure comes before bad arguments,
    // and those before an SDK that already exists.
    if (s_FailSDK)
        error = kNxErrorInternal;
    else if (version != kNxSDKVersion || !allocator || !desc.isValid())
        error = kNxErrorInvalidParameter;
    else if (s_SDK)
        error = kNxErrorInvalidOperation;
    if (errorCode)
        *errorCode = error;
    if (error)
    {
        NX_REFUSE(error, s_SDK ? "NxCreatePhysicsSDK: an SDK exists already"
                               : "NxCreatePhysicsSDK: wrong version, no allocator, or an invalid descriptor");
        return nullptr;
    }
    s_Allocator = allocator;
    btAlignedAllocSetCustom(&KitAlloc, &KitAlignedFree);
    btAlignedAllocSetCustomAligned(&KitAlignedAlloc, &KitAlignedFree);
    gContactAddedCallback = &CombineMaterials;
    gCompoundChildShapePairCallback = &ChildPairMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildPairMayCollide;
    // Bullet's value has to be saved before the next line overwrites it.
    s_BulletDeactivationTime = gDeactivationTime;
    gDeactivationTime = kDefaultWakeCounter;
    s_SDK = new KitPhysicsSDK(stream);
    return s_SDK;
}

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream* stream)
{
    // A null stream keeps the one already set, unlike in NxCreatePhysicsSDK.
    if (stream)
        s_Stream = stream;
    if (s_FailCooking)
    {
        NX_REFUSE(kNxErrorInternal, "NxInitCooking: the cooking library could not start");
        return false;
    }
    return true;
}

void NxShutdownKit()
{
    // release() also clears s_SDK, so calling this again, or with no SDK at all, is harmless. The
    // forced failures stay as they were set.
    if (s_SDK)
        s_SDK->release();
    s_Stream = nullptr;
}

void NxSetFailuresForTesting(bool sdkCreation, bool cooking)
{
    s_FailSDK = sdkCreation;
    s_FailCooking = cooking;
}

void NxSetActorCreationFailureForTesting(bool fail) { s_FailActors = fail; }

namespace PhysicsKit
{
bool ActorCreationFails() { return s_FailActors; }
}  // namespace PhysicsKit

NxPhysicsSDKDesc NxPhysicsSDKDesc::FromWords(const uint32_t (&words)[kWordCount])
{
    NxPhysicsSDKDesc desc;
    desc.memoryPageSize = words[0];
    desc.memoryPageCount = words[1];
    desc.convexMeshLimit = words[2];
    desc.cookingThreadMask = words[3];
    desc.flags = words[4];
    desc.maxContactsPerPair = words[5];
    // The words are unsigned but this field is signed, so 0xffffffff is read as -1.
    desc.hardwareVersion = static_cast<int32_t>(words[6]);
    return desc;
}

// Only the two page numbers are checked; the other fields may hold anything.
bool NxPhysicsSDKDesc::isValid() const { return memoryPageSize > 0 && memoryPageCount > 0; }
