/*
 * Keeps an asset's text as given when Mono can make a string of it, and otherwise reduces it to
 * its ASCII bytes.
 */
#include "Runtime/Mono/TextAsset.h"

#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

bool TextAsset::SetScript(const std::string& text, bool keepBytes)
{
    m_Script = text;
    if (keepBytes)
        return true;
    // The conversion below needs an attached thread; elsewhere the text stays stored unfiltered.
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorStringObject(kThreadNotAttachedMessage, GetInstanceID());
        return true;
    }
    if (mono_string_new_wrapper(m_Script.c_str()))
        return true;
    // Not UTF-8: what remains readable is kept.
    m_Script.clear();
    for (char c : text)
    {
        // Without the cast, a byte such as 0xE9 would be negative where char is signed, and would
        // pass.
        if (static_cast<unsigned char>(c) <= 0x7E)
            m_Script.push_back(c);
    }
    return true;
}

const std::string& TextAsset::GetDeclaredName() const
{
    static const std::string kEmpty;
    return kEmpty;
}
