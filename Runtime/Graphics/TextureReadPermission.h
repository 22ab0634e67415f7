#pragma once
// Whether scripts may read the screen back. Set at start; cleared for good once a downloaded
// texture whose server does not permit reading is handed out, so that its pixels cannot be read
// back from the screen.

bool IsScreenReadAllowed();
void ForbidScreenRead();
