#pragma once
// Alerts and web views shown over the game. The scenario stands for the user: an "alert" line
// touches a button of the oldest alert shown, a "webPage" line is what the top-most web view
// loaded (its body and address), failed to load, or the user's touch of its close button.
// Main thread only.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Kits/Host/ScenarioEvent.h"

class AlertService
{
public:
    using Answer = std::function<void(int buttonIndex)>;
    struct Alert
    {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        Answer answer;
    };

    void Show(Alert alert) { m_Shown.push_back(std::move(alert)); }
    // Oldest first.
    const std::deque<Alert>& GetShown() const { return m_Shown; }
    // Dismisses the oldest alert with that button; false when none is shown.
    bool Touch(int buttonIndex);

private:
    std::deque<Alert> m_Shown;
};

// Where a windowed run shows the oldest alert, in the units of the picture it lies on (the
// window's points for the mouse, the frame's pixels for drawing): a panel in the middle, its
// message in the upper part and a row of equal buttons at the bottom.
struct AlertRect
{
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct AlertLayout
{
    AlertRect panel;
    AlertRect message;
    std::vector<AlertRect> buttons;
    // The text's pixel size, in the same units.
    float textSize = 0;
};

AlertLayout LayOutAlert(size_t buttonCount, float width, float height);

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void DidFinishLoad(const std::string& url, const std::string& body) = 0;
    virtual void DidFailLoad(const std::string& error) = 0;
    // The user closed the view; it is gone.
    virtual void DidClose() = 0;
};

class WebViewService
{
public:
    struct View
    {
        int id;
        std::string url;
        WebViewDelegate* delegate;
    };

    // A view over the others, loading the address; its id.
    int Open(const std::string& url, WebViewDelegate* delegate);
    // Removes the view without telling its delegate (its owner closes it).
    void Close(int id);
    const std::vector<View>& GetOpen() const { return m_Open; }
    // A "webPage" line for the top-most view: a page without an address of its own comes from the
    // view's opening address. False when no view is open.
    bool Deliver(const ScenarioEvent& event);

private:
    std::vector<View> m_Open;
    int m_NextId = 1;
};
