#include "Runtime/Player/PlayerClasses.h"

#include "Runtime/Loading/LoadingClasses.h"
#include "Runtime/Mono/MonoClasses.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kPlayerClasses[] = {
    ListClass<TimeManager>(),
    ListClass<InputManager>(),
    ListClass<QualitySettings>(),
    ListClass<BuildSettings>(),
    ListClass<PlayerSettings>(),
};
}  // namespace

void AnnouncePlayerClasses()
{
    // The player starts the modules below it too.
    AnnounceLoadingClasses();
    AnnounceClassList(kPlayerClasses);
    AnnounceMonoClasses();
}
