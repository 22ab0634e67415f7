#pragma once
// The internal calls of ADBannerView and ADInterstitialAd over the shell's banner and interstitial
// wrappers. Scripts hold a wrapper as an opaque handle; a handle that is not a live wrapper of its
// kind (null, destroyed, or another kind) does nothing and answers false or zero. Main thread only:
// the managed finalisers queue their destroy calls to the main queue.

void RegisterAdBindings();
// Every wrapper still alive is destroyed (the host that draws them goes next).
void DestroyAllAdverts();
