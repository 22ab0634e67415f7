#pragma once
// What the object model needs of the persistent manager, the owner of loaded files and their
// objects. The loading module sets the one instance at start-up; until then no file is loaded.

#include <vector>

class Object;

// An object reference as a serialized file stores it.
struct SerializedObjectIdentifier
{
    int fileID = 0;
    int pathID = 0;
};

// One object of a loaded file: its class and the instance ID it has or will have when loaded.
struct ObjectInFile
{
    int classID;
    int instanceID;
};

enum UnpersistMode
{
    kUnpersistKeepInFile = 0,      // forget the ID's file mapping only
    kUnpersistRemoveFromFile = 1,  // also remove it from its file's object table
};

class IPersistentManager
{
public:
    virtual ~IPersistentManager() = default;

    // Main thread: loads the object with this positive ID from the loaded file that holds it and
    // enters it into the instance-ID map; null when no loaded file holds it.
    virtual Object* ReadObject(int instanceID) = 0;
    // Other threads: reads the object without entering it into the map and queues it for
    // main-thread integration; null when no loaded file holds it.
    virtual Object* LoadObjectThreaded(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // Clears the object's persistent bit too.
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) = 0;
    // Raises the positive counter to at least 10000 and runs Object::SkipLowRuntimeInstanceIDs.
    virtual void RaiseInstanceIDFloor() = 0;
    // The identifier in the file being written or read; zeros when the ID has none.
    virtual SerializedObjectIdentifier InstanceIdToLocalIdentifier(int instanceID) = 0;
    // Path ID 0 and unknown external files give 0.
    virtual int LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier) = 0;
    // Under the persistent manager's lock: every object of the loaded file at the path; nothing
    // when no file with that path is loaded.
    virtual void ListObjectsInFile(const char* path, std::vector<ObjectInFile>& objects) = 0;
};

IPersistentManager* GetPersistentManagerInterface();
void SetPersistentManagerInterface(IPersistentManager* manager);
