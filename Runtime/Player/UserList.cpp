/*
 * Keeps mirrored links in step: an entry stores the position of its match in the peer, so a push,
 * move or removal on one side has to be reflected on the other. RemoveIndex is the shared step
 * that closes gaps; it leaves the peer of the removed entry alone, and its callers deal with that
 * side.
 */
#include "Runtime/Player/UserList.h"

#include <algorithm>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageIdentifier.h"

UserList::UserList(Object* owner) : m_Owner(owner), m_Entries(kMemDynamicArray)
{
}

// With 2 entries in a and 3 in b, a's new entry stores 3 and b's stores 2; the minus one is there
// because a has already grown.
void UserList::AddUser(UserList& a, UserList& b)
{
    a.m_Entries.push_back({&b, b.GetSize()});
    b.m_Entries.push_back({&a, a.GetSize() - 1});
}

void UserList::RemoveIndex(int index)
{
    m_Entries[index] = m_Entries.back();
    m_Entries.resize_uninitialized(m_Entries.size() - 1);
    // The removed entry was the last one, so nothing moved and no back link needs fixing.
    if (index >= GetSize())
        return;
    const UserListEntry& moved = m_Entries[index];
    if (moved.backIndex == -1)
        static_cast<UserListNode*>(moved.peer)->m_Index = index;
    else
        static_cast<UserList*>(moved.peer)->m_Entries[moved.backIndex].backIndex = index;
}

void UserList::Clear()
{
    // Each peer drops its side; the last entry goes first so that no entry of this list moves.
    while (!m_Entries.empty())
    {
        const int index = GetSize() - 1;
        const UserListEntry entry = m_Entries[index];
        if (entry.backIndex == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.peer);
            node->m_Target = nullptr;
            node->m_Index = -1;
            m_Entries.resize_uninitialized(index);
        }
        else
        {
            m_Entries.resize_uninitialized(index);
            static_cast<UserList*>(entry.peer)->RemoveIndex(entry.backIndex);
        }
    }
}

Object* UserList::OwnerOf(const UserListEntry& entry)
{
    return entry.backIndex == -1 ? static_cast<UserListNode*>(entry.peer)->GetOwner()
                                 : static_cast<UserList*>(entry.peer)->GetOwner();
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    int i = GetSize();
    while (i > 0)
    {
        if (Object* owner = OwnerOf(m_Entries[i - 1]))
        {
            MessageData data;
            Orvun::SendMessageToObject(*owner, message, data);
        }
        // A receiver may have shortened the list: of 5 entries with 3 gone after the first
        // message, min(2, 4) resumes at 2.
        i = std::min(GetSize(), i - 1);
    }
}

void UserListNode::SetTarget(UserList& list)
{
    Clear();
    m_Target = &list;
    m_Index = list.GetSize();
    list.m_Entries.push_back({this, -1});
}

void UserListNode::Clear()
{
    if (!m_Target)
        return;
    m_Target->RemoveIndex(m_Index);
    m_Target = nullptr;
    m_Index = -1;
}
