/*
 * Forwards reference conversions to installed function pointers, with a fallback for each one that
 * is null. The pointers are plain globals shared by all callers, so installing a conversion
 * affects every transfer that follows.
 */
#include "Runtime/Core/Serialize/LocalIdentifierConversion.h"

namespace
{
InstanceIdToLocalIdentifierFunction s_ToLocal = nullptr;
LocalIdentifierToInstanceIdFunction s_ToInstance = nullptr;
CheckedLocalIdentifierToInstanceIdFunction s_CheckedToInstance = nullptr;
}

void SetLocalIdentifierConversion(InstanceIdToLocalIdentifierFunction toLocal,
                                  LocalIdentifierToInstanceIdFunction toInstance)
{
    // Replaces both directions together; the class check is separate and stays installed.
    s_ToLocal = toLocal;
    s_ToInstance = toInstance;
}

void InstanceIdToLocalIdentifier(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    if (s_ToLocal)
    {
        s_ToLocal(instanceID, fileID, pathID);
        return;
    }
    // Both outputs must be overwritten: BinaryWriteTransfer passes a fileID that already holds the
    // instance ID, which would otherwise be stored.
    fileID = 0;
    pathID = 0;
}

SInt32 LocalIdentifierToInstanceId(SInt32 fileID, SInt32 pathID)
{
    return s_ToInstance ? s_ToInstance(fileID, pathID) : 0;
}

void SetReferenceClassCheck(CheckedLocalIdentifierToInstanceIdFunction check)
{
    s_CheckedToInstance = check;
}

SInt32 CheckedLocalIdentifierToInstanceId(SInt32 fileID, SInt32 pathID, int expectedClassID)
{
    return s_CheckedToInstance ? s_CheckedToInstance(fileID, pathID, expectedClassID)
                               : LocalIdentifierToInstanceId(fileID, pathID);
}
