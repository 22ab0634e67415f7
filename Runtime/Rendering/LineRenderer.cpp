/*
 * Keeps a list of positions and turns them into a strip each time the line is drawn. Setters
 * change the stored values and mark what depends on them; RefreshWorldData later derives the
 * matrix and both bounding boxes from the positions and the transform. The world-space flag
 * decides which box is measured directly and which is derived, and whether Render moves the points
 * through the transform. Visibility follows the position count: the line shows from two positions
 * upwards.
 */
#include "Runtime/Rendering/LineRenderer.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"

LineRenderer::LineRenderer(MemoryLabel label) : Super(label, kRendererLine)
{
    // No positions yet.
    SetVisible(false);
}

LineRenderer::~LineRenderer() = default;

void LineRenderer::InitializeClass()
{
    // Lets data saved with the field name m_WorldSpace load into m_UseWorldSpace.
    RegisterFieldNameConversion("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
}

template <class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Positions, "m_Positions", kMetaFlagScriptField);
    transfer.Transfer(m_Parameters, "m_Parameters", kMetaFlagScriptField);
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    // The bool before this takes less than an aligned unit, so the stream is padded before
    // whatever follows. The order of these calls is the serialized layout.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

void LineRenderer::ResetDefaults()
{
    Super::ResetDefaults();
    m_UseWorldSpace = true;
    // Two positions, one unit apart along z, meet the minimum for a visible line, which is why the
    // line can be shown below.
    m_Positions = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    m_Parameters.startColor = ColorRGBABytes(255, 255, 255, 255);
    m_Parameters.endColor = ColorRGBABytes(255, 255, 255, 255);
    SetVisible(true);
}

void LineRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // The constructor hid the line, and loading fills the positions without going through
    // SetVertexCount, so visibility is worked out again here.
    SetVisible(m_Positions.size() >= 2);
    SetBoundsDirty();
    if ((mode & 1) == 0)
        SetDirty();
}

void LineRenderer::SetVertexCount(int count)
{
    if (count < 0)
    {
        ErrorStringObject("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!", GetInstanceID());
        count = 0;
    }
    SetPendingUpdate(true);
    // Existing positions survive a resize: going from 2 to 5 keeps the first two and puts three at
    // the origin, while going from 3 to 1 keeps the first and hides the line.
    m_Positions.resize(size_t(count), Vector3f(0, 0, 0));
    SetVisible(count >= 2);
    SetBoundsDirty();
    SetDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SetPendingUpdate(true);
    if (index < 0 || size_t(index) >= m_Positions.size())
        ErrorStringObject("LineRenderer.SetPosition index out of bounds!", GetInstanceID());
    else
        m_Positions[size_t(index)] = position;
    SetBoundsDirty();
    SetDirty();
}

void LineRenderer::SetUseWorldSpace(bool use)
{
    m_UseWorldSpace = use;
    SetPendingUpdate(true);
    SetBoundsDirty();
    SetDirty();
}

void LineRenderer::SetWidth(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
    SetDirty();
}

void LineRenderer::SetColors(ColorRGBABytes start, ColorRGBABytes end)
{
    m_Parameters.startColor = start;
    m_Parameters.endColor = end;
}

// Without a transform nothing is updated and the previous matrix and boxes stay.
void LineRenderer::RefreshWorldData()
{
    Transform* transform = GetTransformForRendering();
    if (!transform)
        return;
    Matrix4x4f world;
    const int type = transform->CalculateLocalToWorldMatrix(world);
    SetWorldMatrix(world, type, 1.0f);
    // The world box follows the transform of a local line, so both are recomputed whenever either
    // changed; widths are not part of it.
    AABB box(Vector3f::zero, Vector3f::zero);
    if (!m_Positions.empty())
    {
        // Starting from inverted infinities makes the first position replace both corners. An
        // empty list must not get this far, since the infinities would end up in the box; it keeps
        // the zero box instead.
        Vector3f low(INFINITY, INFINITY, INFINITY);
        Vector3f high(-INFINITY, -INFINITY, -INFINITY);
        for (const Vector3f& p : m_Positions)
        {
            low = Min(low, p);
            high = Max(high, p);
        }
        // The box is stored as centre and half size: positions (0,0,0) and (0,0,1) give centre
        // (0,0,0.5) and half size (0,0,0.5).
        box = AABB((low + high) * 0.5f, (high - low) * 0.5f);
    }
    AABB other;
    if (m_UseWorldSpace)
    {
        // World-space positions give the world box directly, and the local one comes from the
        // inverse matrix. In the other branch the roles are swapped.
        TransformAABB(box, transform->GetWorldToLocalMatrix(), other);
        SetWorldAABB(box);
        SetLocalAABB(other);
    }
    else
    {
        TransformAABB(box, world, other);
        SetLocalAABB(box);
        SetWorldAABB(other);
    }
}

void LineRenderer::UpdateSceneRegistration()
{
    Super::UpdateSceneRegistration();
    // Out of the scene the bounds stay marked for when it comes back.
    if (IsBoundsDirty())
        SetDirty();
}

void LineRenderer::Render(int, const VertexChannelBindings& channels)
{
    const size_t count = m_Positions.size();
    if (count < 2)
        return;
    StripPoints points(count);
    // A null transform here means the positions are used as they are, either because they are
    // already in world space or because there is no transform to apply.
    Transform* transform = m_UseWorldSpace ? nullptr : GetTransformForRendering();
    for (size_t i = 0; i < count; ++i)
        points.Data()[i] = transform ? transform->TransformPoint(m_Positions[i]) : m_Positions[i];
    // This local is discarded after the call; the renderer's own boxes come from RefreshWorldData.
    StripBounds bounds{Vector3f::zero, Vector3f::zero};
    DrawStrip(m_Parameters, points.Data(), count, bounds, *this, channels);
}
