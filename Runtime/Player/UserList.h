#pragma once
// Two-sided links between objects that notify each other (animation components and what they
// animate). A UserList links to many peers, lists or nodes; a UserListNode links into one list.
// Every link is known to both sides, so either side can unlink in constant time.

#include "Runtime/Core/Containers/DynamicArray.h"

class MessageIdentifier;
class Object;
class UserList;
class UserListNode;

struct UserListEntry
{
    // A UserList, or a UserListNode when backIndex is -1.
    void* peer;
    // The index of the matching entry in the peer list; -1 when the peer is a node.
    int backIndex;
};

class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Unlinks, then links into the list.
    void SetTarget(UserList& list);
    void Clear();
    bool IsInList() const { return m_Target != nullptr; }
    Object* GetOwner() const { return m_Owner; }

private:
    friend class UserList;
    Object* m_Owner;
    UserList* m_Target = nullptr;
    int m_Index = -1;
};

class UserList
{
public:
    explicit UserList(Object* owner);
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Links the two lists to each other.
    static void AddUser(UserList& a, UserList& b);
    // Every peer forgets this list.
    void Clear();
    // To the owner of every peer, last entry first; a receiver may unlink entries meanwhile.
    void SendMessage(const MessageIdentifier& message);
    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    Object* GetOwner() const { return m_Owner; }

private:
    friend class UserListNode;
    static Object* OwnerOf(const UserListEntry& entry);
    // Moves the last entry into place and fixes its peer's back link.
    void RemoveIndex(int index);

    Object* m_Owner;
    dynamic_array<UserListEntry> m_Entries;
};
