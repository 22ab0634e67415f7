/*
 * Turns the declared messages and the handlers that classes register into the tables that delivery
 * reads. InitializeMessageRegistry gives out the IDs and opens a staging list, the registration
 * calls fill that list by class ID, and BuildMessageHandlers merges each class with its base chain
 * and hands the list to the registry, which derives one support bit per class and message. Until
 * that last step the class count is 0, so support tests answer false. Afterwards Dispatch reads
 * the merged tables, while SetSupported flips single bits and tracks paused pairs.
 */
#include "Runtime/Objects/MessageRegistry.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"

namespace
{
// The class tables that the classes' initialise callbacks fill before BuildMessageHandlers.
struct MessageHandlerStaging
{
    // Indexed by class ID; an ID without a class just keeps an empty table.
    ClassMessageTables tables;
    // The highest class ID derived from Component; -1 until first needed.
    int highestComponentClassID = -1;
};

MessageRegistry* s_MessageRegistry = nullptr;
// Set and cleared together with the registry; null is how the registration calls know that they
// came too early or too late.
MessageHandlerStaging* s_Staging = nullptr;

bool SameText(const char* a, const char* b)
{
    // The pointer comparison also makes two nulls equal; a null against a text is unequal and
    // never reaches strcmp.
    return a == b || (a && b && strcmp(a, b) == 0);
}

void ReportConflicts(const MessageRecord& first, const MessageRecord& other)
{
    const std::string definitions = std::string("There are conflicting definitions of the message: ") + first.name +
                                    ". The parameter of one message has to be the same across all definitions of "
                                    "that message.";
    // Kind and script type are checked apart, so a pair that differs in both logs the same text
    // twice.
    if (first.parameterClassID != other.parameterClassID)
        ErrorString(definitions);
    if (!SameText(first.scriptParameterClassName, other.scriptParameterClassName))
        ErrorString(definitions);
    if (first.options != other.options)
        ErrorString(std::string("There are conflicting options of the message: ") + first.name);
}

int HighestComponentClassID()
{
    if (s_Staging->highestComponentClassID < 0)
    {
        std::vector<int> classIDs;
        ClassRegistry::FindAllDerivedClasses(Orvun::Component::kClassID, classIDs, false);
        // back() is the highest ID only because the list is taken to be in ascending order. An
        // empty result is stored as 0 rather than -1, so the search is not repeated.
        s_Staging->highestComponentClassID = classIDs.empty() ? 0 : classIDs.back();
    }
    return s_Staging->highestComponentClassID;
}

// The staging table of the class, the list grown to hold every component class; null (reported)
// when registration is not open or the message has no ID.
ClassMessageTable* StagingTableFor(int classID, const char* what)
{
    if (!s_Staging)
    {
        ErrorString(FormatString("%s: the message registry is not initialized.", what));
        return nullptr;
    }
    if (classID < 0 || classID >= ClassRegistry::kClassCount)
    {
        ErrorString(FormatString("%s: class ID %d is out of range.", what, classID));
        return nullptr;
    }
    // Makes room for all component classes at once: with 200 as the highest component ID,
    // registering class 60 grows the list to 201 tables, and class 220 would later grow it to 221.
    // Growth can move the tables, so a returned pointer holds only until the next call.
    const size_t count = static_cast<size_t>(std::max(classID, HighestComponentClassID())) + 1;
    if (s_Staging->tables.size() < count)
        s_Staging->tables.resize(count);
    return &s_Staging->tables[classID];
}
}  // namespace

// The ID must not be negative, which RegisterMessageCallback checks. Registering the same message
// again replaces the earlier handler.
void ClassMessageTable::SetHandler(int messageID, MessageHandler handler, int parameterClassID)
{
    if (m_Handlers.size() <= static_cast<size_t>(messageID))
    {
        // Both arrays keep one length; InheritFrom relies on it when it sizes and reads both by
        // the handler count.
        m_Handlers.resize(messageID + 1, nullptr);
        m_ParameterClassIDs.resize(messageID + 1, 0);
    }
    m_Handlers[messageID] = handler;
    m_ParameterClassIDs[messageID] = parameterClassID;
}

void ClassMessageTable::SetAllMessagesHandler(MessageHandler handler, CanHandleMessageFunction canHandle)
{
    m_AllMessagesHandler = handler;
    m_CanHandle = canHandle;
}

void ClassMessageTable::InheritFrom(const ClassMessageTable& base)
{
    if (m_Handlers.size() < base.m_Handlers.size())
    {
        m_Handlers.resize(base.m_Handlers.size(), nullptr);
        m_ParameterClassIDs.resize(base.m_Handlers.size(), 0);
    }
    for (size_t i = 0; i < base.m_Handlers.size(); ++i)
    {
        // A null handler is what marks a slot as empty. The kind moves along with the handler, so
        // that BuildSupportMatrix checks an inherited handler against the kind it was registered
        // with.
        if (!m_Handlers[i])
        {
            m_Handlers[i] = base.m_Handlers[i];
            m_ParameterClassIDs[i] = base.m_ParameterClassIDs[i];
        }
    }
    // Handler and test are inherited as a pair. A class with its own handler but no test does not
    // pick up the base's test.
    if (!m_AllMessagesHandler)
    {
        m_AllMessagesHandler = base.m_AllMessagesHandler;
        m_CanHandle = base.m_CanHandle;
    }
}

bool ClassMessageTable::HasHandler(const MessageRecord& message) const
{
    return GetHandler(message.messageID) || (m_AllMessagesHandler && (message.options & kMessageSendToScripts));
}

void MessageRegistry::AssignMessageIDs()
{
    std::map<const char*, const MessageIdentifier*, NameLess> byName;
    for (int i = 0; i < GetDeclaredMessageCount(); ++i)
    {
        const MessageIdentifier& declaration = GetDeclaredMessage(i);
        if (declaration.options & kMessageWithoutID)
            continue;
        // emplace leaves an existing entry alone, which is what makes the first declaration of a
        // name win.
        auto inserted = byName.emplace(declaration.name, &declaration);
        if (!inserted.second)
            ReportConflicts(*inserted.first->second, declaration);
    }

    m_Messages.clear();
    m_MessageIDByName.clear();
    m_Messages.resize(byName.size());
    int messageID = 0;
    for (const auto& entry : byName)
    {
        // The map is walked in name order, so IDs do not depend on the order of static
        // initialisation: B, A, C declared in that order get 1, 0, 2. The keys are the
        // declarations' own text pointers, which must outlive the registry.
        m_MessageIDByName[entry.first] = messageID;
        m_Messages[messageID] = *entry.second;
        m_Messages[messageID].messageID = messageID;
        ++messageID;
    }

    // Looking the ID up by name also reaches repeated declarations that were not kept, so all
    // declarations of a name share one ID.
    for (int i = 0; i < GetDeclaredMessageCount(); ++i)
    {
        MessageIdentifier& declaration = GetDeclaredMessage(i);
        if (!(declaration.options & kMessageWithoutID))
            declaration.messageID = GetMessageID(declaration.name);
    }
}

// Layouts count up across registries, so that a summary kept from an earlier one is stale too.
void MessageRegistry::NewPauseLayout()
{
    static uint32_t s_LastLayout = 0;
    m_PauseLayout = ++s_LastLayout;
}

void MessageRegistry::SetSupported(int classID, int messageID, bool supported)
{
    if (static_cast<uint32_t>(classID) >= m_ClassCount || static_cast<uint32_t>(messageID) >= m_MessageCount)
        return;
    // Bits are grouped by message, the same layout IsSupported reads: with 200 classes, message 3
    // and class 54 give bit 654, which is bit 14 of word 20.
    const uint32_t bit = static_cast<uint32_t>(messageID) * m_ClassCount + static_cast<uint32_t>(classID);
    const bool handled = m_ClassTables[classID].HasHandler(m_Messages[messageID]);
    if (supported && handled)
        m_Supported[bit >> 5] |= 1u << (bit & 31);
    else
        m_Supported[bit >> 5] &= ~(1u << (bit & 31));

    // A class without a handler is never a receiver and needs no bit.
    uint32_t pauseBit = GetPauseBit(classID, messageID);
    if (!pauseBit && handled)
    {
        // The limit keeps the shift below 32, the width of the mask. The third pair gets 1 << 2 =
        // 4; a pair that finds no bit left keeps pauseBit 0, and the mask updates below then
        // change nothing.
        if (m_PausableReceivers.size() < 32)
        {
            pauseBit = 1u << m_PausableReceivers.size();
            m_PausableReceivers.emplace_back(classID, messageID);
        }
        else
            m_PauseBitsRanOut = true;
        // Needed even when the bits have run out, because a summary noted earlier does not know
        // that this receiver can now be paused.
        NewPauseLayout();
    }
    // Reads the matrix back so that the paused mask agrees with what was really stored.
    if (IsSupported(classID, messageID))
        m_PausedBits &= ~pauseBit;
    else
        m_PausedBits |= pauseBit;
}

uint32_t MessageRegistry::GetPauseBit(int classID, int messageID) const
{
    for (size_t i = 0; i < m_PausableReceivers.size(); ++i)
    {
        if (m_PausableReceivers[i].first == classID && m_PausableReceivers[i].second == messageID)
            return 1u << i;
    }
    return 0;
}

void MessageRegistry::BuildSupportMatrix(ClassMessageTables& tables)
{
    m_PausableReceivers.clear();
    m_PausedBits = 0;
    m_PauseBitsRanOut = false;
    NewPauseLayout();
    m_ClassTables.clear();
    // Swapping with the emptied member takes the tables without copying them and leaves the
    // caller's list empty.
    m_ClassTables.swap(tables);
    m_MessageCount = static_cast<uint32_t>(m_MessageIDByName.size());
    m_ClassCount = static_cast<uint32_t>(m_ClassTables.size());
    // Rounds up to whole words: 201 classes and 50 messages need 10050 bits, so 315 words.
    m_Supported.assign((static_cast<size_t>(m_ClassCount) * m_MessageCount + 31) / 32, 0);

    for (uint32_t classID = 0; classID < m_ClassCount; ++classID)
    {
        const ClassMessageTable& table = m_ClassTables[classID];
        for (uint32_t messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            const MessageRecord& message = m_Messages[messageID];
            bool handled = table.HasHandler(message);
            const int registered = table.GetParameterClassID(messageID);
            // A registered kind of 0 passes for any message: it stands for a handler that takes no
            // parameter, and is also what an all-messages handler yields, having no slot of its
            // own.
            if (handled && registered != 0 && registered != message.parameterClassID)
            {
                ErrorString(FormatString("The message: %s in the class with classID: %d uses a parameter type that is "
                                         "different from the message's parameter type: %d != %d.",
                                         message.name, classID, registered, message.parameterClassID));
                handled = false;
            }
            if (handled)
            {
                const uint32_t bit = messageID * m_ClassCount + classID;
                m_Supported[bit >> 5] |= 1u << (bit & 31);
            }
        }
    }
}

void MessageRegistry::Dispatch(int classID, Object* object, int messageID, MessageData& data) const
{
    // Nothing is range-checked here; an unsupported pair could index past the tables or call a
    // null handler.
    const ClassMessageTable& table = m_ClassTables[classID];
    if (MessageHandler handler = table.GetHandler(messageID))
        handler(object, messageID, data);
    else
        table.GetAllMessagesHandler()(object, messageID, data);
}

// Asks the handler tables and not the support bits, so a paused message still counts as handled.
// The casts turn a negative ID into a huge number that fails the range test.
bool MessageRegistry::CanHandle(int classID, Object* object, int messageID) const
{
    if (static_cast<uint32_t>(classID) >= m_ClassCount || static_cast<uint32_t>(messageID) >= m_MessageCount)
        return false;
    const ClassMessageTable& table = m_ClassTables[classID];
    if (table.GetHandler(messageID))
        return true;
    if (!table.GetAllMessagesHandler() || !(m_Messages[messageID].options & kMessageSendToScripts))
        return false;
    // Without a test the all-messages handler takes every message it is given.
    MessageData empty;
    // The test gets data with no parameter, so its answer can depend only on the receiver and the
    // message.
    return !table.GetCanHandle() || table.GetCanHandle()(object, messageID, empty);
}

int MessageRegistry::GetMessageID(const char* name) const
{
    auto found = m_MessageIDByName.find(name);
    return found == m_MessageIDByName.end() ? -1 : found->second;
}

MessageRegistry* GetMessageRegistry()
{
    return s_MessageRegistry;
}

void InitializeMessageRegistry()
{
    // Starting over from nothing lets this be called again; the declarations then get their IDs
    // anew.
    DestroyMessageRegistry();
    s_MessageRegistry = ORVUN_NEW(kMemNewDelete, MessageRegistry);
    s_Staging = ORVUN_NEW(kMemNewDelete, MessageHandlerStaging);
    s_MessageRegistry->AssignMessageIDs();
}

void DestroyMessageRegistry()
{
    // The static declarations keep the IDs they were given, so a non-negative messageID does not
    // prove that a registry exists.
    ORVUN_DELETE(kMemNewDelete, s_MessageRegistry);
    ORVUN_DELETE(kMemNewDelete, s_Staging);
    s_MessageRegistry = nullptr;
    s_Staging = nullptr;
}

void RegisterMessageCallback(int classID, const MessageIdentifier& message, MessageHandler handler,
                             int parameterClassID)
{
    ClassMessageTable* table = StagingTableFor(classID, "RegisterMessageCallback");
    if (!table)
        return;
    // An ID of -1 means the declaration has kMessageWithoutID or was made after the IDs were
    // assigned.
    if (message.messageID < 0)
    {
        ErrorString(FormatString("RegisterMessageCallback: the message %s has no message ID.", message.name));
        return;
    }
    table->SetHandler(message.messageID, handler, parameterClassID);
}

void RegisterAllMessagesHandler(int classID, MessageHandler handler, CanHandleMessageFunction canHandle)
{
    if (ClassMessageTable* table = StagingTableFor(classID, "RegisterAllMessagesHandler"))
        table->SetAllMessagesHandler(handler, canHandle);
}

void BuildMessageHandlers()
{
    if (!s_Staging)
    {
        ErrorString("BuildMessageHandlers: the message registry is not initialized.");
        return;
    }
    int highestClassID = -1;
    for (int classID = 0; classID < ClassRegistry::kClassCount; ++classID)
    {
        if (ClassRegistry::FindClass(classID))
            highestClassID = classID;
    }
    ClassMessageTables& tables = s_Staging->tables;
    // Gives every class up to the highest registered ID a table, even one that registered nothing,
    // so that it can inherit and the lookups by base ID find an entry.
    tables.resize(static_cast<size_t>(highestClassID + 1));
    for (int classID = 0; classID <= highestClassID; ++classID)
    {
        const ClassRecord* record = ClassRegistry::FindClass(classID);
        if (!record)
            continue;
        // Walks from the nearest base to the root, and since InheritFrom fills only empty slots,
        // the nearest handler wins. Walking the whole chain makes the result independent of
        // whether a base with a higher ID has been merged yet.
        for (const ClassRecord* base = record->base; base; base = base->base)
            tables[classID].InheritFrom(tables[base->classID]);
    }
    s_MessageRegistry->BuildSupportMatrix(tables);
    tables.clear();
}
