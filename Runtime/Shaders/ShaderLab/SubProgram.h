#pragma once
// One compiled variant of a program: the device program made from its text, a parameter block per
// fog mode (one block shared by all four when the program does not depend on fog) and the vertex
// channels it reads.

#include <string>
#include <vector>

#include "Runtime/Graphics/GpuProgram.h"

namespace ShaderLab
{
class PropertySheet;

class SubProgram
{
public:
    static constexpr int kFogModeCount = 4;

    // The device's messages about the program replace outMessages when it has any. The properties
    // the device found the program to read join uses, when given.
    SubProgram(const std::string& programText, std::vector<std::string>& outMessages,
               PropertyNamesSet* uses = nullptr);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    void RecreateParameterBlocks(bool perFogMode);
    // Drops the device program: a variant the device must not be given is not usable.
    void MarkUnusable();
    // The texture coordinate generation the sheet asks of each texture parameter, as channels.
    void BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const;

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    GpuProgramParameters& GetParams(int fogMode) const { return *m_Parameters[fogMode]; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }
    VertexChannelBindings& GetChannels() { return m_Channels; }

private:
    void FreeParameterBlocks();

    GpuProgramParameters* m_Parameters[kFogModeCount] = {};
    VertexChannelBindings m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
};

}  // namespace ShaderLab
