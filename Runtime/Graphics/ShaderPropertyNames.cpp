/*
 * Forwards name lookups to the registered function; without one it logs the uniform's name and
 * answers -1, so callers must handle an ID that names no property.
 */
#include "Runtime/Graphics/ShaderPropertyNames.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
ShaderPropertyNameToIDFunction s_NameToID = nullptr;
}

void SetShaderPropertyNameToIDFunction(ShaderPropertyNameToIDFunction function)
{
    s_NameToID = function;
}

int ShaderPropertyNameToID(const char* name)
{
    if (!s_NameToID)
    {
        ErrorString(std::string("No shader property name registry is registered; the uniform '") + name +
                    "' gets no property");
        return -1;
    }
    return s_NameToID(name);
}
