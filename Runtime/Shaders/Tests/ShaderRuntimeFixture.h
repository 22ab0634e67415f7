#pragma once
// Shaders parsed and built on the recording device, named in a shader name map; the error shader
// and the process-wide limits are put back afterwards.

#include <string>

#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"
#include "ShaderLabFixture.h"

class ShaderRuntimeTest : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        m_Mapper = &Install<ScriptMapper>(kScriptMapperSlot);
    }

    void TearDown() override
    {
        Shader::SetGlobalMaximumLOD(0x7FFFFFFF);
        ShaderLab::SetGlobalFogMode(0);
        ShaderLabTest::TearDown();
    }

    // A shader parsed from the source, named in the map under the name it declares.
    Shader* MakeShader(const std::string& source)
    {
        Shader* shader = Create<Shader>();
        shader->SetScriptText(source);
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), shader->GetName());
        return shader;
    }

    // A shader that parses when first looked up, named as given.
    Shader* MakeUnparsedShader(const std::string& name, const std::string& source)
    {
        Shader* shader = Create<Shader>();
        shader->SetScriptBytes(source);
        shader->OnLoadedOnWorkerThread();
        m_Mapper->AddShader(ShaderReference(shader->GetInstanceID()), name);
        return shader;
    }

    ScriptMapper* m_Mapper = nullptr;
};
