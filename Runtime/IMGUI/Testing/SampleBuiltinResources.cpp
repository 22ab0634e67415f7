#include "Runtime/IMGUI/Testing/SampleBuiltinResources.h"

#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"

void UseSampleBuiltinResources()
{
    if (!GetPersistentManager())
        ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    GetPersistentManager()->SetPathRemap("library/orvun default resources",
                                         std::string(ORVUN_SAMPLE_BUNDLE) + "/Data/orvun default resources");
    GetBuiltinResourceManager().BuildTable();
}
