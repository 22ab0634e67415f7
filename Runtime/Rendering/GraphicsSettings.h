#pragma once
// The global manager listing shaders that every build keeps loaded, used by a material or not.

#include <vector>

#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Shaders/ShaderReference.h"

class GraphicsSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::GraphicsSettings;

    explicit GraphicsSettings(MemoryLabel label) : GlobalGameManager(label) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(GraphicsSettings)

    // The camera registry lives from the class's start-up to its clean-up.
    static void InitializeClass();
    static void CleanupClass();

    std::vector<ShaderReference>& GetAlwaysIncludedShaders() { return m_AlwaysIncludedShaders; }

private:
    std::vector<ShaderReference> m_AlwaysIncludedShaders;
};
