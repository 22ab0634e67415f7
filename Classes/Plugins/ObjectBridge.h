#pragma once
// Host objects handed to scripts as opaque handles: the error of a failed web request and a
// notification of the host's notification centre. Each is reference-counted, the maker holding the
// first reference; the last release deletes it. Scripts hold raw handles, so every handle is
// looked up among the live objects before use: a stale, forged or wrong-kind handle is refused
// with an error, never read.

#include <cstdint>
#include <string>

struct Notification;
struct UrlResponse;

class BridgedObject
{
public:
    BridgedObject(const BridgedObject&) = delete;
    BridgedObject& operator=(const BridgedObject&) = delete;

    // The handle scripts receive.
    void* Handle() { return this; }

    // False (with an error) when the handle names no live object.
    static bool Retain(void* handle);
    static void Release(void* handle);

protected:
    BridgedObject();
    virtual ~BridgedObject();

    // The live object of that kind the handle names, or null with an error. The registry lock is
    // held by the caller.
    template <class T>
    static const T* Find(void* handle, const char* kind);

private:
    int m_References = 1;
};

class BridgedError : public BridgedObject
{
public:
    // A request that did not succeed: a completed transfer's HTTP status as its code and its
    // status line as description; a failed transfer code 0 and the library's text. The
    // connection reports no separate reason.
    static BridgedError* FromUrlResponse(const UrlResponse& response);

    BridgedError(int32_t code, std::string description, const char* reason);

    // 0 when the handle is refused.
    static int32_t Code(void* handle);
    // Null when the handle is refused (and the reason when there is none). Valid while the object
    // lives.
    static const char* Description(void* handle);
    static const char* Reason(void* handle);

private:
    int32_t m_Code;
    std::string m_Description;
    std::string m_Reason;
    bool m_HasReason;
};

class BridgedNotification : public BridgedObject
{
public:
    explicit BridgedNotification(const Notification& notification);

    // Null when the handle is refused; valid while the object lives.
    static const char* Name(void* handle);

private:
    std::string m_Name;
};
