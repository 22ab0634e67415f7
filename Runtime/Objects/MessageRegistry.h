#pragma once
// The dense message IDs, the per-class handler tables and the class x message support matrix.
// Built once at start-up on the main thread and read-only afterwards (but for support bits a
// module switches off while it moves transforms itself), so that sending a message costs one bit
// test per component and one indexed call per handling component.

#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Objects/MessageIdentifier.h"

class Object;

typedef void (*MessageHandler)(Object* receiver, int messageID, MessageData& data);
// Whether the receiver's all-messages handler really takes the message (for scripts: whether the
// script has the method).
typedef bool (*CanHandleMessageFunction)(Object* receiver, int messageID, MessageData& data);

template <class T>
using MessageRegistryAllocator = STLAllocator<T, kMemNewDelete>;

class ClassMessageTable
{
public:
    // Grows both arrays to messageID + 1; new slots are null and 0.
    void SetHandler(int messageID, MessageHandler handler, int parameterClassID);
    void SetAllMessagesHandler(MessageHandler handler, CanHandleMessageFunction canHandle);
    // Every empty slot takes the base's handler and parameter kind; an unset all-messages handler
    // and test take the base's.
    void InheritFrom(const ClassMessageTable& base);
    // A handler of its own, or an all-messages handler for a message scripts receive.
    bool HasHandler(const MessageRecord& message) const;

    MessageHandler GetHandler(int messageID) const
    {
        return static_cast<size_t>(messageID) < m_Handlers.size() ? m_Handlers[messageID] : nullptr;
    }
    int GetParameterClassID(int messageID) const
    {
        return static_cast<size_t>(messageID) < m_ParameterClassIDs.size() ? m_ParameterClassIDs[messageID] : 0;
    }
    MessageHandler GetAllMessagesHandler() const { return m_AllMessagesHandler; }
    CanHandleMessageFunction GetCanHandle() const { return m_CanHandle; }

private:
    std::vector<MessageHandler, MessageRegistryAllocator<MessageHandler>> m_Handlers;
    std::vector<int, MessageRegistryAllocator<int>> m_ParameterClassIDs;
    MessageHandler m_AllMessagesHandler = nullptr;
    CanHandleMessageFunction m_CanHandle = nullptr;
};

typedef std::vector<ClassMessageTable, MessageRegistryAllocator<ClassMessageTable>> ClassMessageTables;

class MessageRegistry
{
public:
    // From the declarations: records with kMessageWithoutID are left out; conflicting declarations
    // of a name are reported and the first one kept; IDs follow the byte-wise order of the names.
    void AssignMessageIDs();
    // Takes over the merged tables and fills the support matrix. A handler registered with another
    // parameter kind than its message's is reported and not used.
    void BuildSupportMatrix(ClassMessageTables& tables);

    bool IsSupported(int classID, int messageID) const
    {
        if (static_cast<uint32_t>(classID) >= m_ClassCount || static_cast<uint32_t>(messageID) >= m_MessageCount)
            return false;
        const uint32_t bit = static_cast<uint32_t>(messageID) * m_ClassCount + static_cast<uint32_t>(classID);
        return (m_Supported[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Pauses (or resumes) delivery of a message to one class's objects, as a module does while it
    // moves transforms itself. Only a class that handles the message is switched back on.
    void SetSupported(int classID, int messageID, bool supported);

    // Each class and message a module has paused gets a bit of its own (up to 32), so that a game
    // object can tell with one test that every receiver it has is paused: it notes the bits of its
    // receivers, and whether it has a receiver without one, for the layout it read.
    uint32_t GetPauseBit(int classID, int messageID) const;
    // The bits whose class and message are paused now.
    uint32_t GetPausedBits() const { return m_PausedBits; }
    // Changes whenever bits are handed out or the matrix is rebuilt, never back to an earlier value.
    uint32_t GetPauseLayout() const { return m_PauseLayout; }
    // More pairs were paused than there are bits: those without one count as receivers always.
    bool PauseBitsRanOut() const { return m_PauseBitsRanOut; }

    // The class's handler for the message, else its all-messages handler. Callers test
    // IsSupported first, which guarantees that one of the two exists.
    void Dispatch(int classID, Object* object, int messageID, MessageData& data) const;
    bool CanHandle(int classID, Object* object, int messageID) const;

    // Messages with an ID; known from AssignMessageIDs on.
    int GetMessageCount() const { return static_cast<int>(m_Messages.size()); }
    int GetClassCount() const { return static_cast<int>(m_ClassCount); }
    // -1 for a name without an ID.
    int GetMessageID(const char* name) const;
    const char* GetMessageName(int messageID) const { return m_Messages[messageID].name; }
    int GetParameterClassID(int messageID) const { return m_Messages[messageID].parameterClassID; }
    MessageRecord GetMessageRecord(int messageID) const { return m_Messages[messageID]; }

private:
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };

    void NewPauseLayout();

    std::vector<uint32_t, MessageRegistryAllocator<uint32_t>> m_Supported;
    // Index = bit: (class, message).
    std::vector<std::pair<int, int>, MessageRegistryAllocator<std::pair<int, int>>> m_PausableReceivers;
    uint32_t m_PausedBits = 0;
    uint32_t m_PauseLayout = 0;
    bool m_PauseBitsRanOut = false;
    ClassMessageTables m_ClassTables;
    uint32_t m_ClassCount = 0;
    uint32_t m_MessageCount = 0;
    std::vector<MessageRecord, MessageRegistryAllocator<MessageRecord>> m_Messages;
    std::map<const char*, int, NameLess, MessageRegistryAllocator<std::pair<const char* const, int>>> m_MessageIDByName;
};

// Null before InitializeMessageRegistry and after DestroyMessageRegistry.
MessageRegistry* GetMessageRegistry();

// Start-up, after the class registry is built and before any class's initialise callback: makes
// the registry and the empty staging list of class tables, then assigns the message IDs.
void InitializeMessageRegistry();
// Frees the registry and the staging list (the game object class's clean-up callback).
void DestroyMessageRegistry();

// Native handler registration by the classes' initialise callbacks. A message must have its ID.
void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandler handler,
                             int parameterClassID);
void RegisterAllMessagesHandler(int classID, MessageHandler handler, CanHandleMessageFunction canHandle);
// Once, after every class registered its handlers: each class inherits what it lacks from its
// base classes, nearest first; then the registry takes over the tables.
void BuildMessageHandlers();
