#pragma once
// The compiled variants of one program kind of a pass, each for one keyword set. Drawing takes
// the variant that best fits the global keyword set, cached until that set changes. Shared by
// reference count; the last release hands every variant to the device to destroy.

#include <cstddef>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

class VertexChannelBindings;

namespace ShaderLab
{
class PropertySheet;
class SubProgram;

class Program : public ThreadSharedObject
{
public:
    // Room for that many variants.
    explicit Program(int capacity);

    // Takes the sub-program (null is ignored): kept when its device program is usable (or the
    // device runs every program), else destroyed and the program marked as having failed variants.
    void AddSubProgram(SubProgram* subProgram, const ShaderKeywordSet& keywords);
    bool IsValid() const { return m_HasSubPrograms && !m_HasFailedVariants; }
    // Null without variants.
    SubProgram* GetMatchingSubProgram();
    void DetectShadowKeywords();
    bool UsesShadowKeywords() const { return m_UsesShadowKeywords; }
    uint32_t GetChannelsMask();
    void BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    // The keyword set each variant was compiled for, in variant order.
    const std::vector<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[size_t(index)]; }

protected:
    ~Program() override;

private:
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    int m_Capacity;
    ShaderKeywordSet m_CachedKeywords;
    int m_CachedIndex = -1;
    bool m_HasSubPrograms = false;
    bool m_HasFailedVariants = false;
    bool m_UsesShadowKeywords = false;
};

}  // namespace ShaderLab
