/*
 * Serves shader property IDs through a plain function pointer, which carries no object, so a
 * static pointer leads it to the live instance and its map. Names are interned on first use.
 * Built-in ones do not advance the user counter, so user IDs stay consecutive.
 */
#include "Runtime/Graphics/Testing/TestShaderPropertyNames.h"

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"

TestShaderPropertyNames* TestShaderPropertyNames::s_Active = nullptr;

TestShaderPropertyNames::TestShaderPropertyNames()
{
    InitBuiltinParamNames();
    s_Active = this;
    // Installed after s_Active is set, because ToID dereferences it without a check; the
    // destructor undoes the two in reverse order.
    SetShaderPropertyNameToIDFunction(&TestShaderPropertyNames::ToID);
}

TestShaderPropertyNames::~TestShaderPropertyNames()
{
    SetShaderPropertyNameToIDFunction(nullptr);
    s_Active = nullptr;
}

int TestShaderPropertyNames::Find(const std::string& name) const
{
    const auto found = m_IDs.find(name);
    return found == m_IDs.end() ? -1 : found->second;
}

int TestShaderPropertyNames::ToID(const char* name)
{
    if (!name || !*name)
        return -1;
    const auto found = s_Active->m_IDs.find(name);
    if (found != s_Active->m_IDs.end())
        return found->second;
    int index = 0;
    int id;
    if (FindBuiltinVectorParam(name, index))
        id = int(kShaderPropertyBuiltinVectorTag | uint32_t(index));
    else if (FindBuiltinStoredMatrixParam(name, index))
        id = int(kShaderPropertyBuiltinMatrixTag | uint32_t(index));
    else if (FindBuiltinTexEnvParam(name, index))
        id = int(kShaderPropertyBuiltinTexEnvTag | uint32_t(index));
    else
        id = s_Active->m_NextUserID++;
    s_Active->m_IDs.emplace(name, id);
    return id;
}
