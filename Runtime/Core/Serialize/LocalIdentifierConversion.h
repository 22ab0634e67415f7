#pragma once
// How a reference is stored when a visitor works on a serialized file: as (file ID, path ID)
// relative to the file being read or written. The persistent manager, which knows the files,
// installs the conversion; until then every reference maps to zeros.

#include "Runtime/Core/Serialize/SerializeTypes.h"

typedef void (*InstanceIdToLocalIdentifierFunction)(SInt32 instanceID, SInt32& fileID, SInt32& pathID);
typedef SInt32 (*LocalIdentifierToInstanceIdFunction)(SInt32 fileID, SInt32 pathID);

// Null functions put the zero mapping back.
void SetLocalIdentifierConversion(InstanceIdToLocalIdentifierFunction toLocal,
                                  LocalIdentifierToInstanceIdFunction toInstance);

void InstanceIdToLocalIdentifier(SInt32 instanceID, SInt32& fileID, SInt32& pathID);
SInt32 LocalIdentifierToInstanceId(SInt32 fileID, SInt32 pathID);

// A stored reference whose target is checked against the class the reference expects (-1: any
// class that this program can make), converted as LocalIdentifierToInstanceId does. The persistent
// manager installs the check and reports the targets that fail it; without one nothing is checked.
typedef SInt32 (*CheckedLocalIdentifierToInstanceIdFunction)(SInt32 fileID, SInt32 pathID, int expectedClassID);
void SetReferenceClassCheck(CheckedLocalIdentifierToInstanceIdFunction check);
SInt32 CheckedLocalIdentifierToInstanceId(SInt32 fileID, SInt32 pathID, int expectedClassID);
