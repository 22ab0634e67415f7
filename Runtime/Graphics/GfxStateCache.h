#pragma once
// The device-owned state objects behind CreateBlendState and its siblings: one object per
// distinct descriptor, compared byte by byte, alive as long as the cache. Callers skip redundant
// state changes by comparing the pointers handed out here.

#include <cstddef>
#include <cstring>
#include <map>

template <class Descriptor, class State>
class GfxStateCache
{
public:
    // makeState (descriptor) -> State runs only for a descriptor not seen before.
    template <class MakeState>
    const State* GetOrCreate(const Descriptor& descriptor, MakeState makeState)
    {
        typename StateMap::iterator it = m_States.find(descriptor);
        if (it == m_States.end())
            it = m_States.emplace(descriptor, makeState(descriptor)).first;
        return &it->second;
    }

    const State* GetOrCreate(const Descriptor& descriptor)
    {
        return GetOrCreate(descriptor, [](const Descriptor& d) { return State{d}; });
    }

    size_t Size() const { return m_States.size(); }

private:
    struct BytewiseLess
    {
        bool operator()(const Descriptor& a, const Descriptor& b) const
        {
            return std::memcmp(&a, &b, sizeof(Descriptor)) < 0;
        }
    };
    // Map nodes never move, so the handed-out pointers stay valid.
    typedef std::map<Descriptor, State, BytewiseLess> StateMap;
    StateMap m_States;
};
