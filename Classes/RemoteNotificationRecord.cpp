/*
 * Builds a record from a push payload in one pass over its top-level keys, with the contents of
 * "aps" handed to small typed readers. Each reader writes its output only when the key is present
 * with a usable kind, so the record's defaults survive otherwise. A missing key is silent; only a
 * wrong kind is logged.
 */
#include "Classes/RemoteNotificationRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "Runtime/Core/Logging/Log.h"

namespace
{
using nlohmann::json;

void WarnSkipped(const char* key, const char* expected)
{
    WarningString(std::string("The remote notification's \"") + key + "\" is not " + expected + "; it is skipped.");
}

void ReadText(const json& dictionary, const char* key, std::string& out)
{
    const auto found = dictionary.find(key);
    if (found == dictionary.end())
        return;
    if (found->is_string())
        out = found->get<std::string>();
    else
        WarnSkipped(key, "a text");
}

// The platform's integer value of a number, which cuts a fraction and saturates.
void ReadInteger(const json& dictionary, const char* key, int32_t& out)
{
    const auto found = dictionary.find(key);
    if (found == dictionary.end())
        return;
    // NaN is refused here because clamping would leave it NaN, and converting that to an integer
    // is undefined.
    if (!found->is_number() || (found->is_number_float() && std::isnan(found->get<double>())))
    {
        WarnSkipped(key, "a number");
        return;
    }
    // Signed integers are clamped as 64-bit values. Unsigned ones go through double with the
    // fractions, since one above the signed 64-bit maximum would turn negative if read as int64_t.
    // So 3000000000 gives 2147483647, and -2.7 gives -2.
    if (found->is_number_integer() && !found->is_number_unsigned())
        out = static_cast<int32_t>(std::clamp<int64_t>(found->get<int64_t>(), INT32_MIN, INT32_MAX));
    else
        out = static_cast<int32_t>(std::clamp<double>(std::trunc(found->get<double>()), INT32_MIN, INT32_MAX));
}

// A plain text alert sets only the body and leaves hasAction at its default of true; a dictionary
// can change both.
void ReadAlert(const json& alert, RemoteNotificationRecord& record)
{
    if (alert.is_string())
    {
        record.alertBody = alert.get<std::string>();
        return;
    }
    if (!alert.is_object())
    {
        WarnSkipped("alert", "a text or a dictionary");
        return;
    }
    ReadText(alert, "body", record.alertBody);
    // A number counts as a boolean here: 0 clears hasAction and any other value sets it.
    const auto showView = alert.find("show-view");
    if (showView == alert.end())
        return;
    if (showView->is_boolean())
        record.hasAction = showView->get<bool>();
    else if (showView->is_number())
        record.hasAction = showView->get<double>() != 0.0;
    else
        WarnSkipped("show-view", "a boolean");
}
}  // namespace

RemoteNotificationRecord RemoteNotificationRecord::FromPayload(const json& payload)
{
    RemoteNotificationRecord record;
    if (!payload.is_object())
    {
        WarningString("The remote notification's payload is not a dictionary; it is skipped.");
        return record;
    }
    for (const auto& item : payload.items())
    {
        if (item.key() != "aps")
        {
            // The kind changes only once there is an entry to hold, so a payload with nothing but
            // "aps" keeps the user info null.
            if (record.userInfo.kind != PlatformValue::Kind::kDictionary)
                record.userInfo.kind = PlatformValue::Kind::kDictionary;
            record.userInfo.entries.emplace_back(item.key(), PlatformValue::FromJson(item.value()));
            continue;
        }
        const json& aps = item.value();
        if (!aps.is_object())
        {
            WarnSkipped("aps", "a dictionary");
            continue;
        }
        // The presence check is required: operator[] on a constant JSON object must not be given a
        // missing key.
        if (aps.contains("alert"))
            ReadAlert(aps["alert"], record);
        ReadInteger(aps, "badge", record.badgeNumber);
        ReadText(aps, "sound", record.soundName);
    }
    return record;
}
