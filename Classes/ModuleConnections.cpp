#include "Classes/ModuleConnections.h"

#include <vector>

#include "Classes/GameCenterBindings.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/Modules/EngineModules.h"

namespace
{
// The engine's modules, then the shell's own entries (folders, screenshots, screen manager,
// preferences, script messages, display link, SystemInfo calls) and its Game Center.
std::vector<ModuleConnection> ListConnections()
{
    size_t count = 0;
    const EngineModule* modules = GetEngineModules(count);
    std::vector<ModuleConnection> connections;
    for (size_t i = 0; i < count; ++i)
        connections.push_back({modules[i].module, modules[i].connect});
    connections.push_back({SlotModule::Shell, &ConnectShell});
    connections.push_back({SlotModule::GameCenter, &ConnectGameCenter});
    return connections;
}

const std::vector<ModuleConnection>& Connections()
{
    static const std::vector<ModuleConnection> connections = ListConnections();
    return connections;
}
}  // namespace

const ModuleConnection* GetModuleConnections(size_t& count)
{
    count = Connections().size();
    return Connections().data();
}

void ConnectModules()
{
    for (const ModuleConnection& connection : Connections())
        connection.connect();
}
