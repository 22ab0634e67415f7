/*
 * Turns the mix that 3D channels send into reverb and fades it by the listener's distance. A
 * Reverb keeps its own copy of the properties and pushes all of them into its DSP unit at
 * construction and again at each SetProperties. The setters and getters take the system's lock;
 * Weight and Process take none and rely on the mixing path holding it, as System::MixInto does.
 */
#include "Kits/Audio/Reverb.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Kits/Audio/DSP.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
// An entry's place in the array is the unit's parameter index: -10000 goes to parameter 0 and
// lfReference to parameter 13. Reordering the entries would send values to the wrong parameters.
void ApplyToUnit(DSP& unit, const ReverbProperties& p)
{
    // Dry -10000: the unit gives the wet part only, which the mixer adds to the dry mix.
    const float parameters[] = {-10000.0f,
                                static_cast<float>(p.room),
                                static_cast<float>(p.roomHF),
                                p.decayTime,
                                p.decayHFRatio,
                                static_cast<float>(p.reflections),
                                p.reflectionsDelay,
                                static_cast<float>(p.reverb),
                                p.reverbDelay,
                                p.diffusion,
                                p.density,
                                p.hfReference,
                                static_cast<float>(p.roomLF),
                                p.lfReference};
    for (int i = 0; i < static_cast<int>(sizeof(parameters) / sizeof(parameters[0])); ++i)
        unit.SetParameter(i, parameters[i]);
}
}  // namespace

Reverb::Reverb(System* system, DSP* unit) : m_System(system), m_Unit(unit)
{
    // Brings the unit in line with the default properties, so GetProperties describes what is
    // heard even before the first SetProperties.
    ApplyToUnit(*m_Unit, m_Properties);
}

Result Reverb::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    // The system must drop its pointer before the delete, or System::Release would delete this
    // reverb again. The unit goes too, because CreateReverb made it for this reverb alone.
    m_System->ForgetReverb(this);
    m_Unit->Release();
    delete this;
    return kOK;
}

Result Reverb::Set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // Equal distances are accepted and give a hard edge: Weight is 1 up to that distance and 0
    // beyond it.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0.0f ||
        maxDistance < minDistance)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    if (position)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

Result Reverb::Get3DAttributes(Vector* position, float* minDistance, float* maxDistance)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    if (position)
        *position = m_Position;
    if (minDistance)
        *minDistance = m_MinDistance;
    if (maxDistance)
        *maxDistance = m_MaxDistance;
    return kOK;
}

Result Reverb::SetProperties(const ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    m_Properties = *properties;
    ApplyToUnit(*m_Unit, m_Properties);
    return kOK;
}

Result Reverb::GetProperties(ReverbProperties* properties)
{
    if (!properties)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    *properties = m_Properties;
    return kOK;
}

Result Reverb::SetActive(bool active)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    m_Active = active;
    return kOK;
}

Result Reverb::GetActive(bool* active)
{
    if (!active)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetLock());
    *active = m_Active;
    return kOK;
}

float Reverb::Weight(const Vector& listener) const
{
    if (!m_Active)
        return 0.0f;
    const float dx = listener.x - m_Position.x, dy = listener.y - m_Position.y, dz = listener.z - m_Position.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance <= m_MinDistance)
        return 1.0f;
    if (distance >= m_MaxDistance)
        return 0.0f;
    // The two returns above leave only distances strictly between the limits, so the divisor is
    // above zero. With limits 10 and 50, a listener 20 away gets (50 - 20) / (50 - 10) = 0.75.
    return (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
}

void Reverb::Process(const float* send, float* out, float* scratch, unsigned int frames, float weight)
{
    const size_t samples = static_cast<size_t>(frames) * System::kOutputChannels;
    // The unit works in place and the send is const, so it gets a copy. The buffer is a member so
    // that its storage is reused from block to block.
    m_Buffer.assign(send, send + samples);
    m_Unit->Process(m_Buffer.data(), scratch, frames, System::kOutputChannels);
    for (size_t i = 0; i < samples; ++i)
        out[i] += m_Buffer[i] * weight;
}
}  // namespace AudioKit
