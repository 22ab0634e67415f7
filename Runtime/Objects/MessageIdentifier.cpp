#include "Runtime/Objects/MessageIdentifier.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
typedef std::vector<MessageIdentifier*, STLAllocator<MessageIdentifier*, kMemNewDelete>> DeclarationList;

// Declarations run during static initialisation in any order of source files, so the list is made
// on the first one; a pointer starts out null before any constructor runs.
DeclarationList* s_MessageIdentifiers = nullptr;
}  // namespace

MessageIdentifier::MessageIdentifier(const char* messageName, uint32_t messageOptions, int parameterKind,
                                     const char* scriptParameterType)
{
    name = messageName;
    scriptParameterClassName = scriptParameterType;
    messageID = -1;
    parameterClassID = parameterKind;
    options = messageOptions;
    if (!s_MessageIdentifiers)
        s_MessageIdentifiers = ORVUN_NEW(kMemNewDelete, DeclarationList);
    s_MessageIdentifiers->push_back(this);
}

MessageIdentifier::~MessageIdentifier()
{
    if (!s_MessageIdentifiers)
        return;
    DeclarationList& list = *s_MessageIdentifiers;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int GetDeclaredMessageCount()
{
    return s_MessageIdentifiers ? static_cast<int>(s_MessageIdentifiers->size()) : 0;
}

MessageIdentifier& GetDeclaredMessage(int index)
{
    return *(*s_MessageIdentifiers)[index];
}

void DestroyMessageIdentifierList()
{
    ORVUN_DELETE(kMemNewDelete, s_MessageIdentifiers);
    s_MessageIdentifiers = nullptr;
}
