#pragma once
// Bundles for the fuzz targets, benchmarks and test hosts: objects made under the IDs of one
// stored file, written into it and packed as a web archive. Needs a persistent manager.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace BundleArchive
{
// Every object a bundle names, without looking into game objects.
class AnyAsset : public AssetTypeFilter
{
public:
    bool Matches(Object&) const override { return true; }
    Object* FindComponent(Object&) const override { return nullptr; }
};

// A new object of the class under the ID the persistent manager gives (file, path ID).
template <class T>
T* MakeStored(const std::string& file, int pathID)
{
    const int instanceID = GetPersistentManager()->InstanceIdForPathAndPathId(file, pathID);
    return static_cast<T*>(CreateObjectFromClassId(T::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
}

// For programs without a test fixture (fuzz targets, benchmarks): the object model with the test
// classes and the bundle classes, and a persistent manager.
void StartObjectModel();
// Destroys every object in memory; the files' mappings stay.
void DestroyAllObjects();

// The objects written as the file's bytes, then destroyed (their stored IDs stay); empty when
// writing fails.
std::vector<uint8_t> WriteStored(const std::string& file, const std::vector<Object*>& objects);
// The file's bytes packed alone into an archive (LZMA when compressed, else "OrvunRaw").
std::vector<uint8_t> PackFile(const std::string& file, const std::vector<uint8_t>& bytes, bool compressed);
// Both: empty when either fails.
std::vector<uint8_t> Pack(const std::string& file, const std::vector<Object*>& objects, bool compressed);

// Two test assets, the first ("First") referring to the second ("Second", the main asset) as its
// run, and the bundle naming them, behind an empty preload list when asked; packed.
std::vector<uint8_t> PackTwoAssets(const std::string& file, bool preloadData, bool compressed);
}  // namespace BundleArchive
