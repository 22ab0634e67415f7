#pragma once
// The list of assets a level or an asset bundle reads before its own objects: stored at path ID 1
// of a level's shared-assets file, read by the level load on the loading thread.

#include <vector>

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class PreloadData : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::PreloadData;

    explicit PreloadData(MemoryLabel label) : NamedObject(label) {}

    int GetClassID() const override { return kClassID; }
    // The list only says what to read; it keeps nothing alive, so the unused-asset scan does not
    // follow it.
    bool IgnoreInLiveObjectScan() const override { return true; }

    DECLARE_OBJECT_SERIALIZE(PreloadData)

    std::vector<PPtr<Object>>& GetAssets() { return m_Assets; }
    const std::vector<PPtr<Object>>& GetAssets() const { return m_Assets; }

private:
    std::vector<PPtr<Object>> m_Assets;
};
