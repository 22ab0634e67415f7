#pragma once
// The login page shown over the game: a web view on the host's web views. It owns itself from
// Show until a page yields a login result or the user closes it. A page yields a result only when
// it comes from the login address's own host.

#include <string>

#include "Kits/Host/DialogServices.h"

class Host;

class MiniWebController : public WebViewDelegate
{
public:
    static void Show(Host& host, const std::string& url);

    void DidFinishLoad(const std::string& url, const std::string& body) override;
    void DidFailLoad(const std::string& error) override;
    void DidClose() override;

private:
    MiniWebController(Host& host, const std::string& url) : m_Host(host), webUrl(url) {}

    Host& m_Host;
    std::string webUrl;
    int m_View = 0;
};

// The host name of an address ("http://user@Host:80/x" gives "host"); empty when it has none.
std::string HostOfUrl(const std::string& url);

// An alert over the game whose answer goes to a script: "YES" for the first button, "NO" for any
// other.
void ShowScriptAlert(Host& host, const std::string& message, const std::vector<std::string>& buttons,
                     const std::string& object, const std::string& method);
