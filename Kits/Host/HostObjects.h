#pragma once
// The platform's reference-counted objects that native code hands to scripts as opaque pointers:
// an error (code, description, reason) and a notification (name). Texts are UTF-8. An object is
// made with one reference, its maker's; the last Release deletes it. The count may change on any
// thread (scripts release their wrappers from the collector's finaliser thread); the texts never
// change once made.

#include <atomic>
#include <string>

class HostObject
{
public:
    HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    void Retain();
    // Deletes the object when this was the last reference.
    void Release();
    int GetReferenceCount() const { return m_References; }

protected:
    virtual ~HostObject() = default;

private:
    std::atomic<int> m_References{1};
};

class HostError : public HostObject
{
public:
    HostError(int code, std::string description, std::string reason)
        : m_Code(code), m_Description(std::move(description)), m_Reason(std::move(reason))
    {
    }
    int GetCode() const { return m_Code; }
    const std::string& GetDescription() const { return m_Description; }
    const std::string& GetReason() const { return m_Reason; }

private:
    int m_Code;
    std::string m_Description;
    std::string m_Reason;
};

class HostNotification : public HostObject
{
public:
    explicit HostNotification(std::string name) : m_Name(std::move(name)) {}
    const std::string& GetName() const { return m_Name; }

private:
    std::string m_Name;
};
