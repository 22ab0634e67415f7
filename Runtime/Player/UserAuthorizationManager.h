#pragma once
// The user's permissions for the web camera (mode bit 1) and the microphone (bit 2), both granted
// from the start on this platform, and the one request that may be pending. While a request is
// pending, a hidden game object with the script "UserAuthorizationDialog" lets the GUI ask the
// question; the script answers through ReplyToUserAuthorizationRequest. Main thread only.

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;

enum UserAuthorizationMode : uint32_t
{
    kUserAuthorizationWebCam = 1,
    kUserAuthorizationMicrophone = 2,
};

class UserAuthorizationManager
{
public:
    // Done at once when a request is pending already (logged) or every bit is granted; otherwise
    // pending until the reply. The caller owns the one reference it is handed.
    AsyncOperation* RequestUserAuthorization(uint32_t mode);
    bool HasUserAuthorization(uint32_t mode) const { return (mode & m_Granted) == mode; }
    // remember is not used.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember);
    uint32_t GetRequestedMode() const { return m_Requested; }
    // Called by the GUI every frame: makes the dialog while a request is pending and destroys it
    // once none is. Null when nothing is requested or the dialog script does not exist.
    MonoBehaviour* GetDialogBehaviour();

private:
    uint32_t m_Granted = 3;
    uint32_t m_Requested = 0;
    // Holds one reference while pending.
    AsyncOperation* m_Pending = nullptr;
    int m_Dialog = 0;
};

UserAuthorizationManager& GetUserAuthorizationManager();
