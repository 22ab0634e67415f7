#include "Runtime/Graphics/VertexChannelBindings.h"

#include <cctype>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"

namespace
{
// The input each channel feeds when a program follows the default layout.
const VertexComponent kDefaultTargetOfChannel[kShaderChannelCount] = {
    kVertexCompVertex, kVertexCompNormal, kVertexCompColor,
    kVertexCompTexCoord0, kVertexCompTexCoord1, kVertexCompTexCoord2,
};

bool IsValidTarget(int target)
{
    return target >= 0 && target < kVertexCompCount;
}
}

VertexChannelBindings::VertexChannelBindings() : m_TargetMask(0), m_SourceMask(0), m_DirectlyWired(true)
{
    std::memset(m_Channels, kUnbound, sizeof(m_Channels));
}

void VertexChannelBindings::Bind(ShaderChannel source, VertexComponent target)
{
    if (source < 0 || source >= kShaderChannelCount || !IsValidTarget(target))
    {
        OrvunAssert(source >= 0 && source < kShaderChannelCount && IsValidTarget(target));
        return;
    }
    m_Channels[target] = uint8_t(source);
    m_TargetMask |= 1u << target;
    m_SourceMask |= 1u << source;
    if (kDefaultTargetOfChannel[source] != target)
        m_DirectlyWired = false;
}

void VertexChannelBindings::Unbind(VertexComponent target)
{
    if (!IsValidTarget(target))
    {
        OrvunAssert(IsValidTarget(target));
        return;
    }
    m_TargetMask &= ~(1u << target);
    m_Channels[target] = kUnbound;
    UpdateDirectMapping();
}

void VertexChannelBindings::UpdateDirectMapping()
{
    m_DirectlyWired = true;
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        const uint8_t source = m_Channels[target];
        if (source != kUnbound && kDefaultTargetOfChannel[source] != target)
            m_DirectlyWired = false;
    }
}

ShaderChannel ParseVertexChannelName(const char* name)
{
    static const char* const kNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR",
                                                             "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (!name)
        return kShaderChannelNone;
    char upper[16];
    size_t length = 0;
    for (; name[length]; ++length)
    {
        if (length + 1 >= sizeof(upper))
            return kShaderChannelNone; // longer than any channel name
        upper[length] = char(std::toupper(static_cast<unsigned char>(name[length])));
    }
    upper[length] = '\0';
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (std::strcmp(upper, kNames[channel]) == 0)
            return ShaderChannel(channel);
    return kShaderChannelNone;
}
