#pragma once
// Lets the loading thread join the scripting runtime's current domain while it runs, so that it
// may read script fields and make managed objects. Start-up calls it once the runtime is up.

void ConnectLoadingThreadToScripting();
