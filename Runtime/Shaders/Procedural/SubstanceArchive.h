#pragma once
// The package asset of procedural materials: the kit package bytes, and the linked data of single
// materials that keep theirs with the package (by prototype name, until the archive goes).

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/NamedObject.h"

class SubstanceArchive : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::SubstanceArchive;

    explicit SubstanceArchive(MemoryLabel label);
    ~SubstanceArchive() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(SubstanceArchive)
    // The procedural-material system lives from graphics start-up to the class clean-up.
    static void InitializeClassAfterGraphics();
    static void CleanupClass();

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageDataSize() const { return m_PackageData.size(); }
    void SetPackageData(const uint8_t* data, size_t size) { m_PackageData.assign(data, data + size); }

    bool HasLinkedData(const std::string& prototypeName) const { return m_LinkedData.count(prototypeName) != 0; }
    // Null when there is none.
    const uint8_t* GetLinkedData(const std::string& prototypeName) const;
    // False, with a warning, when the prototype has linked data already or the copy cannot be made.
    bool SaveLinkedData(const std::string& prototypeName, const uint8_t* data, size_t size);

    // The state of one link run.
    bool m_AssemblyPushed = false;
    std::set<std::string> m_PushedPrototypes;

private:
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, uint8_t*> m_LinkedData;
};
