#pragma once
// UTF-16 text, the form in which text is laid out. Conversion from the engine's UTF-8 strings:
// a malformed sequence becomes U+FFFD, characters above U+FFFF become surrogate pairs.

#include <string>

#include "Runtime/Core/Serialize/SerializeTypes.h"

typedef std::u16string WideText;

WideText Utf8ToWide(const std::string& text);
inline const UInt16* WideData(const WideText& text)
{
    return reinterpret_cast<const UInt16*>(text.data());
}
