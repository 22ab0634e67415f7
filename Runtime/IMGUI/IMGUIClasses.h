#pragma once
// Hands the object model the screen-space GUI element classes (before RegisterCoreClasses runs).
void AnnounceIMGUIClasses();
