/*
 * Builds and keeps the physics shapes of a terrain: a height field made from the terrain data's
 * heightmap and, in a playing world, a capsule for trees whose prefab has one. BuildShape starts
 * from nothing by calling ReleaseShape, lists the collider with the heightmap once the shape
 * exists, and then makes the tree capsules. ReleaseShape undoes these steps and is also called
 * with nothing built. m_LinkedTerrainData remembers whose heightmap lists the collider, apart from
 * m_TerrainData, because the two differ while one terrain data is exchanged for another.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ITerrainManager.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Lower limit of a tree capsule's radius and height, so that a tree scaled to 0 still gives the
// kit a capsule of positive size.
constexpr float kSmallest = 1e-5f;
constexpr uint16_t kHoleMaterial = 1;

// The terrain data says it is going with this value alone; its other changes reach the collider
// through the heightmap.
void OnTerrainChanged(Object* receiver, int, MessageData& data)
{
    if (data.GetInt() == kTerrainDataDestroyed)
        static_cast<TerrainCollider*>(receiver)->ReleaseShape();
}

bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

// The base destructor can no longer reach this class's override or its tree list, so the tree
// actors and the entry in the heightmap's list have to be given up here.
TerrainCollider::~TerrainCollider() { ReleaseShape(); }

void TerrainCollider::InitializeClass()
{
    // The terrain data sends this message to the game objects in its user list, so the collider
    // hears it through its own game object.
    RegisterMessageCallback(kClassID, kOnTerrainChangedMessage, &OnTerrainChanged, kMessageIntParameter);
}

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
    // The shapes, the heightmap's list and the size are this run's, so they are not stored.
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

TerrainData* TerrainCollider::GetTerrainData() const { return m_TerrainData.Get(); }

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    // Instance IDs are compared, not resolved pointers, so two different references that both lead
    // to nothing still count as a change.
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    // From here on m_TerrainData names the new data; the release that follows, direct or inside
    // BuildShape, still finds the old heightmap through m_LinkedTerrainData.
    m_TerrainData = terrainData;
    // A collider that is off keeps no shape; it builds one when it comes on.
    if (IsOwnerActive() && m_Enabled)
        BuildShape(nullptr);
    else
        ReleaseShape();
}

void TerrainCollider::BuildShape(PhysicsBody* ignore)
{
    // Because of this, an early return below leaves the collider with no shape, tree actors or
    // heightmap entry rather than with outdated ones.
    ReleaseShape();
    TerrainData* terrainData = GetTerrainData();
    ITerrainManager* manager = GetTerrainManagerInterface();
    if (!terrainData || !manager)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    NxHeightField* field = manager->GetPhysicsHeightField(heightmap);
    if (!field)
        return;
    NxShapeDesc desc;
    desc.type = kNxShapeHeightField;
    desc.heightField = field;
    // Turns a stored sample into a height: a sample of kMaxHeight comes out as GetScale().y, half
    // of it as half that.
    desc.heightScale = heightmap.GetScale().y / static_cast<float>(Heightmap::kMaxHeight);
    desc.rowScale = heightmap.GetScale().x;
    desc.columnScale = heightmap.GetScale().z;
    // The samples carry the material's low 7 bits; the shape completes them with the rest.
    desc.materialIndexHighBits = static_cast<uint16_t>(manager->GetMaterialIndex(heightmap) & ~0x7F);
    desc.holeMaterial = kHoleMaterial;
    desc.meshFlags = kNxMeshSmoothSphereCollisions;
    const Vector3f size = manager->GetHeightmapSize(heightmap);
    m_ReciprocalSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);
    CreateShapeFromDesc(desc, true, ignore);
    if (!m_Shape)
        return;
    // Removing first keeps this collider to a single entry, so that one change of the heights
    // rebuilds it once.
    heightmap.RemoveCollider(this);
    heightmap.AddCollider(this);
    m_LinkedTerrainData = terrainData->GetInstanceID();
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTreeColliders(*terrainData);
}

void TerrainCollider::CreateTreeColliders(TerrainData& terrainData)
{
    NxScene* scene = GetPhysicsScene();
    Transform* own = GetOwnTransform();
    Orvun::GameObject* owner = GetGameObject();
    ITerrainManager* manager = GetTerrainManagerInterface();
    if (!scene || !own || !owner || !manager)
        return;
    const std::vector<TreePrototype>& prototypes = terrainData.GetTreeDatabase().GetTreePrototypes();
    const std::vector<TreeInstance>& trees = terrainData.GetTreeDatabase().GetInstances();

    // One description for every tree, changed in place.
    NxActorDesc actorDesc;
    actorDesc.group = ContactReportGroup(owner->GetSupportedMessages());
    // The reference below points into this vector, so the element must exist first and the vector
    // must not grow afterwards.
    actorDesc.shapes.resize(1);
    NxShapeDesc& capsule = actorDesc.shapes[0];
    capsule.type = kNxShapeCapsule;
    capsule.axis = 1;
    capsule.materialIndex = GetMaterialIndex();
    capsule.userData = this;

    const Vector3f origin = own->GetPosition();
    const Vector3f size = manager->GetHeightmapSize(terrainData.GetHeightmap());
    // Each prototype's capsule and layer, looked up once for all its trees.
    std::vector<std::pair<const CapsuleCollider*, int>> prefabColliders(prototypes.size(), {nullptr, 0});
    // A prototype without a prefab or without a capsule keeps the null pointer, and its trees are
    // later passed over without a message.
    for (size_t i = 0; i < prototypes.size(); ++i)
        if (Orvun::GameObject* prefab = prototypes[i].prefab.Get())
            prefabColliders[i] = {dynamic_cast<CapsuleCollider*>(prefab->GetComponent(ClassID::CapsuleCollider)),
                                  prefab->GetLayer()};
    bool warned = false;
    for (const TreeInstance& tree : trees)
    {
        if (tree.index < 0 || tree.index >= static_cast<int>(prototypes.size()))
        {
            ErrorStringObject("Prototype for tree missing.", GetInstanceID());
            continue;
        }
        // A tree the kit could not place would put a NaN pose into the scene.
        if (!IsFinite(tree.position) || !std::isfinite(tree.widthScale) || !std::isfinite(tree.heightScale))
        {
            if (!warned)
                WarningStringObject("A tree of this terrain has a position or scale that is not a number; it has no "
                                    "collider.",
                                    GetInstanceID());
            warned = true;
            continue;
        }
        const auto [prefabCollider, layer] = prefabColliders[static_cast<size_t>(tree.index)];
        if (!prefabCollider)
            continue;
        // The radius needs the size of the scale without its sign; the centre offset below keeps
        // the sign and so is mirrored by a negative scale.
        const float width = std::fabs(tree.widthScale);
        capsule.radius = std::max(kSmallest, prefabCollider->GetRadius() * width);
        // Both round ends come off the full height. Height 10 at heightScale 1.5 with radius 0.5
        // at widthScale 2 gives radius 1 and height 15 - 2 = 13; height 1 with radius 1 at scale 1
        // would give -1 and becomes kSmallest.
        capsule.height = std::max(
            kSmallest, std::max(kSmallest, std::fabs(prefabCollider->GetHeight() * tree.heightScale)) -
                           2.0f * prefabCollider->GetRadius() * width);
        capsule.group = static_cast<uint16_t>(layer);
        const Vector3f& center = prefabCollider->GetCenter();
        // A tree's position is a fraction of the terrain size: x 0.25 on a terrain 200 wide with
        // its origin at 100 gives 150, before the centre offset.
        const Vector3f place = origin + Scale(tree.position, size) +
                               Vector3f(center.x * tree.widthScale, center.y * tree.heightScale,
                                        center.z * tree.widthScale);
        actorDesc.globalPose.position = ToKit(place);
        NxActor* actor = scene->createActor(actorDesc);
        if (!actor)
        {
            ErrorStringObject("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?",
                              GetInstanceID());
            // One failure gives up the capsules made so far too, so the trees are not left partly
            // solid; the height field stays.
            for (NxShape* shape : m_TreeShapes)
                scene->releaseActor(shape->getActor());
            m_TreeShapes.clear();
            return;
        }
        // The actor has this one shape, and the release code gets back to the actor through it.
        m_TreeShapes.push_back(actor->getShapes()[0]);
    }
}

void TerrainCollider::ReleaseShape()
{
    Collider::ReleaseShape();
    // Without an SDK the kit took every actor with it.
    if (GetPhysicsSDK())
        for (NxShape* shape : m_TreeShapes)
            shape->getActor().getScene().releaseActor(shape->getActor());
    // Needed without an SDK too, since the pointers then lead to shapes that no longer exist.
    m_TreeShapes.clear();
    // Looked up by ID because the terrain data may be gone. When its destructor's message leads
    // here, the object is still a TerrainData, so the cast can succeed and the heightmap drops the
    // collider.
    if (auto* linked = dynamic_cast<TerrainData*>(Object::IDToPointer(m_LinkedTerrainData)))
        linked->GetHeightmap().RemoveCollider(this);
    m_LinkedTerrainData = 0;
}

void TerrainCollider::OnTransformMoved(uint32_t mask)
{
    Collider::OnTransformMoved(mask);
    if (m_Shape)
        UpdateStaticPose();
}

void TerrainCollider::UpdateStaticPose()
{
    Transform* own = GetOwnTransform();
    // Moves the height field alone; the tree capsules get their poses in CreateTreeColliders.
    if (m_Shape && own)
        m_Shape->setGlobalPose(NxPose{ToKit(own->GetPosition()), NxQuat()});
}

Vector2f TerrainCollider::GetRaycastTextureCoord(const Vector2f&, const Vector3f& point, int, int) const
{
    Transform* own = GetOwnTransform();
    const Vector3f origin = own ? own->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    // With the terrain at x 100 and 200 wide, the reciprocal is 0.005 and a hit at x 150 gives
    // 0.25.
    return Vector2f((point.x - origin.x) * m_ReciprocalSize.x, (point.z - origin.z) * m_ReciprocalSize.z);
}
