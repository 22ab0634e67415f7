/*
 * Keeps a tree of placements in which every link is held twice, as the child's reference to its
 * parent and as an entry in that parent's child list. Re-parenting changes both sides, and the
 * consistency check after loading repairs the sides that disagree. Setters store the local values
 * first and then notify, which drops cached matrices, raises the changed flags and sends messages
 * down the subtree. Path searches recurse through Find, so one shared counter limits their
 * nesting. Hierarchy walks follow parent links until null and therefore rely on a tree without
 * cycles.
 */
#include "Runtime/Objects/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr float kQuaternionEpsilon = 1e-5f;
constexpr float kScaleKindEpsilon = 0.0001f;
constexpr int kScaleChangeMask = kPositionChanged | kRotationChanged | kScaleChanged;
// The bits add up to 1 + 2 + 8 + 32 = 43; the parent bit is what makes a reset re-check activation
// as well.
constexpr int kResetChangeMask = kScaleChangeMask | kParentChanged;
constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kRadiansToDegrees = 57.295776f;
// Deeper relative searches answer null; one counter for the process (main thread only).
constexpr int kMaxFindDepth = 2000;
int s_FindDepth = 0;

Quaternionf NormalizeSafe(const Quaternionf& q)
{
    // A quaternion shorter than 1e-5 has no usable direction, and dividing by its length would
    // blow up rounding noise, so it becomes identity. A NaN length fails the comparison and passes
    // through, which is why CheckConsistency replaces non-finite values before it calls this.
    const float length = Magnitude(q);
    return length < kQuaternionEpsilon ? Quaternionf::identity : q / length;
}

bool IsBeingDestroyed(const Transform* transform)
{
    // A null transform counts as not being destroyed, so SetParent can pass a null parent without
    // a check of its own.
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    return gameObject && gameObject->IsDestroying();
}

bool IsBeingActivated(const Transform* transform)
{
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    return gameObject && gameObject->IsActivating();
}

const char* GameObjectName(Transform& transform)
{
    Orvun::GameObject* gameObject = transform.GetGameObject();
    return gameObject ? gameObject->GetName() : "";
}

bool IsActiveTransform(Transform* transform)
{
    Orvun::GameObject* gameObject = transform ? transform->GetGameObject() : nullptr;
    return gameObject && gameObject->IsActive();
}

// The search behind Find, without the depth counter.
Transform* FindRelative(Transform& from, const char* path)
{
    // An empty rest of the path means the search has arrived, so "Arm/" finds the same transform
    // as "Arm".
    if (*path == '\0')
        return &from;
    if (*path == '/')
        return FindByAbsolutePath(path);
    const char* slash = strchr(path, '/');
    // Only the text before the slash is compared, and the length is checked first so that "Arm"
    // matches neither "Army" nor "Ar".
    const size_t segmentLength = slash ? static_cast<size_t>(slash - path) : strlen(path);
    if (segmentLength == 2 && path[0] == '.' && path[1] == '.')
    {
        Transform* parent = from.GetParent();
        if (!parent || !slash)
            return parent;
        // The rest goes through Find rather than straight back here, so that each further segment
        // counts towards the depth limit.
        return parent->Find(slash + 1);
    }
    for (int i = 0; i < from.GetChildrenCount(); ++i)
    {
        Transform* child = from.GetChild(i);
        if (!child)
            continue;
        const char* name = GameObjectName(*child);
        if (strlen(name) != segmentLength || strncmp(name, path, segmentLength) != 0)
            continue;
        if (!slash)
            return child;
        // A child with the right name but without the rest of the path does not end the search.
        // With two children named "Arm", of which only the second has a "Hand", "Arm/Hand" fails
        // in the first and is found in the second.
        if (Transform* found = child->Find(slash + 1))
            return found;
    }
    return nullptr;
}

bool IsFiniteFloat(float value)
{
    return std::isfinite(value);
}
}  // namespace

// A child list stored in a resource image is copied into the transform's own storage, each entry
// taken as an instance ID, so that later re-parenting never writes into or frees the image and no
// stored word is ever taken for a pointer.
void AssignFromResourceImage(dynamic_array<LazyObjectReference<Transform>>& children, const UInt8* bytes,
                             size_t count)
{
    children.clear();
    if (!bytes)
        return;
    // Null bytes have already left an empty list, whatever the count says. From here each entry
    // exists before its ID is set.
    children.resize_initialized(count);
    for (size_t i = 0; i < count; ++i)
    {
        int32_t instanceID;
        // The step is the full size of a reference, but only its first four bytes are read.
        // Copying them with memcpy keeps the read valid when the image is not aligned for an int.
        memcpy(&instanceID, bytes + i * sizeof(LazyObjectReference<Transform>), sizeof(instanceID));
        // Bit 0 of the stored word is cleared before it is used as an ID, so 7 and 6 both give 6.
        children[i].SetInstanceID(instanceID & ~1);
    }
}

Transform::Transform(MemoryLabel label)
    : Super(label),
      m_LocalPosition(Vector3f::zero),
      m_LocalScale(Vector3f::zero),
      m_CachedTransformType(0),
      m_CacheValid(false),
      m_HasChanged(false),
      m_LocalScaleKind(kUnitScale),
      m_SendTransformChanged(false),
      m_Children(kMemDynamicArray)
{
}

void Transform::ResetDefaults()
{
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    UpdateTransformScaleKind();
    m_CacheValid = false;
    m_HasChanged = true;
    // Without a game object only this transform is marked as changed; descendants are reached only
    // through the notification.
    if (GetGameObject())
        NotifyTransformChanged(kResetChangeMask);
}

void Transform::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Marking runs for every mode, so no matrix cached before the load survives in the subtree,
    // even when bit 0 suppresses the messages below.
    MarkSubtreeChanged();
    if ((mode & 1) == 0)
    {
        UpdateTransformScaleKind();
        NotifyTransformChanged(kScaleChangeMask);
    }
}

uint32_t Transform::GetSupportedMessageMask() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->ListensToTransformChanges() ? kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesChanged(uint32_t mask)
{
    // The answer is kept as a flag so that SendTransformChangedMessage can return at once for
    // transforms nobody listens to, without looking up the game object.
    m_SendTransformChanged = (mask & kSupportsTransformChanged) != 0;
}

// Hierarchy

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return root;
}

bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t; t = t->GetParent())
    {
        if (t == &other)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = GetParent(); t; t = t->GetParent())
        ++depth;
    return depth;
}

bool Transform::SetParent(Transform* parent)
{
    Transform* oldParent = GetParent();
    // All refusals come before the first link is touched, so a false result leaves both child
    // lists and the parent reference as they were.
    if (IsBeingDestroyed(this) || IsBeingDestroyed(parent))
        return false;
    if (IsBeingActivated(oldParent) || IsBeingActivated(parent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                          GetInstanceID());
        return false;
    }
    // IsChildOf also answers true for the transform itself, so this one test rejects both
    // self-parenting and moving under a descendant, either of which would close a cycle.
    if (parent && parent->IsChildOf(*this))
        return false;

    // The world values come from the parent chain, so they must be read while the old parent is
    // still linked.
    const Vector3f worldPosition = GetPosition();
    const Quaternionf worldRotation = GetRotation();
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    RemoveFromParent();
    if (parent)
    {
        LazyObjectReference<Transform> link;
        link.SetObject(this);
        // The entry goes to the end even when the parent stays the same: setting B's current
        // parent again turns the children A, B, C into A, C, B.
        parent->m_Children.push_back(link);
    }
    m_Father.SetObject(parent);

    // These setters turn world values into local ones against the current parent, so they must
    // follow the change of m_Father.
    SetRotation(worldRotation);
    SetPosition(worldPosition);
    SetWorldRotationAndScale(worldRotationAndScale);
    NotifyTransformChanged(kParentChanged);
    // Listeners told by the notifications may have used the transforms in the meantime; this last
    // pass leaves the whole subtree flagged and its caches invalid regardless.
    MarkSubtreeChanged();
    return true;
}

void Transform::EraseChildAt(size_t index)
{
    // Closes the gap while keeping the sibling order: erasing index 1 of 5 moves the 3 later
    // entries down by one. The index must be below the size, since the unsigned count would
    // otherwise wrap around.
    memmove(&m_Children[index], &m_Children[index + 1], (m_Children.size() - index - 1) * sizeof(m_Children[index]));
    m_Children.resize_uninitialized(m_Children.size() - 1);
}

void Transform::RemoveFromParent()
{
    Transform* parent = GetParent();
    if (!parent)
        return;
    dynamic_array<LazyObjectReference<Transform>>& siblings = parent->m_Children;
    // The last child is removed by shortening the list, without a search or a move of other
    // entries.
    if (!siblings.empty() && siblings.back().Get() == this)
    {
        siblings.resize_uninitialized(siblings.size() - 1);
        return;
    }
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        if (siblings[i].Get() == this)
        {
            parent->EraseChildAt(i);
            return;
        }
    }
}

void Transform::DetachFromParent()
{
    // The list entry has to go first, because RemoveFromParent finds the list through the parent
    // link cleared on the next line.
    RemoveFromParent();
    m_Father.SetObject(nullptr);
}

// The child is not taken out of an earlier parent's list, so it must arrive without one; otherwise
// two lists would name it.
void Transform::AppendChildWithoutNotify(Transform& child)
{
    LazyObjectReference<Transform> link;
    link.SetObject(&child);
    m_Children.push_back(link);
    child.m_Father.SetObject(this);
}

// Change notification

void Transform::NotifyTransformChanged(int mask)
{
    // The cache is dropped before any message goes out, so a listener that asks for the world
    // matrix gets a newly computed one.
    m_CacheValid = false;
    m_HasChanged = true;
    SendTransformChangedMessage(mask);
    if (mask & kParentChanged)
        if (Orvun::GameObject* gameObject = GetGameObject())
            gameObject->RecheckActivation();
    // The count is read again on every pass because listeners may change the child list; the index
    // then stays within it.
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        if (Transform* child = GetChild(i))
            child->NotifyTransformChanged(mask | kPositionChanged);
    }
}

void Transform::SendTransformChangedMessage(int mask)
{
    if (!m_SendTransformChanged)
        return;
    Orvun::GameObject* gameObject = GetGameObject();
    if (gameObject && gameObject->HasTransformChangedReceiver())
    {
        MessageData data = MessageData::FromInt(mask);
        gameObject->SendMessage(kOnTransformChangedMessage, data);
    }
}

bool Transform::MarkSubtreeChangedFromJob(int mask, bool descendantsOnly,
                                          std::vector<TransformChangeListener>& listeners)
{
    if (!descendantsOnly)
    {
        m_CacheValid = false;
        m_HasChanged = true;
        // The mask is recorded before the position bit is added, as in NotifyTransformChanged. For
        // mask 2 this transform is listed with 2 and its children with 3; with descendantsOnly the
        // children get 2 and the grandchildren 3.
        if (m_SendTransformChanged)
            listeners.push_back({GetInstanceID(), mask});
        mask |= kPositionChanged;
    }
    for (LazyObjectReference<Transform>& child : m_Children)
    {
        // Stopping here undoes nothing: flags already set and listeners already added stay, so
        // after false the list covers only part of the subtree.
        if (child.HoldsInstanceID())
            return false;
        if (Transform* resolved = child.Get(); resolved && !resolved->MarkSubtreeChangedFromJob(mask, false, listeners))
            return false;
    }
    return true;
}

void Transform::MarkSubtreeChanged()
{
    m_CacheValid = false;
    m_HasChanged = true;
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        if (Transform* child = GetChild(i))
            child->MarkSubtreeChanged();
    }
}

void Transform::UpdateTransformScaleKind()
{
    const Vector3f& s = m_LocalScale;
    // Equal components within 0.0001 are unit, uniform or mirrored: (2, 2, 2) is uniform, (-1, -1,
    // -1) mirrored.
    if (Abs(s.x - s.y) < kScaleKindEpsilon && Abs(s.y - s.z) < kScaleKindEpsilon)
    {
        if (Abs(s.x - 1.0f) < kScaleKindEpsilon)
            m_LocalScaleKind = kUnitScale;
        else
            m_LocalScaleKind = s.x < 0.0f ? kMirroredScale : kUniformScale;
    }
    else
    {
        // The sign of the product tells whether an odd number of axes is flipped: (1, -1, 1) gives
        // -1 and is mirrored, while (-1, -1, 1) gives 1 and is merely non-uniform, since two flips
        // amount to a rotation. A zero component also ends up as non-uniform.
        m_LocalScaleKind = s.x * s.y * s.z < 0.0f ? kMirroredScale : kNonUniformScale;
    }
}

// Local placement

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    NotifyTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    NotifyTransformChanged(kRotationChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    // The kind is derived from the scale and must be updated before the notification, or listeners
    // would see the new scale with the old kind.
    UpdateTransformScaleKind();
    NotifyTransformChanged(kScaleChangeMask);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // All three values are stored before the single notification, so listeners never see a
    // half-applied placement and the subtree is walked once instead of three times.
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalPosition = position;
    m_LocalScale = scale;
    UpdateTransformScaleKind();
    NotifyTransformChanged(kScaleChangeMask);
}

// Path search

Transform* Transform::Find(const char* path)
{
    Transform* found = nullptr;
    // The counter goes up before the test and down on the way out even when the limit refuses the
    // search, so nested calls leave it balanced.
    if (++s_FindDepth <= kMaxFindDepth)
        found = FindRelative(*this, path);
    --s_FindDepth;
    return found;
}

Transform* FindByAbsolutePath(const char* path)
{
    const bool rootOnly = *path == '/';
    if (rootOnly)
        ++path;
    // A path of "/" alone names no object and gives null, unlike an empty relative path, which
    // gives the starting transform.
    if (*path == '\0')
        return nullptr;
    const char* slash = strchr(path, '/');
    const size_t segmentLength = slash ? static_cast<size_t>(slash - path) : strlen(path);
    Orvun::ActiveGameObjectLists* lists = Orvun::GetActiveGameObjectLists();
    if (!lists)
        return nullptr;
    for (List<Orvun::GameObject>* list : {&lists->tagged, &lists->untagged})
    {
        for (ListNode<Orvun::GameObject>* node = list->First(); node; node = list->Next(*node))
        {
            Orvun::GameObject* candidate = node->GetOwner();
            const char* name = candidate->GetName();
            if (strlen(name) != segmentLength || strncmp(name, path, segmentLength) != 0)
                continue;
            Transform* transform = candidate->GetTransform();
            // Without the leading slash the first name may match at any depth; with it, a
            // candidate that has a parent is skipped.
            if (!transform || (rootOnly && transform->GetParent()))
                continue;
            Transform* found = slash ? transform->Find(slash + 1) : transform;
            // The object at the end of the path must be active too. An inactive match does not end
            // the search, so a later candidate of the same name can still answer.
            if (IsActiveTransform(found))
                return found;
        }
    }
    return nullptr;
}

std::string Transform::CalculateTransformPath(const Transform* root) const
{
    std::string path;
    // Names are put in front while walking up: from Foot, with Hips as root, the path grows from
    // "Foot" to "Leg/Foot". A null root, or one that is not an ancestor, gives the path from the
    // top of the tree; root equal to this transform gives an empty one.
    for (const Transform* t = this; t && t != root; t = t->GetParent())
    {
        const char* name = GameObjectName(const_cast<Transform&>(*t));
        path = path.empty() ? std::string(name) : std::string(name) + "/" + path;
    }
    return path;
}

void AppendTransformPath(std::string& path, const char* name)
{
    if (!path.empty())
        path += "/";
    path += name;
}

void Transform::BroadcastMessageDown(const MessageIdentifier& message, MessageData& data)
{
    if (Orvun::GameObject* gameObject = GetGameObject())
        gameObject->SendMessage(message, data);
    // This object hears the message before its children, and the same data object is handed to
    // every receiver, so a change made by one is visible to the next.
    for (int i = 0; i < GetChildrenCount(); ++i)
    {
        if (Transform* child = GetChild(i))
            child->BroadcastMessageDown(message, data);
    }
}

// Stored form and repair

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    const int valueFlags = kMetaFlagScriptField | kMetaFlagVectorValueType;
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", valueFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", valueFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", valueFlags);
    // The scale kind is not stored, so it has to be derived again from the scale just read. This
    // comes before the early return, so it also happens when the links are skipped.
    if (transfer.IsReading())
        UpdateTransformScaleKind();
    if (TransferSkipsHierarchyLinks(transfer.GetOptions()))
        return;
    transfer.Transfer(m_Children, "m_Children", kMetaFlagHidden | kMetaFlagStrongReference | kMetaFlagHierarchyLink);
    transfer.Transfer(m_Father, "m_Father", kMetaFlagHidden | kMetaFlagHierarchyLink);
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                       &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
    {
        // Non-finite numbers become 0 one by one. A rotation that was NaN throughout is then all
        // zero, which the normalisation below turns into identity.
        if (!IsFiniteFloat(*value))
            *value = 0.0f;
    }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RepairHierarchyLinks();
}

// Damaged content can make a transform its own ancestor; every walk up the hierarchy would then
// loop forever. The two-speed walk stops on any cycle above, whether or not this transform is in it.
bool Transform::IsInParentCycle() const
{
    const Transform* slow = this;
    const Transform* fast = this;
    do
    {
        // The fast walk reaches the top first if there is one, and reaching it proves that there
        // is no cycle. Both walks start at the same transform, so they are compared only after the
        // first step.
        if (!fast->GetParent() || !fast->GetParent()->GetParent())
            return false;
        slow = slow->GetParent();
        fast = fast->GetParent()->GetParent();
    } while (slow != fast);
    // The meeting point lies on the cycle, so one lap from there shows whether this transform does
    // too. For T under A, with A and B as each other's parent, the walks meet at B and the lap A,
    // B misses T, so the answer is false and T keeps its parent.
    for (const Transform* t = slow->GetParent();; t = t->GetParent())
    {
        if (t == this)
            return true;
        if (t == slow)
            return false;
    }
}

void Transform::RepairHierarchyLinks()
{
    // The cycle is cut before the parent's list is checked; the transform is then a root, and the
    // step below does not list it again under the old parent.
    if (IsInParentCycle())
    {
        ErrorStringObject("CheckConsistency: Transform is its own ancestor; made it a root", GetInstanceID());
        DetachFromParent();
    }
    if (Transform* parent = GetParent())
    {
        bool listed = false;
        for (int i = 0; i < parent->GetChildrenCount() && !listed; ++i)
            listed = parent->GetChild(i) == this;
        if (!listed)
        {
            LazyObjectReference<Transform> link;
            link.SetObject(this);
            parent->m_Children.push_back(link);
        }
    }
    RepairChildLinks();
}

void Transform::RepairChildLinks()
{
    size_t i = 0;
    while (i < m_Children.size())
    {
        Transform* child = m_Children[i].Get();
        if (!child)
        {
            ErrorStringObject("CheckConsistency: Transform child can't be loaded", GetInstanceID());
            // Erasing moves the next entry into this slot, so the index stays put; advancing it
            // would skip that entry.
            EraseChildAt(i);
            continue;
        }
        if (child->GetParent() != this)
        {
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            EraseChildAt(i);
            continue;
        }
        bool erased = false;
        // The first link is kept and later ones are dropped, so the child keeps its earliest
        // place: A, B, A becomes A, B. However many repeats there were, the child is reported
        // once.
        for (size_t later = i + 1; later < m_Children.size();)
        {
            if (m_Children[later].Get() == child)
            {
                EraseChildAt(later);
                erased = true;
            }
            else
            {
                ++later;
            }
        }
        if (erased)
            ErrorStringObject(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links "
                "from parent",
                child->GetInstanceID());
        ++i;
    }
}
