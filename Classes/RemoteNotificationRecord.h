#pragma once
// A remote notification as scripts read it, made from the payload the push service delivered: the
// "aps" dictionary gives the alert (a text, or a dictionary with "body" and "show-view"), the badge
// and the sound; every other top-level key goes into the user info.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Kits/Host/PlatformValue.h"

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badgeNumber = 0;
    std::string soundName;
    // A dictionary of the payload's other keys, or null when it had none.
    PlatformValue userInfo;

    // A value of the wrong kind ("body" that is not a text, a "badge" that is not a number...) is
    // skipped with a warning naming its key; the rest is still read.
    static RemoteNotificationRecord FromPayload(const nlohmann::json& payload);
};
