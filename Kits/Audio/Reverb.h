#pragma once
// A reverb placed in the world: a sphere around a point with an inner and an outer distance and
// one set of reverb properties. The listener hears it fully inside the inner distance, fading
// to nothing at the outer one; what it hears is the reverb of the 3D channels that send to it
// (a channel's reverb room of -10000 sends nothing). An inactive reverb is not heard.

#include <vector>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
class DSP;
class System;

class Reverb
{
public:
    Result Release();
    Result Set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result Get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result SetProperties(const ReverbProperties* properties);
    Result GetProperties(ReverbProperties* properties);
    Result SetActive(bool active);
    Result GetActive(bool* active);

    // Mixer side: how much of it the listener at the point hears, 0 to 1 (0 when inactive).
    float Weight(const Vector& listener) const;
    // Mixer side: adds the reverb of `send` (interleaved stereo), times the weight, into `out`.
    void Process(const float* send, float* out, float* scratch, unsigned int frames, float weight);

private:
    friend class System;
    Reverb(System* system, DSP* unit);
    ~Reverb() = default;

    System* m_System;
    // The SFX reverb effect that does the work, wet only.
    DSP* m_Unit;
    Vector m_Position;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    ReverbProperties m_Properties;
    bool m_Active = true;
    std::vector<float> m_Buffer;
};
}  // namespace AudioKit
