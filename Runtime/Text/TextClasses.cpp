#include "Runtime/Text/TextClasses.h"

#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextMesh.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kTextClasses[] = {
    ListClass<Font>(),
    ListClass<TextMesh>(),
};
}  // namespace

void AnnounceTextClasses()
{
    AnnounceClassList(kTextClasses);
}

void ConnectText()
{
    AnnounceTextClasses();
    GetPlayerLoopServices().cleanupTextCache = &TextLayoutGenerator::ReleaseIdle;
    GetWorldServices().clearTextCache = &TextLayoutGenerator::ReleaseAll;
    RegisterTextBindings();
}
