#pragma once
// Interface orientation: the engine decides which orientations are allowed (automatic rotation
// within the enabled set, or one fixed orientation); the shell answers the root controller's
// rotation questions from that decision, forces an orientation when the engine asks for one, and
// keeps the engine, the status bar, the keyboard and the render plug-in told of the content's
// orientation. Orientation codes: 1 portrait, 2 upside down, 3 and 4 the landscapes, 5 automatic
// rotation (requested only). Main thread only.

class Host;
class RootViewController;

int GetContentOrientation();
void SetContentOrientation(int orientation);
// Set by the movie controller when it rotated: the game follows at the next frame.
void SetPendingOrientation(int orientation);
// Set by the screen manager when its allowed-autorotation mask changes.
void RequestRotationAttempt();

// Once a frame, from repaint, before the surface check.
void ApplyOrientationRequests();
void ForceOrientation(int orientation);
// Turns the content to a view controller's interface orientation (1 to 4, else portrait).
void OrientToViewController(int interfaceOrientation);
// Turns the content to the splash screen controller's orientation; nothing without a splash.
void ApplyInitialOrientation();

// 1 to 4 unchanged, anything else portrait.
int ToUIOrientation(int orientation);
// 1 to 4 with the enabled-orientation bit (1, 2, 4, 8); anything else portrait with 1.
int ToEngineOrientation(int orientation, int& mask);
// The main screen's bounds in points, sides swapped for the landscapes.
void OrientationBounds(int orientation, float& width, float& height);

// The methods added to the root controller when launching finishes for the first time.
bool ShouldAutorotateToInterfaceOrientation(int orientation);
unsigned SupportedInterfaceOrientations();
bool ShouldAutorotate();
bool PrefersStatusBarHidden();
int PreferredStatusBarStyle();

// Gives the host's root controller the rotation answers (its system decides which it asks) and
// makes this module's controller base hear its rotations.
void AttachRootViewController(Host& host);

// The controller base: relays the platform's rotation to the view and posts
// "kOrvunViewWillRotate" and "kOrvunViewDidRotate" with the controller as object.
void WillRotateToInterfaceOrientation(int orientation);
void DidRotateFromInterfaceOrientation(int orientation);

// Back to the process's start (no content orientation, no pending request); for a new host.
void ResetOrientationState();
