#pragma once
// The internal calls of LocalNotification, RemoteNotification and NotificationServices over the
// received lists (ReceivedNotifications) and the host's notification service. A managed
// notification keeps its native copy's address in its pointer field; an address the bindings did
// not make, or already freed, reads as no notification. Main thread only, apart from the
// finalisers' Destroy, which frees on the main queue.

void RegisterNotificationBindings();
// Frees every native copy scripts still hold: the scripts' end.
void DestroyAllNotificationWrappers();
