/*
 * Turns a page loaded in the login view, or a button pressed in an alert, into a script message.
 * Show opens the view with a heap-allocated controller as its delegate; page loads then arrive at
 * DidFinishLoad, which compares hosts through HostOfUrl before it looks at the body. The
 * controller ends in DidFinishLoad or in DidClose, so nothing may touch it after either has
 * deleted it. ShowScriptAlert needs no controller: its callback carries all it uses.
 */
#include "Classes/Plugins/MiniWebController.h"

#include <algorithm>
#include <cctype>

#include "Classes/Plugins/LoginResult.h"
#include "Classes/ScriptMessageQueue.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"

std::string HostOfUrl(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    const size_t begin = scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    std::string authority = url.substr(begin, end - begin);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (authority.empty())
        return {};
    // A bracketed IPv6 address is full of colons, so only "]:" marks its port: "[::1]:8080" is cut
    // to "[::1]".
    const size_t port = authority[0] == '[' ? authority.find("]:") : authority.rfind(':');
    if (port != std::string::npos)
        authority.erase(authority[0] == '[' ? port + 1 : port);
    std::transform(authority.begin(), authority.end(), authority.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return authority;
}

void MiniWebController::Show(Host& host, const std::string& url)
{
    // The host draws no web page: in a window only the scenario's pages could answer the view, and
    // without them it would stand open, unseen, for good.
    if (host.GetOptions().window && !host.ScenarioHasPending(ScenarioEventKind::kWebPage))
    {
        AlertService::Alert alert;
        alert.message = "The web page cannot be shown in this window: " + url;
        alert.buttons = {"OK"};
        LogString("MiniWebController: " + alert.message);
        host.GetAlerts().Show(alert);
        return;
    }
    MiniWebController* controller = new MiniWebController(host, url);
    controller->m_View = host.GetWebViews().Open(url, controller);
}

void MiniWebController::DidFinishLoad(const std::string& url, const std::string& body)
{
    // Another site the user browsed to must not log the player in.
    const std::string loginHost = HostOfUrl(webUrl);
    // An empty login host accepts no page; otherwise two addresses without a host would compare
    // equal.
    if (loginHost.empty() || HostOfUrl(url) != loginHost)
        return;
    std::string reply;
    if (ExtractLoginResult(body, reply) != LoginResult::kFound)
        return;
    SendScriptMessage("Login", "LoginByDravena", reply.c_str());
    m_Host.GetWebViews().Close(m_View);
    delete this;
}

// Reports the error and leaves the controller alive, so a later load can still give a result.
void MiniWebController::DidFailLoad(const std::string& error)
{
    AlertService::Alert alert;
    alert.message = error;
    alert.buttons = {"OK"};
    m_Host.GetAlerts().Show(alert);
}

void MiniWebController::DidClose()
{
    delete this;
}

void ShowScriptAlert(Host& host, const std::string& message, const std::vector<std::string>& buttons,
                     const std::string& object, const std::string& method)
{
    AlertService::Alert alert;
    alert.title = "Nhắc nhở！";
    alert.message = message;
    alert.buttons = buttons;
    // Captured by value, because the caller's strings may be gone when the player answers.
    alert.answer = [object, method, message, buttons](int button) {
        // A number outside the list is logged as it is and still answers "NO".
        const bool known = button >= 0 && static_cast<size_t>(button) < buttons.size();
        LogString("MessageBox: \"" + message + "\" is answered " +
                  (known ? "\"" + buttons[static_cast<size_t>(button)] + "\"" : "with button " + std::to_string(button)));
        SendScriptMessage(object.c_str(), method.c_str(), button == 0 ? "YES" : "NO");
    };
    // Headless, the run's output is where a scenario's author sees what the player is asked and
    // what the scenario answered.
    LogString("MessageBox: \"" + message + "\" is shown");
    host.GetAlerts().Show(alert);
}
