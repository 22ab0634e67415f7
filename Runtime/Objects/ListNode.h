#pragma once
// Intrusive circular doubly linked lists. A node lives inside the object it links (its owner), so
// linking and unlinking are constant time and allocate nothing. A list's head is itself a node
// whose neighbours are itself while the list is empty; a node in no list has null neighbours.

template <class T>
class ListNode
{
public:
    explicit ListNode(T* owner = nullptr) : m_Owner(owner) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    T* GetOwner() const { return m_Owner; }
    void SetOwner(T* owner) { m_Owner = owner; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

    // Unlinks the node from whatever list holds it, then links it in front of the position;
    // before a list's head means at the end of that list.
    void InsertBefore(ListNode& position)
    {
        RemoveFromList();
        m_Prev = position.m_Prev;
        m_Next = &position;
        m_Prev->m_Next = this;
        position.m_Prev = this;
    }
    // Nothing for a node in no list.
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

private:
    template <class>
    friend class List;

    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Owner;
};

template <class T>
class List
{
public:
    List() { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    // Every node still linked leaves the list, so none points at a dead head.
    ~List() { Clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    ListNode<T>* First() const { return IsEmpty() ? nullptr : m_Head.m_Next; }
    // The node after another of this list, null after the last.
    ListNode<T>* Next(const ListNode<T>& node) const { return node.m_Next == &m_Head ? nullptr : node.m_Next; }
    void PushBack(ListNode<T>& node) { node.InsertBefore(m_Head); }

    // Moves every node of the other list, in order, to the end of this one.
    void SpliceToEnd(List& other)
    {
        if (other.IsEmpty() || &other == this)
            return;
        ListNode<T>* first = other.m_Head.m_Next;
        ListNode<T>* last = other.m_Head.m_Prev;
        other.m_Head.m_Prev = other.m_Head.m_Next = &other.m_Head;
        first->m_Prev = m_Head.m_Prev;
        m_Head.m_Prev->m_Next = first;
        last->m_Next = &m_Head;
        m_Head.m_Prev = last;
    }

    void Clear()
    {
        while (!IsEmpty())
            m_Head.m_Next->RemoveFromList();
    }

private:
    ListNode<T> m_Head;
};
