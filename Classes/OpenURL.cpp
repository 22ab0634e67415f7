/*
 * Passes the URL unchanged to the shell host's application object.
 */
#include "Classes/OpenURL.h"

#include "Classes/LibEntryPoints.h"
#include "Kits/Host/Host.h"

void OpenURL(const std::string& url)
{
    GetShellHost().GetApplication().OpenURL(url);
}
