#pragma once
// Native replies to scripts: SendScriptMessage queues (object, method, text) from any thread;
// DispatchScriptMessages delivers everything queued, once per frame on the main thread, from the
// player loop. This is the one channel by which plug-ins, dialogs, web views and the location and
// language queries answer the game's scripts.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _MonoObject MonoObject;
namespace Orvun
{
class GameObject;
}

// A small tree value; SendScriptMessage only ever makes text, the other kinds are converted too.
struct ScriptMessageArgument
{
    enum Kind : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kList = 5,
    };

    Kind kind = kNone;
    int32_t integer = -1;
    float number = -1.0f;
    std::string text;
    std::vector<ScriptMessageArgument> children;
};

// Delivers one message to the scripts of a found, active game object; true when at least one
// script method received it. The script bridge's message sending fills it; while nothing does,
// no object has a receiver.
typedef bool (*ScriptMessageReceiver)(Orvun::GameObject& target, const char* methodName, MonoObject* value);
void SetScriptMessageReceiver(ScriptMessageReceiver receiver);

// Copies the three texts before it takes the queue's lock, so the caller's buffers may go as soon
// as it returns. Any thread; never calls into the script runtime.
void SendScriptMessage(const char* objectName, const char* methodName, const char* argument);

// Main thread, once per frame. Messages queued during the walk (by a script answering at once)
// are delivered in the same walk, after those queued before them.
void DispatchScriptMessages();

// The managed value a script method receives: a boxed int or float, a string (empty, never null,
// for empty text), an object array of the converted children, or null. Lists nested deeper than
// ten levels hold null at the eleventh. Main thread; the script runtime must be running.
MonoObject* ConvertScriptMessageArgument(const ScriptMessageArgument& argument);
