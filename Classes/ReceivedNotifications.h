#pragma once
// The notifications the application received and its remote registration state, as scripts read
// them through NotificationServices. The application controller feeds them from the platform's
// callbacks and the launch options. The lists own their entries; scripts get copies, so clearing a
// list leaves what they hold alone. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Classes/RemoteNotificationRecord.h"
#include "Kits/Host/LocalNotification.h"

struct ReceivedNotifications
{
    std::vector<std::unique_ptr<LocalNotification>> local;
    std::vector<std::unique_ptr<RemoteNotificationRecord>> remote;
    // None until a registration is answered with a token.
    std::optional<std::vector<uint8_t>> deviceToken;
    // Empty for none.
    std::string registrationError;
};

ReceivedNotifications& GetReceivedNotifications();

void AddReceivedLocalNotification(const LocalNotification& notification);
void AddReceivedRemoteNotification(const nlohmann::json& payload);
// The token's bytes (a binary payload); a payload of another kind is refused with an error.
void SetRemoteNotificationDeviceToken(const nlohmann::json& token);
// The error's "description", or "unknown error" when it has none.
void SetRemoteNotificationError(const nlohmann::json& error);
// Empties the lists and forgets the registration: the application controller's end.
void ClearReceivedNotifications();
