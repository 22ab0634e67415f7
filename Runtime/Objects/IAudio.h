#pragma once
// The audio module as the rest of the engine sees it. The module sets it when it is created; null
// means the module is absent and callers skip its work. Its operations belong to the module.

class IAudio
{
public:
    virtual ~IAudio() = default;
};

IAudio* GetAudioInterface();
void SetAudioInterface(IAudio* module);
