/*
 * Keeps a time-stamped list of past positions and turns it into a strip. A transform message only
 * sets a flag; the next scene registration update drops expired points, records the new one,
 * widens the bounds and decides on autodestruction. RefreshWorldData turns those bounds into the
 * world and local boxes, and Render draws the points and replaces the bounds with what was really
 * drawn. The position and time lists run in step, newest at the front, so a change to one must be
 * made to the other.
 */
#include "Runtime/Rendering/TrailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Destruction at the end of this frame's delayed calls, whatever the clock says.
constexpr float kDestroyNow = -100.0f;

// The cast holds because this callback is registered under the trail's own class ID.
void OnTrailTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<TrailRenderer*>(receiver)->OnTransformChanged();
}

float CurrentTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time ? float(time->GetCurTime()) : 0.0f;
}
}  // namespace

TrailRenderer::TrailRenderer(MemoryLabel label) : Super(label, kRendererTrail)
{
    // The strip parameters refer to this object's own colour array, so a later colour change
    // reaches the next draw without another assignment.
    m_Parameters.colorTable = m_Colors.colors;
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnTrailTransformChanged, kMessageIntParameter);
}

template <class TransferFunction>
void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of these calls is the order of the serialized fields. The point lists, the bounds
    // and the moved flag are runtime state and are not transferred.
    transfer.Transfer(m_Time, "m_Time", kMetaFlagScriptField);
    transfer.Transfer(m_StartWidth, "m_StartWidth", kMetaFlagScriptField);
    transfer.Transfer(m_EndWidth, "m_EndWidth", kMetaFlagScriptField);
    transfer.Transfer(m_Colors, "m_Colors", kMetaFlagScriptField);
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    // A trail loaded without autodestruct starts afresh.
    if (transfer.IsReading() && !m_Autodestruct)
        m_HadTrail = false;
}

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    for (int i = 0; i < kColorCount; ++i)
        m_Colors.colors[i] = ColorRGBABytes(255, 255, 255, i + 1 < kColorCount ? 255 : 0);
    m_Time = 5.0f;
    // Makes the first update record a point even if no transform message has arrived.
    m_Moved = true;
    m_MinVertexDistance = 0.1f;
    m_Positions.clear();
    m_Times.clear();
}

void TrailRenderer::OnTransformChanged()
{
    // The position is not read here, so several moves between two updates yield at most one point.
    SetTransformDirty();
    m_Moved = true;
}

void TrailRenderer::UpdateSceneRegistration()
{
    Super::UpdateSceneRegistration();
    const float now = CurrentTime();
    // The oldest point is at the back, so the loop can stop at the first one still alive. With a
    // lifetime of 5, a point recorded at 2 is still kept at 7 and dropped after it.
    while (!m_Times.empty() && now > m_Time + m_Times.back())
    {
        m_Times.pop_back();
        m_Positions.pop_back();
    }
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (m_Moved && transform)
    {
        const Vector3f p = transform->GetPosition();
        // The distance is measured from the last recorded point, not the last frame, so slow
        // movement adds up until it counts. At a minimum of 0.1, a step of 0.05 gives 0.0025
        // against 0.01 and records nothing.
        if (m_Positions.empty() || SqrMagnitude(p - m_Positions.front()) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Positions.push_front(p);
            m_Times.push_front(now);
        }
        const float h = std::max(m_StartWidth, m_EndWidth) * 0.5f;
        const Vector3f reach(h, h, h);
        // Here the bounds can only grow; Render is what shrinks them again.
        m_Bounds.min = Min(m_Bounds.min, m_Positions.front() - reach);
        m_Bounds.max = Max(m_Bounds.max, m_Positions.front() + reach);
        SetBoundsDirty();
        SetDirty();
    }
    // A strip needs two points. Remembering that there once were two keeps an object that has not
    // moved yet from being destroyed for lacking a trail.
    if (m_Positions.size() >= 2)
        m_HadTrail = true;
    else if (m_Autodestruct && m_HadTrail && IsWorldPlaying() && gameObject)
        DestroyObjectDelayed(gameObject, kDestroyNow);
    // Points expire by the clock, so the update must run again even when nothing moved.
    SetPendingUpdate(true);
    m_Moved = false;
}

void TrailRenderer::RefreshWorldData()
{
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return;
    Matrix4x4f world;
    const int type = transform->CalculateLocalToWorldMatrix(world);
    SetWorldMatrix(world, type, 1.0f);
    // The recorded points are already in world space, so the box comes from them and not from the
    // transform. A minimum of 0 and a maximum of 4 become centre 2 and extent 2.
    const AABB box((m_Bounds.min + m_Bounds.max) * 0.5f, (m_Bounds.max - m_Bounds.min) * 0.5f);
    SetWorldAABB(box);
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    AABB local;
    InverseTransformAABBByPositionRotation(box, position, rotation, local);
    SetLocalAABB(local);
}

void TrailRenderer::Render(int, const VertexChannelBindings& channels)
{
    const size_t count = m_Positions.size();
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (count < 2 || !transform)
        return;
    // The list is copied because the strip is drawn from one contiguous array.
    StripPoints points(count);
    std::copy(m_Positions.begin(), m_Positions.end(), points.Data());
    // The head sits on the object even between recorded points.
    points.Data()[0] = transform->GetPosition();
    // Inverted infinities let the first point set both ends.
    StripBounds drawn{Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY)};
    m_Parameters.startWidth = m_StartWidth;
    m_Parameters.endWidth = m_EndWidth;
    if (!DrawStrip(m_Parameters, points.Data(), count, drawn, *this, channels))
        return;
    const float h = std::max(m_StartWidth, m_EndWidth) * 0.5f;
    const Vector3f reach(h, h, h);
    // The drawn extents follow the points, so half the larger width is added to cover the ribbon's
    // edges.
    drawn.min = drawn.min - reach;
    drawn.max = drawn.max + reach;
    if (drawn.min != m_Bounds.min || drawn.max != m_Bounds.max)
    {
        m_Bounds = drawn;
        SetBoundsDirty();
        SetDirty();
    }
}
