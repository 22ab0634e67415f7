#include "Classes/ScriptMessageQueue.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <utility>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr int kMaxArgumentNesting = 10;

// One queued call; it owns copies of everything it holds.
struct ScriptMessage
{
    std::string objectName;
    std::string methodName;
    ScriptMessageArgument argument;
};

struct ScriptMessageQueue
{
    // Recursive: delivery runs scripts with the lock held, and they may send again.
    Mutex mutex;
    std::vector<ScriptMessage> messages;
};

// Made on first use by whichever thread comes first; the language makes that one-time creation
// safe when two threads arrive at once. Never destroyed: a plug-in thread may still send while
// the process exits and runs its static destructors.
ScriptMessageQueue& GetQueue()
{
    static ScriptMessageQueue* s_Queue = new ScriptMessageQueue();
    return *s_Queue;
}

ScriptMessageReceiver s_Receiver = nullptr;
// Main thread only, like the conversion itself.
int s_ArgumentNesting = 0;

MonoObject* ConvertByKind(const ScriptMessageArgument& argument)
{
    MonoDomain* domain = mono_domain_get();
    switch (argument.kind)
    {
    case ScriptMessageArgument::kInteger:
    {
        int32_t value = argument.integer;
        return mono_value_box(domain, mono_get_int32_class(), &value);
    }
    case ScriptMessageArgument::kFloat:
    {
        float value = argument.number;
        return mono_value_box(domain, mono_get_single_class(), &value);
    }
    case ScriptMessageArgument::kText:
        return reinterpret_cast<MonoObject*>(NewManagedStringFromUTF8Length(argument.text.data(), argument.text.size()));
    case ScriptMessageArgument::kList:
    {
        MonoArray* array = mono_array_new(domain, mono_get_object_class(), argument.children.size());
        for (size_t i = 0; i < argument.children.size(); ++i)
            mono_array_setref(array, i, ConvertScriptMessageArgument(argument.children[i]));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}

void Deliver(const ScriptMessage& message)
{
    const char* objectName = message.objectName.c_str();
    Transform* found = FindByAbsolutePath(objectName);
    Orvun::GameObject* target = found ? found->GetGameObject() : nullptr;
    if (!target)
    {
        ConsolePrintf("SendMessage: object %s not found!\n", objectName);
        return;
    }
    MonoObject* value = ConvertScriptMessageArgument(message.argument);
    const bool received = s_Receiver && s_Receiver(*target, message.methodName.c_str(), value);
    if (!received)
        ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n", objectName,
                      message.methodName.c_str());
}
}  // namespace

void SetScriptMessageReceiver(ScriptMessageReceiver receiver)
{
    s_Receiver = receiver;
}

void SendScriptMessage(const char* objectName, const char* methodName, const char* argument)
{
    ScriptMessage message;
    message.objectName = objectName ? objectName : "";
    message.methodName = methodName ? methodName : "";
    message.argument.kind = ScriptMessageArgument::kText;
    message.argument.text = argument ? argument : "";
    ScriptMessageQueue& queue = GetQueue();
    Mutex::AutoLock lock(queue.mutex);
    queue.messages.push_back(std::move(message));
}

void DispatchScriptMessages()
{
    ScriptMessageQueue& queue = GetQueue();
    Mutex::AutoLock lock(queue.mutex);
    // The count is read again each step: a script may append while it is being delivered to, and
    // the append may move the array, so each message is taken out before delivery.
    for (size_t i = 0; i < queue.messages.size(); ++i)
    {
        const ScriptMessage message = std::move(queue.messages[i]);
        Deliver(message);
    }
    // Keeps the capacity for the next frame.
    queue.messages.clear();
}

MonoObject* ConvertScriptMessageArgument(const ScriptMessageArgument& argument)
{
    MonoObject* value = nullptr;
    if (++s_ArgumentNesting <= kMaxArgumentNesting)
        value = ConvertByKind(argument);
    --s_ArgumentNesting;
    return value;
}
