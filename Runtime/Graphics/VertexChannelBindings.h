#pragma once
// Which mesh vertex channel feeds each shader input. Program creation fills the table; drawing
// reads it to point the vertex attribute arrays at the right channels.

#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTangent,
    kShaderChannelCount
};

// Shader inputs, one bit each in the target mask.
enum VertexComponent
{
    kVertexCompNone = 0,
    kVertexCompVertex,
    kVertexCompColor,
    kVertexCompNormal,
    kVertexCompTexCoord, // fed by nothing on this platform
    kVertexCompTexCoord0,
    kVertexCompTexCoord1,
    kVertexCompTexCoord2,
    kVertexCompCount = 29
};

class VertexChannelBindings
{
public:
    static constexpr uint8_t kUnbound = 0xFF;

    VertexChannelBindings();

    void Bind(ShaderChannel source, VertexComponent target);
    void Unbind(VertexComponent target);
    // True while every binding follows the default channel-to-input map.
    void UpdateDirectMapping();

    uint32_t GetTargetMask() const { return m_TargetMask; }
    uint32_t GetSourceMask() const { return m_SourceMask; }
    // The channel feeding an input, or kShaderChannelNone. In line: every draw asks for each input.
    ShaderChannel GetSourceForTarget(VertexComponent target) const
    {
        if (unsigned(target) >= unsigned(kVertexCompCount) || m_Channels[target] == kUnbound)
            return kShaderChannelNone;
        return ShaderChannel(m_Channels[target]);
    }
    bool IsDirectlyWired() const { return m_DirectlyWired; }

private:
    uint32_t m_TargetMask;
    uint32_t m_SourceMask;
    uint8_t m_Channels[kVertexCompCount];
    bool m_DirectlyWired;
};

// The channel a semantic name stands for ("Vertex", "Normal", "Color", "TexCoord", "TexCoord1",
// "Tangent", any case), or kShaderChannelNone.
ShaderChannel ParseVertexChannelName(const char* name);
