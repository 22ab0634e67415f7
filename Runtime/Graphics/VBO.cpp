#include "Runtime/Graphics/VBO.h"

VBO::~VBO()
{
    if (m_List)
        m_List->Remove(*this);
}

VBOList::VBOList()
{
    m_Head.prev = &m_Head;
    m_Head.next = &m_Head;
}

VBOList::~VBOList()
{
    Clear();
}

void VBOList::Add(VBO& vbo)
{
    if (vbo.m_List)
        vbo.m_List->Remove(vbo);
    VBOListNode& node = vbo.m_ListNode;
    node.owner = &vbo;
    node.prev = m_Head.prev;
    node.next = &m_Head;
    m_Head.prev->next = &node;
    m_Head.prev = &node;
    vbo.m_List = this;
}

void VBOList::Remove(VBO& vbo)
{
    if (vbo.m_List != this)
        return;
    VBOListNode& node = vbo.m_ListNode;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node = VBOListNode();
    vbo.m_List = nullptr;
}

void VBOList::Clear()
{
    while (m_Head.next != &m_Head)
        Remove(*m_Head.next->owner);
}

size_t VBOList::Size() const
{
    size_t count = 0;
    for (const VBOListNode* node = m_Head.next; node != &m_Head; node = node->next)
        ++count;
    return count;
}

void VBOList::NotifyAll()
{
    for (VBOListNode* node = m_Head.next; node != &m_Head; node = node->next)
        node->owner->ForgetBuffers();
}
