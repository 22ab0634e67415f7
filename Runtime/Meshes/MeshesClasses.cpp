#include "Runtime/Meshes/MeshesClasses.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kMeshesClasses[] = {
    ListClass<Mesh>(),
};
}  // namespace

void AnnounceMeshesClasses()
{
    AnnounceClassList(kMeshesClasses);
}

void ConnectMeshes()
{
    AnnounceMeshesClasses();
}
