#pragma once
// Text across the managed boundary: native text is UTF-8, managed strings are UTF-16.

#include <cstddef>
#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

// Never null: null text or text that does not convert gives an empty managed string.
MonoString* NewManagedStringOrEmpty(const char* text);
inline MonoString* CStringToManaged(const char* text) { return NewManagedStringOrEmpty(text); }
MonoString* StdStringToManaged(const std::string& text);
MonoString* NewManagedStringFromUTF8Length(const char* text, size_t byteLength);
MonoString* NewManagedStringFromUTF16(const unsigned short* text);

// Null gives an empty text. Short ASCII strings skip the runtime's conversion and its allocation.
std::string ConvertManagedString(MonoString* string);
inline std::string ManagedStringToStdString(MonoString* string) { return ConvertManagedString(string); }
// In UTF-16 code units; the string must not be null.
int ManagedStringLength(MonoString* string);

bool IsAsciiUTF16(const unsigned short* units, size_t count);
// Copies units as bytes while they are ASCII; false at the first other unit, the bytes copied so
// far staying written.
bool CopyAsciiUTF16(char* out, const unsigned short* units, size_t count);

// "Unsupported enum type '<enum type>' used for field '<field>' in class '<class type>'".
void FormatUnsupportedEnumTypeMessage(std::string& out, MonoType* enumType, MonoType* classType,
                                      const char* fieldName);
