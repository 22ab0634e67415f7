#pragma once
// The terrain module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
};

ITerrainManager* GetTerrainManagerInterface();
void SetTerrainManagerInterface(ITerrainManager* module);
