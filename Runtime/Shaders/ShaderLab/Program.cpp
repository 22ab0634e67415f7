/*
 * Owns the compiled variants of one program and chooses the one that best fits the global
 * keywords. The variant and keyword lists grow together, so an index found in one is valid in the
 * other. Add variants before the first lookup, because adding does not renew the cached choice.
 */
#include "Runtime/Shaders/ShaderLab/Program.h"

#include <bitset>
#include <climits>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"

namespace ShaderLab
{
namespace
{
// The renderer that keeps every variant whatever its program's state.
constexpr int kRendererKeepingAllVariants = 4;
constexpr int kMissingKeywordPenalty = 16;

int CountBits(uint64_t bits)
{
    return int(std::bitset<64>(bits).count());
}
}  // namespace

Program::Program(int capacity) : m_Capacity(capacity)
{
    m_SubPrograms.reserve(size_t(capacity));
    m_KeywordSets.reserve(size_t(capacity));
}

Program::~Program()
{
    GfxDevice* device = CurrentGfxDevice();
    for (SubProgram* subProgram : m_SubPrograms)
    {
        if (device)
            device->DestroySubProgram(subProgram);
        else
            delete subProgram;
    }
}

void Program::AddSubProgram(SubProgram* subProgram, const ShaderKeywordSet& keywords)
{
    if (!subProgram)
        return;
    // Set even if the variant is then rejected, so together with m_HasFailedVariants it tells a
    // program whose variants failed from one that was given none.
    m_HasSubPrograms = true;
    const GfxDevice* device = CurrentGfxDevice();
    const GpuProgram* gpuProgram = subProgram->GetGpuProgram();
    const bool usable = (gpuProgram && gpuProgram->IsSupported()) ||
                        (device && device->GetRenderer() == kRendererKeepingAllVariants);
    // Ownership has passed to this object by now: a rejected variant is deleted here, so the
    // caller must not use the pointer afterwards.
    if (!usable)
    {
        m_HasFailedVariants = true;
        delete subProgram;
        return;
    }
    if (int(m_SubPrograms.size()) >= m_Capacity)
    {
        ErrorString("A program was given more variants than it was made for; the extra one is dropped");
        delete subProgram;
        return;
    }
    m_SubPrograms.push_back(subProgram);
    m_KeywordSets.push_back(keywords);
}

SubProgram* Program::GetMatchingSubProgram()
{
    const ShaderKeywordSet& global = GetGlobalShaderKeywordSet();
    if (m_CachedIndex >= 0 && m_CachedKeywords == global)
        return m_SubPrograms[size_t(m_CachedIndex)];
    m_CachedKeywords = global;
    m_CachedIndex = -1;
    int bestScore = INT_MIN;
    const uint64_t enabled = global.GetMask();
    for (size_t i = 0; i < m_KeywordSets.size(); ++i)
    {
        const uint64_t wanted = m_KeywordSets[i].GetMask();
        // With keyword bits 011 enabled, a variant wanting 011 scores 2, one wanting 000 scores 0
        // and one wanting 101 scores 1 - 16 = -15, so needing a disabled keyword loses here to
        // needing none.
        const int score = CountBits(enabled & wanted) - kMissingKeywordPenalty * CountBits(wanted & ~enabled);
        // The strict comparison lets the variant added first win a tie. As the score starts at
        // INT_MIN, a poor match is still chosen, and null means there are no variants.
        if (score > bestScore)
        {
            bestScore = score;
            m_CachedIndex = int(i);
        }
    }
    return m_CachedIndex >= 0 ? m_SubPrograms[size_t(m_CachedIndex)] : nullptr;
}

void Program::DetectShadowKeywords()
{
    static const ShaderKeyword kShadowKeywords[] = {CreateShaderKeyword("SHADOWS_DEPTH"),
                                                    CreateShaderKeyword("SHADOWS_SCREEN"),
                                                    CreateShaderKeyword("SHADOWS_CUBE")};
    m_UsesShadowKeywords = false;
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
        for (ShaderKeyword keyword : kShadowKeywords)
            m_UsesShadowKeywords = m_UsesShadowKeywords || keywords.IsEnabled(keyword);
}

uint32_t Program::GetChannelsMask()
{
    DetectShadowKeywords();
    // The union over the variants covers whichever one a later keyword change selects.
    uint32_t mask = 0;
    for (const SubProgram* subProgram : m_SubPrograms)
        mask |= subProgram->GetChannels().GetSourceMask();
    return mask;
}

void Program::BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const
{
    for (const SubProgram* subProgram : m_SubPrograms)
        subProgram->BindTexGenChannels(bindings, sheet);
}

}  // namespace ShaderLab
