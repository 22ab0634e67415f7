/*
 * Tracks which permissions are granted and carries one request from the call to the reply. A
 * request that is not yet covered stores its mode and a pending operation; GetDialogBehaviour,
 * polled by the GUI, sees the mode and makes the dialog. The reply clears the mode, which
 * completes the operation and lets the next poll destroy the dialog.
 */
#include "Runtime/Player/UserAuthorizationManager.h"

#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
constexpr const char* kDialogScript = "UserAuthorizationDialog";
constexpr int kHideInHierarchy = 1;

// Done once nothing is requested any more.
class UserAuthorizationManagerOperation : public AsyncOperation
{
public:
    explicit UserAuthorizationManagerOperation(const UserAuthorizationManager& manager) : m_Manager(manager) {}
    bool IsDone() override { return m_Manager.GetRequestedMode() == 0; }
    float GetProgress() override { return 0.0f; }

private:
    const UserAuthorizationManager& m_Manager;
};

// Answers a request that needs no question: done from the start.
class UserAuthorizationManagerErrorOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

// The dialog's instance ID; 0 when it could not be made. The script may destroy it in Awake.
int CreateDialog()
{
    Orvun::GameObject* dialog = Orvun::CreateGameObjectWithHideFlags("", true, kHideInHierarchy, "Transform", nullptr);
    if (!dialog)
        return 0;
    // Taken before the component is added, since the object may be gone after that. The ID is also
    // returned when the script is missing; the bare object then stays known, and the error is not
    // logged again on each poll.
    const int instanceID = dialog->GetInstanceID();
    MonoManager* scripts = GetMonoManagerPtr();
    MonoScript* script = scripts ? scripts->FindRuntimeScript(kDialogScript) : nullptr;
    std::string errorText;
    if (!script)
        errorText = "The user authorization dialog needs the script class 'UserAuthorizationDialog'; without it the "
                    "request stays pending.";
    else
        Orvun::AddComponentWithChecks(*dialog, MonoBehaviour::kClassID, script, &errorText);
    if (!errorText.empty())
        ErrorStringObject(errorText, instanceID);
    return instanceID;
}
}  // namespace

AsyncOperation* UserAuthorizationManager::RequestUserAuthorization(uint32_t mode)
{
    if (m_Pending)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    // With the initial mask 3, modes 0 to 3 end here. Mode 4 gives 4 & 3 = 0, which is not 4, and
    // goes on to wait for a reply.
    if (HasUserAuthorization(mode))
        return new UserAuthorizationManagerErrorOperation();
    m_Requested = mode;
    m_Pending = new UserAuthorizationManagerOperation(*this);
    // This reference belongs to the manager and is given up in ReplyToUserAuthorizationRequest;
    // the other one goes to the caller.
    m_Pending->Retain();
    return m_Pending;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    if (granted)
        m_Granted |= m_Requested;
    // Cleared after a refusal too, so the operation completes either way and the requester has to
    // ask HasUserAuthorization for the outcome. It must precede InvokeCoroutine, as IsDone reads
    // it.
    m_Requested = 0;
    if (AsyncOperation* pending = m_Pending)
    {
        // Cleared before the coroutine is invoked, so that code run from there can make a new
        // request. The local pointer keeps the reference until Release.
        m_Pending = nullptr;
        pending->InvokeCoroutine();
        pending->Release();
    }
}

MonoBehaviour* UserAuthorizationManager::GetDialogBehaviour()
{
    Orvun::GameObject* dialog = PPtr<Orvun::GameObject>(m_Dialog).Get();
    if (m_Requested == 0)
    {
        // A refused destruction keeps the dialog known, so that a later frame tries again.
        if (dialog)
            Orvun::DestroyObjectWithChecks(dialog);
        if (!PPtr<Orvun::GameObject>(m_Dialog).Get())
            m_Dialog = 0;
        return nullptr;
    }
    if (!dialog)
    {
        m_Dialog = CreateDialog();
        // Looked up again by ID, because the script may have destroyed the object while it was
        // being made.
        dialog = PPtr<Orvun::GameObject>(m_Dialog).Get();
    }
    return dialog ? CheckedObjectCast<MonoBehaviour>(dialog->GetComponentExactType(MonoBehaviour::kClassID)) : nullptr;
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    // Made on the first call and kept until the program ends, so the reference held by a pending
    // operation stays valid.
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}
