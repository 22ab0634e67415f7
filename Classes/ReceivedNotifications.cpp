/*
 * Keeps one process-wide record that the Add and Set functions write through the same accessor
 * readers use. New notifications go to the end of their list, so each list stays in arrival order.
 * The token and the error are stored independently: setting one leaves the other as it was.
 */
#include "Classes/ReceivedNotifications.h"

#include <nlohmann/json.hpp>

#include "Runtime/Core/Logging/Log.h"

ReceivedNotifications& GetReceivedNotifications()
{
    static ReceivedNotifications s_Received;
    return s_Received;
}

void AddReceivedLocalNotification(const LocalNotification& notification)
{
    GetReceivedNotifications().local.push_back(std::make_unique<LocalNotification>(notification));
}

void AddReceivedRemoteNotification(const nlohmann::json& payload)
{
    GetReceivedNotifications().remote.push_back(
        std::make_unique<RemoteNotificationRecord>(RemoteNotificationRecord::FromPayload(payload)));
}

void SetRemoteNotificationDeviceToken(const nlohmann::json& token)
{
    ReceivedNotifications& received = GetReceivedNotifications();
    // get_binary throws on any other kind of value, so this check has to come first.
    if (!token.is_binary())
    {
        ErrorString("The remote-notification device token is not data; it is ignored.");
        return;
    }
    received.deviceToken = std::vector<uint8_t>(token.get_binary().begin(), token.get_binary().end());
}

void SetRemoteNotificationError(const nlohmann::json& error)
{
    // For a value that is not an object, end() stands for a failed search, so the test below stops
    // before it dereferences anything.
    const auto description = error.is_object() ? error.find("description") : error.end();
    const bool hasText =
        description != error.end() && description->is_string() && !description->get_ref<const std::string&>().empty();
    GetReceivedNotifications().registrationError = hasText ? description->get<std::string>() : "unknown error";
}

void ClearReceivedNotifications()
{
    // Assigning a fresh value destroys the owned entries, so no pointer into the lists may be kept
    // across this call.
    GetReceivedNotifications() = ReceivedNotifications();
}
