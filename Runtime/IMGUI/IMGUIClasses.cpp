#include "Runtime/IMGUI/IMGUIClasses.h"

#include "Runtime/IMGUI/GUIElement.h"
#include "Runtime/IMGUI/GUIText.h"
#include "Runtime/IMGUI/GUITexture.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kIMGUIClasses[] = {
    ListClass<GUIElement>(),
    ListClass<GUILayer>(),
    ListClass<GUIText>(),
    ListClass<GUITexture>(),
};
}  // namespace

void AnnounceIMGUIClasses()
{
    AnnounceClassList(kIMGUIClasses);
}
