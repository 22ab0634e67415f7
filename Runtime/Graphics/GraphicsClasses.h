#pragma once
// Hands the object model the callbacks of the texture classes (before RegisterCoreClasses runs)
// and fills the slots the lower modules keep for graphics: the settings managers' texture
// controls and the loading queue's upload of textures read on its thread.

void AnnounceGraphicsClasses();
void ConnectGraphics();
