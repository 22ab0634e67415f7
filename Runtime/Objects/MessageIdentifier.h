#pragma once
// Engine messages: named notifications sent to the components of a game object. Each is declared
// once as a static MessageIdentifier with its parameter kind and options; the message registry
// gives every declared message its dense ID at start-up.

#include <cstdint>
#include <cstring>

typedef struct _MonoObject MonoObject;

// What a message carries: nothing, an object of a class (the class ID, 1 to 234) or one of these.
enum MessageParameterKind
{
    kMessageNoParameter = 0,
    kMessageIntParameter = 100000,
    kMessageBoolParameter = 100001,
    kMessageFloatParameter = 100002,
    kMessageManagedObjectParameter = 100003,
    kMessageCollisionParameter = 100004,
    kMessageVelocityChangeParameter = 100005,
    kMessageAnimatorMoveParameter = 100006,
    kMessageCollision2DParameter = 100007,
};

enum MessageOptions
{
    // Also delivered to script components through their all-messages handler.
    kMessageSendToScripts = 1,
    // Never gets an ID and is never sent.
    kMessageWithoutID = 2,
    // Script components receive it only while they are enabled.
    kMessageSendToScriptsWhenEnabled = 4,
};

// The fields of a declaration; the registry keeps copies indexed by message ID.
struct MessageRecord
{
    const char* name;
    // The managed value type (namespace OrvunEngine) a script method must take, for messages whose
    // integer stands for one; null otherwise.
    const char* scriptParameterClassName;
    int messageID;  // -1 until assigned
    int parameterClassID;
    uint32_t options;
};

class MessageIdentifier : public MessageRecord
{
public:
    // Appends the record to the process-wide list of declarations.
    MessageIdentifier(const char* name, uint32_t options, int parameterClassID,
                      const char* scriptParameterClassName = nullptr);
    // A record that goes away leaves the list, so the list never points at a dead record.
    ~MessageIdentifier();
    MessageIdentifier(const MessageIdentifier&) = delete;
    MessageIdentifier& operator=(const MessageIdentifier&) = delete;
};

// The declarations in declaration order.
int GetDeclaredMessageCount();
MessageIdentifier& GetDeclaredMessage(int index);
// Engine shut-down: frees the list; the records themselves are static.
void DestroyMessageIdentifierList();

// What a sender passes with a message, on its stack.
struct MessageData
{
    MessageData() = default;
    MessageData(int parameterKind, intptr_t parameterValue) : kind(parameterKind), value(parameterValue) {}
    // An object of the class the message takes.
    template <class T>
    static MessageData FromObject(int classID, T* object)
    {
        return MessageData(classID, reinterpret_cast<intptr_t>(object));
    }
    static MessageData FromInt(int integer) { return MessageData(kMessageIntParameter, integer); }
    static MessageData FromBool(bool flag) { return MessageData(kMessageBoolParameter, flag ? 1 : 0); }
    // A float travels as its bits in the data word's low 32 bits, so no fraction is lost.
    static MessageData FromFloat(float number)
    {
        uint32_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        return MessageData(kMessageFloatParameter, static_cast<intptr_t>(bits));
    }

    template <class T>
    T* GetObject() const
    {
        return reinterpret_cast<T*>(value);
    }
    int GetInt() const { return static_cast<int>(value); }
    bool GetBool() const { return value != 0; }
    float GetFloat() const
    {
        const uint32_t bits = static_cast<uint32_t>(value);
        float number;
        std::memcpy(&number, &bits, sizeof number);
        return number;
    }

    int kind = kMessageNoParameter;
    // The integer or bool, or the object or record pointer.
    intptr_t value = 0;
    // For kMessageManagedObjectParameter.
    MonoObject* managedObject = nullptr;
};
