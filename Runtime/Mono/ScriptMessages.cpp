#include "Runtime/Mono/ScriptMessages.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr float kMinimumRepeatRate = 1e-5f;
constexpr int kInvokeModes = kRunFixedFrameRate | kRunDynamicFrameRate;

bool StillExists(int instanceID)
{
    return GetInstanceIdMap() && GetInstanceIdMap()->Find(instanceID) != nullptr;
}

// Sends to one object; destroyed is set when a receiver destroyed that object, which ends any walk
// through the hierarchy there.
bool SendToObject(Orvun::GameObject& gameObject, const char* name, MonoObject* value, bool& destroyed)
{
    if (!gameObject.IsActive())
        return false;
    const int instanceID = gameObject.GetInstanceID();
    // A receiver that destroys components shifts the list under the walk; the walk then starts
    // over, and the receivers already reached are skipped so that none is called twice or missed.
    std::vector<int> reached;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != MonoBehaviour::kClassID)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAtIndex(i));
        if (!behaviour || std::find(reached.begin(), reached.end(), behaviour->GetInstanceID()) != reached.end())
            continue;
        ScriptingMethod* method = behaviour->GetInstance() ? behaviour->FindMethod(name) : nullptr;
        if (!method)
            continue;
        const int behaviourID = behaviour->GetInstanceID();
        reached.push_back(behaviourID);
        behaviour->CallMethodAndStartCoroutine(method, value);
        if (!StillExists(instanceID))
        {
            destroyed = true;
            return true;
        }
        Orvun::Component* atIndex = i < gameObject.GetComponentCount() ? gameObject.GetComponentAtIndex(i) : nullptr;
        if (!atIndex || atIndex->GetInstanceID() != behaviourID)
            i = -1;
    }
    return !reached.empty();
}

bool Broadcast(Orvun::GameObject& gameObject, const char* name, MonoObject* value, bool& destroyed)
{
    const int instanceID = gameObject.GetInstanceID();
    bool called = SendToObject(gameObject, name, value, destroyed);
    // The children are read afresh each time, since a receiver may change them.
    for (int i = 0; !destroyed && StillExists(instanceID); ++i)
    {
        Transform* transform = gameObject.GetTransform();
        if (!transform || i >= transform->GetChildrenCount())
            break;
        Transform* child = transform->GetChild(i);
        if (Orvun::GameObject* childObject = child ? child->GetGameObject() : nullptr)
            called |= Broadcast(*childObject, name, value, destroyed);
    }
    if (!StillExists(instanceID))
        destroyed = true;
    return called;
}

DelayedCallManager* FindDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGameManagerIfExists(kDelayedCallManagerSlot));
}

void InvokeByNameCallback(Object* object, void* name)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (behaviour->GetInstance())
        behaviour->CallMethodByName(static_cast<const char*>(name));
}

void FreeName(void* name)
{
    FreeWithLabel(name, kMemMono);
}

bool NameEquals(void* userData, void* name)
{
    return strcmp(static_cast<const char*>(userData), static_cast<const char*>(name)) == 0;
}
}  // namespace

bool SendScriptMessage(Orvun::GameObject& gameObject, const char* name, MonoObject* value)
{
    bool destroyed = false;
    return SendToObject(gameObject, name, value, destroyed);
}

bool BroadcastScriptMessage(Orvun::GameObject& gameObject, const char* name, MonoObject* value)
{
    bool destroyed = false;
    return Broadcast(gameObject, name, value, destroyed);
}

bool SendScriptMessageUpwards(Orvun::GameObject& gameObject, const char* name, MonoObject* value)
{
    bool called = false;
    bool destroyed = false;
    for (Orvun::GameObject* current = &gameObject; current && !destroyed;)
    {
        called |= SendToObject(*current, name, value, destroyed);
        if (destroyed)
            break;
        Transform* transform = current->GetTransform();
        Transform* parent = transform ? transform->GetParent() : nullptr;
        current = parent ? parent->GetGameObject() : nullptr;
    }
    return called;
}

bool IsValidInvokeRepeatRate(float repeatRate)
{
    return repeatRate == 0.0f || repeatRate > kMinimumRepeatRate;
}

bool InvokeDelayed(MonoBehaviour& behaviour, const char* name, float delay, float repeatRate)
{
    if (!IsValidInvokeRepeatRate(repeatRate))
        return false;
    DelayedCallManager* manager = FindDelayedCallManager();
    if (!manager)
    {
        ErrorStringObject("Invoke: there is no delayed call manager; the call is dropped", behaviour.GetInstanceID());
        return false;
    }
    const size_t length = strlen(name) + 1;
    char* copy = static_cast<char*>(AllocateWithLabel(length, kMemMono, 1, __FILE__, __LINE__));
    memcpy(copy, name, length);
    manager->CallDelayed(&InvokeByNameCallback, &behaviour, delay, copy, repeatRate, &FreeName, kInvokeModes);
    return true;
}

void CancelInvoke(MonoBehaviour& behaviour, const char* name)
{
    if (DelayedCallManager* manager = FindDelayedCallManager())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeByNameCallback, &NameEquals,
                                   const_cast<char*>(name));
}

void CancelAllInvokes(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* manager = FindDelayedCallManager())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeByNameCallback, nullptr, nullptr);
}

bool IsInvoking(MonoBehaviour& behaviour, const char* name)
{
    DelayedCallManager* manager = FindDelayedCallManager();
    return manager &&
           manager->HasDelayedCall(behaviour.GetInstanceID(), &InvokeByNameCallback, &NameEquals, const_cast<char*>(name));
}

bool IsInvokingAny(MonoBehaviour& behaviour)
{
    DelayedCallManager* manager = FindDelayedCallManager();
    return manager && manager->HasDelayedCall(behaviour.GetInstanceID(), &InvokeByNameCallback, nullptr, nullptr);
}
