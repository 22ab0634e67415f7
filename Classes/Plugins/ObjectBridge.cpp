/*
 * Checks handles coming from scripts against a set of live objects before anything is read through
 * them. Constructors and destructors keep the set up to date, and Find is the one lookup behind
 * Retain, Release and the getters. One mutex guards both the set and the reference counts, so each
 * caller of Find takes it first.
 */
#include "Classes/Plugins/ObjectBridge.h"

#include <mutex>
#include <unordered_set>

#include "Kits/Host/NotificationCenter.h"
#include "Kits/Host/UrlConnection.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
struct Registry
{
    std::mutex mutex;
    std::unordered_set<const BridgedObject*> live;
};

Registry& GetRegistry()
{
    // Built on first use, so it exists before the first object registers itself.
    static Registry s_Registry;
    return s_Registry;
}

void RefuseHandle(const char* kind)
{
    ErrorString(std::string("A script passed a handle that is not a live ") + kind +
                "; it is ignored (was it released already?).");
}
}  // namespace

BridgedObject::BridgedObject()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.insert(this);
}

BridgedObject::~BridgedObject()
{
    // After Release the entry is already gone and this erase does nothing; it matters for an
    // object destroyed in another way.
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.live.erase(this);
}

template <class T>
const T* BridgedObject::Find(void* handle, const char* kind)
{
    const BridgedObject* object = static_cast<const BridgedObject*>(handle);
    // The set is searched by address alone. dynamic_cast reads the object, so it may run only once
    // the address is known to be live; it then refuses an object of another kind.
    const T* found = GetRegistry().live.count(object) ? dynamic_cast<const T*>(object) : nullptr;
    if (!found)
        RefuseHandle(kind);
    return found;
}

bool BridgedObject::Retain(void* handle)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    BridgedObject* object = const_cast<BridgedObject*>(Find<BridgedObject>(handle, "platform object"));
    if (!object)
        return false;
    ++object->m_References;
    return true;
}

void BridgedObject::Release(void* handle)
{
    Registry& registry = GetRegistry();
    BridgedObject* last = nullptr;
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        BridgedObject* object = const_cast<BridgedObject*>(Find<BridgedObject>(handle, "platform object"));
        // A new object counts 1: after one Retain it is 2, the first Release leaves 1 and returns
        // here, the second reaches 0 and goes on.
        if (!object || --object->m_References > 0)
            return;
        // Out of the registry before the lock is let go: no other caller can reach it.
        registry.live.erase(object);
        last = object;
    }
    // Deleted outside the lock, because the destructor takes the same non-recursive mutex and
    // would deadlock.
    delete last;
}

// The caller receives the first reference and must release it.
BridgedError* BridgedError::FromUrlResponse(const UrlResponse& response)
{
    if (response.ok)
        return new BridgedError(response.status, FormatString("%d %s", response.status, HttpStatusPhrase(response.status)), nullptr);
    return new BridgedError(0, response.error, nullptr);
}

// The flag keeps a null reason apart from an empty one, which the string alone could not.
BridgedError::BridgedError(int32_t code, std::string description, const char* reason)
    : m_Code(code), m_Description(std::move(description)), m_Reason(reason ? reason : ""), m_HasReason(reason)
{
}

int32_t BridgedError::Code(void* handle)
{
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    const BridgedError* error = Find<BridgedError>(handle, "error");
    return error ? error->m_Code : 0;
}

const char* BridgedError::Description(void* handle)
{
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    const BridgedError* error = Find<BridgedError>(handle, "error");
    // The lock ends with this call, so the caller must hold a reference while it reads the text.
    return error ? error->m_Description.c_str() : nullptr;
}

const char* BridgedError::Reason(void* handle)
{
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    const BridgedError* error = Find<BridgedError>(handle, "error");
    return error && error->m_HasReason ? error->m_Reason.c_str() : nullptr;
}

BridgedNotification::BridgedNotification(const Notification& notification) : m_Name(notification.name)
{
}

const char* BridgedNotification::Name(void* handle)
{
    std::lock_guard<std::mutex> lock(GetRegistry().mutex);
    const BridgedNotification* notification = Find<BridgedNotification>(handle, "notification");
    return notification ? notification->m_Name.c_str() : nullptr;
}
