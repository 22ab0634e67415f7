/*
 * Converts text between native UTF-8 and the runtime's UTF-16 strings, and formats one error
 * message. The functions that make managed strings replace a null result with the domain's empty
 * string. The way back first tries a plain byte copy through CopyAsciiUTF16 and falls back to the
 * runtime's converter.
 */
#include "Runtime/Mono/ScriptingStrings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/FormatString.h"

MonoString* NewManagedStringOrEmpty(const char* text)
{
    MonoString* string = text ? mono_string_new_wrapper(text) : nullptr;
    return string ? string : mono_string_empty(mono_domain_get());
}

MonoString* StdStringToManaged(const std::string& text)
{
    // Handed on as a C string, so the text ends at its first zero byte;
    // NewManagedStringFromUTF8Length takes an explicit length instead.
    return NewManagedStringOrEmpty(text.c_str());
}

MonoString* NewManagedStringFromUTF8Length(const char* text, size_t byteLength)
{
    MonoString* string = mono_string_new_len(mono_domain_get(), text, static_cast<unsigned int>(byteLength));
    return string ? string : mono_string_empty(mono_domain_get());
}

MonoString* NewManagedStringFromUTF16(const unsigned short* text)
{
    MonoString* string = text ? mono_string_from_utf16(const_cast<mono_unichar2*>(text)) : nullptr;
    return string ? string : mono_string_empty(mono_domain_get());
}

std::string ConvertManagedString(MonoString* string)
{
    if (!string)
        return std::string();
    constexpr int kFastPathLength = 256;
    const int length = mono_string_length(string);
    if (length <= kFastPathLength)
    {
        // Up to 256 units fit this stack buffer at one byte each. A single unit of 128 or above,
        // as in "né", makes the copy fail; the partly filled buffer is then ignored and the
        // runtime converts the whole string.
        char buffer[kFastPathLength];
        if (CopyAsciiUTF16(buffer, mono_string_chars(string), static_cast<size_t>(length)))
            return std::string(buffer, static_cast<size_t>(length));
    }
    char* utf8 = mono_string_to_utf8(string);
    std::string result(utf8 ? utf8 : "");
    mono_free(utf8);
    return result;
}

int ManagedStringLength(MonoString* string)
{
    return mono_string_length(string);
}

bool IsAsciiUTF16(const unsigned short* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (units[i] >= 128)
            return false;
    return true;
}

bool CopyAsciiUTF16(char* out, const unsigned short* units, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (units[i] >= 128)
            return false;
        out[i] = static_cast<char>(units[i]);
    }
    return true;
}

void FormatUnsupportedEnumTypeMessage(std::string& out, MonoType* enumType, MonoType* classType,
                                      const char* fieldName)
{
    char* enumName = mono_type_get_name(enumType);
    char* className = mono_type_get_name(classType);
    out = FormatString("Unsupported enum type '%s' used for field '%s' in class '%s'", enumName, fieldName,
                       className);
    // The runtime allocated both names for the caller; they are released only after the message
    // was built from them.
    mono_free(enumName);
    mono_free(className);
}
