#pragma once
// The spinning activity indicator: over the splash view while the engine starts (with the bundle's
// "Orvun_LoadingActivityIndicatorStyle"), later over the main display's view when the engine asks
// for it (with the player setting's style). At most one; it is drawn on the host's root view
// (Kits/Host/RootView), centred on the view it was added to. Main thread only.

class RootView;
class View;

class ActivityIndicator
{
public:
    // Style 0 large white, 1 white, 2 grey, as the platform's style values.
    ActivityIndicator(RootView& views, View* view, int style);
    ~ActivityIndicator();

    // Centres it on the view it was added to (on the root view when there is none); each frame's
    // layout pass calls it, so it follows the view's rotation.
    void LayoutSubviews();
    int GetStyle() const { return m_Style; }

    // Null when none is shown.
    static ActivityIndicator* Instance();

private:
    RootView& m_Views;
    View* m_View;
    int m_Style;
};

// Nothing when one is shown already or the style is below 0.
void ShowActivityIndicator(View* view, int style);
// With the player setting's style.
void ShowLoadingIndicator(View* view);
void HideActivityIndicator();
