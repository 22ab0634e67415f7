#include "Runtime/Objects/MessageRegistry.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
std::vector<MessageIdentifier*>* s_MessageIdentifiers = nullptr;
MessageRegistry* s_MessageRegistry = nullptr;

bool SameText(const char* a, const char* b)
{
    return (a == nullptr) == (b == nullptr) && (!a || strcmp(a, b) == 0);
}

void ReportConflicts(const MessageIdentifier& first, const MessageIdentifier& other)
{
    const std::string name(first.name);
    if (first.parameterClassID != other.parameterClassID)
        ErrorString("There are conflicting definitions of the message: " + name +
                    ". The parameter of one message has to be the same across all definitions of that message.");
    if (!SameText(first.scriptParameterClassName, other.scriptParameterClassName))
        ErrorString("There are conflicting definitions of the message: " + name +
                    ". The parameter of one message has to be the same across all definitions of that message.");
    if (first.options != other.options)
        ErrorString("There are conflicting options of the message: " + name);
}
}  // namespace

MessageIdentifier::MessageIdentifier(const char* name, int options, int parameterClassID,
                                     const char* scriptParameterClassName)
    : name(name),
      scriptParameterClassName(scriptParameterClassName),
      messageID(-1),
      parameterClassID(parameterClassID),
      options(options)
{
    if (!s_MessageIdentifiers)
        s_MessageIdentifiers = new std::vector<MessageIdentifier*>();
    s_MessageIdentifiers->push_back(this);
}

void MessageRegistry::AssignMessageIDs()
{
    std::map<std::string, const MessageIdentifier*> byName;
    if (s_MessageIdentifiers)
    {
        for (const MessageIdentifier* declared : *s_MessageIdentifiers)
        {
            if (declared->options & kMessageNoID)
                continue;
            auto inserted = byName.emplace(declared->name, declared);
            if (!inserted.second)
                ReportConflicts(*inserted.first->second, *declared);
        }
    }

    m_Messages.clear();
    m_MessageIDByName.clear();
    m_Messages.reserve(byName.size());
    for (const auto& entry : byName)
    {
        const int messageID = static_cast<int>(m_Messages.size());
        m_MessageIDByName[entry.first] = messageID;
        m_Messages.push_back(*entry.second);
        m_Messages.back().messageID = messageID;
    }
    if (!s_MessageIdentifiers)
        return;
    for (MessageIdentifier* declared : *s_MessageIdentifiers)
    {
        if (!(declared->options & kMessageNoID))
            declared->messageID = m_MessageIDByName[declared->name];
    }
}

int MessageRegistry::FindMessageID(const char* name) const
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
    if (!s_MessageRegistry)
        s_MessageRegistry = ORVUN_NEW(kMemNewDelete, MessageRegistry);
    s_MessageRegistry->AssignMessageIDs();
}

void DestroyMessageRegistry()
{
    ORVUN_DELETE(kMemNewDelete, s_MessageRegistry);
    s_MessageRegistry = nullptr;
}

void DestroyMessageIdentifierList()
{
    delete s_MessageIdentifiers;
    s_MessageIdentifiers = nullptr;
}
