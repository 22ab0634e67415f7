#pragma once
// Notification user info between the platform's values and the scripts' (Hashtable, ArrayList,
// strings, byte lists, DateTime and the boxed numbers), both ways and all the way down. Neither
// direction raises: a value with no counterpart makes the conversion fail, and the binding raises
// "Invalid key/value type." once nothing it made needs destroying. Main thread, runtime started.

#include "Kits/Host/PlatformValue.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The ticks of 1 January 2001 (UTC), the platform's reference date.
constexpr int64_t kTicksOf2001 = 631139040000000000LL;

// Null for a number of an unknown type code; null with `invalid` set for a value scripts cannot
// hold (a null in a payload).
MonoObject* PlatformValueToManaged(const PlatformValue& value, bool& invalid);
// A null reference gives the null kind, which a dictionary or list leaves out. False for a value
// the platform cannot hold or a dictionary key that is not a string.
bool ManagedToPlatformValue(MonoObject* object, PlatformValue& out);
