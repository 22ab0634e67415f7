#include "Runtime/Meshes/MeshesClasses.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceMeshesClasses()
{
    SetCoreClassCallbacks(Mesh::kClassID, {&Mesh::RegisterClass});
}

void ConnectMeshes()
{
    AnnounceMeshesClasses();
}
