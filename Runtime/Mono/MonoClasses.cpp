#include "Runtime/Mono/MonoClasses.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kMonoClasses[] = {
    ListClass<TextAsset>(),
    ListClass<MonoScript>(),
    ListClass<MonoManager>(),
    ListClass<MonoBehaviour>(),
};
}  // namespace

void AnnounceMonoClasses()
{
    AnnounceClassList(kMonoClasses);
}
