/*
 * Builds a device program from its text and owns both it and its parameter blocks. The constructor
 * asks the device for the program and copies the reported parameters and channels out of the
 * output record. Four fog slots may point to one shared block or to four separate ones, and the
 * freeing code copes with both.
 */
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"

namespace ShaderLab
{
SubProgram::SubProgram(const std::string& programText, std::vector<std::string>& outMessages,
                       PropertyNamesSet* uses)
{
    ProgramOutputRecord output;
    if (GfxDevice* device = CurrentGfxDevice())
        m_GpuProgram = device->CreateGpuProgram(programText, output);
    // The device's programs read the fog mode from parameters, never per variant.
    RecreateParameterBlocks(false);
    // All four slots share one block at this point, so filling slot 0 fills them all.
    if (const GpuProgramParameters* parameters = output.FindParameters())
        *m_Parameters[0] = *parameters;
    if (const VertexChannelBindings* channels = output.FindChannelBindings())
        m_Channels = *channels;
    if (!output.GetErrors().empty())
        outMessages = output.GetErrors();
    if (uses)
    {
        const PropertyNamesSet& found = output.GetPropertyNames();
        uses->names.insert(found.names.begin(), found.names.end());
        uses->valueSize += found.valueSize;
    }
}

SubProgram::~SubProgram()
{
    delete m_GpuProgram;
    FreeParameterBlocks();
}

void SubProgram::MarkUnusable()
{
    // Deleting null does nothing, so repeated calls and the destructor afterwards are harmless.
    delete m_GpuProgram;
    m_GpuProgram = nullptr;
}

void SubProgram::FreeParameterBlocks()
{
    for (int i = 0; i < kFogModeCount; ++i)
    {
        GpuProgramParameters* block = m_Parameters[i];
        // Every slot that holds this block is cleared before the delete. With a shared block, i =
        // 0 empties all four slots and the later rounds delete null.
        for (int j = i; j < kFogModeCount; ++j)
            if (m_Parameters[j] == block)
                m_Parameters[j] = nullptr;
        delete block;
    }
}

void SubProgram::RecreateParameterBlocks(bool perFogMode)
{
    FreeParameterBlocks();
    GpuProgramParameters* shared = perFogMode ? nullptr : new GpuProgramParameters();
    for (GpuProgramParameters*& block : m_Parameters)
        block = perFogMode ? new GpuProgramParameters() : shared;
}

void SubProgram::BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const
{
    const std::vector<GpuProgramParameters::TextureParameter>& textures = m_Parameters[0]->GetTextureParams();
    for (size_t i = 0; i < textures.size(); ++i)
    {
        int dimension, texGen;
        PropertySheet::GetTextureDimensionAndTexGen(sheet, textures[i].nameID, dimension, texGen);
        switch (texGen)
        {
        case kTexGenSphereMap:
        case kTexGenCubeReflect:
        case kTexGenCubeNormal:
            bindings.Bind(kShaderChannelNormal, kVertexCompNormal);
            break;
        case kTexGenObject:
            break;
        default:
            // Texture parameter i uses texture coordinate i; one whose component would lie past
            // the end of the enum is left unbound.
            if (kVertexCompTexCoord0 + int(i) < kVertexCompCount)
                bindings.Bind(kShaderChannelTexCoord0, VertexComponent(kVertexCompTexCoord0 + int(i)));
            break;
        }
    }
}

}  // namespace ShaderLab
