#pragma once
// Engine messages: each is declared once, as a static MessageIdentifier, with its parameter kind
// and options. At start-up the registry gives every declared message a dense ID in byte-wise
// name order and keeps a copy of each declaration, which script assets read to match their
// methods to messages.

#include <map>
#include <string>
#include <vector>

enum MessageOptions
{
    kMessageSendToScripts = 1,  // also delivered to script components
    kMessageNoID = 2,           // never gets an ID and is never sent
    kMessageEnabledOnly = 4,    // script components receive it only while enabled
};

// Parameter kinds beside the class IDs of object parameters; 0 is no parameter.
enum MessageParameterKind
{
    kMessageParameterNone = 0,
    kMessageParameterInt = 100000,
    kMessageParameterBool = 100001,
    kMessageParameterFloat = 100002,
    kMessageParameterManagedObject = 100003,
    kMessageParameterCollision = 100004,
    kMessageParameterVelocityChange = 100005,
    kMessageParameterAnimatorMove = 100006,
    kMessageParameterCollision2D = 100007,
};

struct MessageIdentifier
{
    // Appends the declaration to the process-wide list; declarations are static and live to the
    // end of the run. Copies are records only.
    MessageIdentifier(const char* name, int options, int parameterClassID = kMessageParameterNone,
                      const char* scriptParameterClassName = nullptr);
    MessageIdentifier(const MessageIdentifier&) = default;

    const char* name;
    // The managed type (namespace OrvunEngine) a script method must take, for messages whose
    // integer stands for a managed value type; or null.
    const char* scriptParameterClassName;
    int messageID;  // -1 until assigned
    int parameterClassID;
    int options;
};

class MessageRegistry
{
public:
    // Conflicting declarations of one name are reported; the first one stays.
    void AssignMessageIDs();

    int GetMessageCount() const { return static_cast<int>(m_Messages.size()); }
    // IDs run from 0 to GetMessageCount() - 1.
    const MessageIdentifier& GetMessageRecord(int messageID) const { return m_Messages[messageID]; }
    const char* GetMessageName(int messageID) const { return m_Messages[messageID].name; }
    int GetParameterClassID(int messageID) const { return m_Messages[messageID].parameterClassID; }
    // -1 for a name without an ID.
    int FindMessageID(const char* name) const;

private:
    std::vector<MessageIdentifier> m_Messages;
    std::map<std::string, int> m_MessageIDByName;
};

// Null before InitializeMessageRegistry and after DestroyMessageRegistry.
MessageRegistry* GetMessageRegistry();
// After the class registry is built and before any class's initialise callback.
void InitializeMessageRegistry();
void DestroyMessageRegistry();
// At shut-down; the declarations themselves are static.
void DestroyMessageIdentifierList();
