/*
 * Sorts program strings into kinds by their text, and from the kind decides whether a renderer can
 * take a string and what is reported about one that yields no program. The support test needs only
 * the text and the renderer kind, while the report also writes into the caller's output record.
 * That record collects error texts and builds its parameter and channel objects on demand.
 */
#include "Runtime/Graphics/GpuProgram.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

namespace
{
// Program strings of other platforms and of retired program kinds. "!!GLES3" comes before the
// "!!GLES" test because it shares that prefix.
const char* const kForeignPrefixes[] = {
    "!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL", "!!GLES3",
    "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9",
    "vs_dx11", "vs_4_0", "vs_5_0", "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0",
    "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx", "agal_vs", "agal_ps",
};

// The renderer kind that runs every program string.
constexpr int kRendererTakingAllPrograms = 4;

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so short and empty strings need no length
    // check.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

void AnnounceRetiredATIfs()
{
    ConsolePrintf("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
}
}

GpuProgramParameters& ProgramOutputRecord::GetParameters()
{
    // Until the first call FindParameters returns null; afterwards both give the same object,
    // which the record owns.
    if (!m_Parameters)
        m_Parameters.reset(new GpuProgramParameters());
    return *m_Parameters;
}

VertexChannelBindings& ProgramOutputRecord::GetChannelBindings()
{
    if (!m_ChannelBindings)
        m_ChannelBindings.reset(new VertexChannelBindings());
    return *m_ChannelBindings;
}

void AddProgramOutputError(ProgramOutputRecord& output, const std::string& error)
{
    output.m_Errors.push_back(error);
}

GpuProgramStringKind ClassifyGpuProgramString(const std::string& text)
{
    if (StartsWith(text, "!!GLES3"))
        return kGpuProgramStringForeign;
    if (StartsWith(text, "!!GLES"))
        return kGpuProgramStringGLES;
    if (StartsWith(text, "!!ATIfs1.0"))
        return kGpuProgramStringATIfs;
    for (const char* prefix : kForeignPrefixes)
        if (StartsWith(text, prefix))
            return kGpuProgramStringForeign;
    // Matched whole, unlike the prefixes above: "!!error" with more text after it ends as
    // unrecognized.
    if (text == "!!error")
        return kGpuProgramStringError;
    if (text.empty())
        return kGpuProgramStringEmpty;
    return kGpuProgramStringUnrecognized;
}

bool RendererTakesGLESPrograms(int rendererKind)
{
    return rendererKind == kGfxRendererOpenGLES20Mobile || rendererKind == kGfxRendererOpenGLESOther;
}

bool IsGpuProgramStringSupported(const std::string& text, int rendererKind)
{
    // Answers before the string is classified, so this renderer kind also accepts ATIfs strings
    // and prints no message for them.
    if (rendererKind == kRendererTakingAllPrograms)
        return true;
    switch (ClassifyGpuProgramString(text))
    {
        case kGpuProgramStringGLES:
            return RendererTakesGLESPrograms(rendererKind);
        case kGpuProgramStringATIfs:
            AnnounceRetiredATIfs();
            return false;
        case kGpuProgramStringForeign:
            return false;
        // Error, empty and unrecognized strings count as supported here; what is wrong with them
        // is told by ReportUnusableGpuProgramString.
        default:
            return true;
    }
}

// Used by GfxDevice::CreateGpuProgram for the strings no device turns into a program.
void ReportUnusableGpuProgramString(GpuProgramStringKind kind, const std::string& text, ProgramOutputRecord& output)
{
    switch (kind)
    {
        case kGpuProgramStringATIfs:
            AnnounceRetiredATIfs();
            break;
        case kGpuProgramStringError:
            ConsolePrintf("Shader had programs with errors, disabling subshader\n");
            break;
        case kGpuProgramStringEmpty:
            AddProgramOutputError(output, "Empty program string");
            break;
        case kGpuProgramStringUnrecognized:
            // substr stops at the end of the text, so a string under ten characters is quoted
            // whole.
            AddProgramOutputError(output, "Unrecognized program string: " + text.substr(0, 10) + " ...");
            break;
        default:
            break;
    }
}
