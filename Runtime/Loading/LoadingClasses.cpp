#include "Runtime/Loading/LoadingClasses.h"

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kLoadingClasses[] = {
    ListClass<AssetBundle>(),
    ListClass<PreloadData>(),
    ListClass<ResourceManager>(),
};
}  // namespace

void AnnounceLoadingClasses()
{
    AnnounceClassList(kLoadingClasses);
}
