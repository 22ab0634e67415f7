// Feeds arbitrary text to the scenario reader, as a hand-written or damaged scenario file would
// be. Whatever the text, parsing must end with every line's event or with a reason per bad line,
// and a refused scenario must say so in its formatted errors. The notification lines it reads
// (payloads, tokens, registration errors) then go to the notification service of an application
// not yet launched, whose launch option must be the payload as an object.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ScenarioFuzz
//   mkdir -p build/fuzz/corpus-scenario && build/fuzz/Fuzz/ScenarioFuzz build/fuzz/corpus-scenario -max_total_time=120

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "Kits/Host/Application.h"
#include "Kits/Host/NotificationService.h"
#include "Kits/Host/PlatformValue.h"
#include "Kits/Host/ScenarioParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScenarioParser parser;
    const bool parsed = parser.Parse(text);
    if (parsed != parser.GetErrors().empty())
        std::abort();
    for (const ScenarioError& error : parser.GetErrors())
    {
        // Every bad line says which it is and why.
        if (error.line <= 0 || error.reason.empty())
            std::abort();
    }
    if (!parsed && parser.FormatErrors("fuzz.jsonl").empty())
        std::abort();
    Application application;
    NotificationService notifications(application);
    for (const ScenarioEvent& event : parser.GetEvents())
    {
        if (event.kind == ScenarioEventKind::kRemoteRegistration && !event.registrationFailed && event.bytes.empty())
            std::abort();
        notifications.Deliver(event);
        if (event.kind != ScenarioEventKind::kRemoteNotification)
            continue;
        const nlohmann::json* payload = application.GetLaunchRemoteNotification();
        if (!payload || !payload->is_object())
            std::abort();
        if (PlatformValue::FromJson(*payload).kind != PlatformValue::Kind::kDictionary)
            std::abort();
    }
    return 0;
}
