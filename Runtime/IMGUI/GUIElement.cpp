/*
 * Tracks enabled GUI elements by instance ID, draws them for a camera in order of local z, and
 * finds the topmost one under a point. Registering and unregistering only queue a change;
 * GUILayer::Render applies the queue before drawing, and HitTest reads the set as the last Render
 * left it. The shared set exists between InitializeClass and CleanupClass, and outside that span
 * these calls do nothing.
 */
#include "Runtime/IMGUI/GUIElement.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CameraRegistry.h"

namespace
{
constexpr int kIgnoreRaycastLayer = 2;

// The enabled elements by instance ID, and the changes waiting for the next layer render.
struct GUIElementSet
{
    // Changed only in Apply, so elements that register or unregister while being drawn do not
    // disturb it.
    std::set<int> elements;
    // At most one change an element, the last one: toggling, or making and destroying elements,
    // while no layer renders does not grow the list. Changes of different elements commute, so
    // their order does not matter to the set.
    std::vector<std::pair<bool, int>> pending;
    // Maps an instance ID to its position in pending, and must be updated whenever an entry moves.
    std::unordered_map<int, size_t> pendingIndex;

    void Change(bool add, int instanceID)
    {
        const auto found = pendingIndex.find(instanceID);
        const bool member = elements.count(instanceID) != 0;
        if (found == pendingIndex.end())
        {
            // Only a change that differs from the set is queued. If element 7 is not in the set,
            // Change(true, 7) queues an addition, and Change(false, 7) then removes that entry
            // instead of queuing a removal.
            if (add != member)
            {
                pendingIndex[instanceID] = pending.size();
                pending.emplace_back(add, instanceID);
            }
            return;
        }
        if (add != member)
        {
            pending[found->second].first = add;
            return;
        }
        // Back to what the set holds: the change goes.
        const size_t at = found->second;
        pendingIndex.erase(found);
        // The last entry fills the gap, so removal needs no shifting: with 4, 7, 9 waiting,
        // dropping 4 moves 9 to position 0 and its index follows.
        if (at + 1 != pending.size())
        {
            pending[at] = pending.back();
            pendingIndex[pending[at].second] = at;
        }
        pending.pop_back();
    }

    void Apply()
    {
        for (const auto& change : pending)
        {
            if (change.first)
                elements.insert(change.second);
            else
                elements.erase(change.second);
        }
        pending.clear();
        pendingIndex.clear();
    }
};

GUIElementSet* s_Set = nullptr;

float LocalZ(const GUIElement& element)
{
    Orvun::GameObject* gameObject = element.GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->GetLocalPosition().z : 0.0f;
}

bool InCullingMask(const GUIElement& element, uint32_t mask)
{
    Orvun::GameObject* gameObject = element.GetGameObject();
    // The layer must be within 0..31 for the shift to be defined. An element without a game object
    // is neither drawn nor hit.
    return gameObject && (mask & (1u << gameObject->GetLayer())) != 0;
}

Camera* CameraOf(const Behaviour& behaviour)
{
    Orvun::GameObject* gameObject = behaviour.GetGameObject();
    return gameObject ? static_cast<Camera*>(gameObject->GetComponentExactType(ClassID::Camera)) : nullptr;
}
}  // namespace

void GUIElement::RegisterWithManager()
{
    if (s_Set)
        s_Set->Change(true, GetInstanceID());
}

void GUIElement::UnregisterFromManager()
{
    if (s_Set)
        s_Set->Change(false, GetInstanceID());
}

bool GUIElement::HitTest(float x, float y, const Rectf& camera)
{
    const Rectf r = GetScreenRect(camera);
    return r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height;
}

void GUILayer::InitializeClass()
{
    if (!s_Set)
        s_Set = new GUIElementSet();
}

void GUILayer::CleanupClass()
{
    delete s_Set;
    s_Set = nullptr;
}

void GUILayer::Render()
{
    if (!s_Set)
        return;
    // Applied before the camera check, so the queue empties even when this layer cannot draw.
    s_Set->Apply();
    if (s_Set->elements.empty())
        return;
    Camera* camera = CameraOf(*this);
    if (!camera)
        return;
    std::vector<GUIElement*> elements;
    for (int instanceID : s_Set->elements)
        if (GUIElement* element = dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID)))
            elements.push_back(element);
    // Higher z is drawn later and so on top. The set iterates in ascending ID order and the sort
    // is stable, so elements with equal z are drawn by ascending ID.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const GUIElement* a, const GUIElement* b) { return LocalZ(*a) < LocalZ(*b); });
    const Rectf rect = camera->GetScreenViewportRect(false);
    const uint32_t mask = camera->GetCullingMask();
    // A drawn element may destroy others (a script's OnWillRenderObject); each is found again.
    std::vector<int> order;
    for (GUIElement* element : elements)
        order.push_back(element->GetInstanceID());
    for (int instanceID : order)
        if (GUIElement* element = dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID)))
            if (InCullingMask(*element, mask))
                element->RenderGUIElement(rect);
}

GUIElement* GUILayer::HitTest(float x, float y)
{
    Camera* camera = CameraOf(*this);
    if (!camera || !s_Set)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(x, y, camera->GetNear()));
    // Written as a negated range test so that NaN coordinates are rejected as well.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf& window = GetCameraRegistry().GetWindowRect();
    // The viewport fraction is scaled to window pixels: 0.25 of a window 800 wide gives 200.
    const float px = viewport.x * window.width, py = viewport.y * window.height;
    const Rectf rect = camera->GetScreenViewportRect(false);
    // Elements on this layer are still drawn by Render but cannot be hit.
    const uint32_t mask = camera->GetCullingMask() & ~(1u << kIgnoreRaycastLayer);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int instanceID : s_Set->elements)
    {
        GUIElement* element = dynamic_cast<GUIElement*>(Object::IDToPointer(instanceID));
        if (!element || !InCullingMask(*element, mask) || !element->HitTest(px, py, rect))
            continue;
        const float z = LocalZ(*element);
        // The comparison is strict, so among equal z the lowest instance ID wins.
        if (!best || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderGUILayerOfCamera(Camera& camera)
{
    Orvun::GameObject* gameObject = camera.GetGameObject();
    GUILayer* layer = gameObject ? static_cast<GUILayer*>(gameObject->GetComponent(ClassID::GUILayer)) : nullptr;
    // Render does not look at the enabled state itself, so it is checked here.
    if (layer && layer->GetEnabled())
        layer->Render();
}

size_t CountPendingGUIElementChanges()
{
    return s_Set ? s_Set->pending.size() : 0;
}
