#include "Runtime/Text/TextClasses.h"

#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Text/Bindings/TextBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutGenerator.h"
#include "Runtime/Text/TextMesh.h"

void AnnounceTextClasses()
{
    SetCoreClassCallbacks(Font::kClassID, {&Font::RegisterClass, &Font::InitializeClass, nullptr, &Font::CleanupClass});
    SetCoreClassCallbacks(TextMesh::kClassID, {&TextMesh::RegisterClass, &TextMesh::InitializeClass});
}

void ConnectText()
{
    AnnounceTextClasses();
    GetPlayerLoopServices().cleanupTextCache = &TextLayoutGenerator::ReleaseIdle;
    GetWorldServices().clearTextCache = &TextLayoutGenerator::ReleaseAll;
    RegisterTextBindings();
}
