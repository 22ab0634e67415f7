/*
 * Checks the two dialog services, which hold what is on show and wait for a scripted reply. Alerts
 * are a queue answered from the oldest, while web views are a stack where page events go to the
 * view opened last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/DialogServices.h"
#include "Kits/Host/ScenarioEvent.h"

namespace
{
TEST(AlertServiceTest, ATouchDismissesTheOldestAlertWithItsButton)
{
    AlertService alerts;
    std::vector<std::string> answers;
    // With no alert on show the touch has nothing to dismiss, and the result says so.
    EXPECT_FALSE(alerts.Touch(0));
    alerts.Show({"t", "first", {"OK"}, [&](int button) {
                     answers.push_back("first " + std::to_string(button));
                     // An answer may show the next alert; it waits behind the others.
                     alerts.Show({"t", "third", {"OK"}, [&](int b) { answers.push_back("third " + std::to_string(b)); }});
                 }});
    alerts.Show({"t", "second", {"Yes", "No"}, [&](int button) { answers.push_back("second " + std::to_string(button)); }});
    EXPECT_TRUE(alerts.Touch(1));
    // The first alert is gone and its answer has already run, so the two left are "second" and the
    // newly added "third", in that order.
    ASSERT_EQ(2u, alerts.GetShown().size());
    EXPECT_EQ("second", alerts.GetShown().front().message);
    EXPECT_TRUE(alerts.Touch(0));
    EXPECT_TRUE(alerts.Touch(0));
    EXPECT_FALSE(alerts.Touch(0));
    EXPECT_EQ((std::vector<std::string>{"first 1", "second 0", "third 0"}), answers);
}

class RecordingView : public WebViewDelegate
{
public:
    void DidFinishLoad(const std::string& url, const std::string& body) override { events.push_back(url + " " + body); }
    void DidFailLoad(const std::string& error) override { events.push_back("failed " + error); }
    void DidClose() override { events.push_back("closed"); }
    std::vector<std::string> events;
};

ScenarioEvent Page(WebPageEvent kind, const std::string& text, const std::string& url = "")
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kWebPage;
    event.webPage = kind;
    event.text = text;
    event.webPageUrl = url;
    return event;
}

TEST(WebViewServiceTest, PagesGoToTheTopViewAndAClosedViewIsGone)
{
    WebViewService views;
    RecordingView under;
    RecordingView top;
    // No view is open, so the page is refused. It is not held for the next view either: "lost"
    // appears in neither record.
    EXPECT_FALSE(views.Deliver(Page(WebPageEvent::kLoaded, "lost")));
    views.Open("http://a/login", &under);
    const int topId = views.Open("http://b/login", &top);
    EXPECT_TRUE(views.Deliver(Page(WebPageEvent::kLoaded, "one")));
    EXPECT_TRUE(views.Deliver(Page(WebPageEvent::kLoaded, "two", "http://c/next")));
    EXPECT_TRUE(views.Deliver(Page(WebPageEvent::kFailed, "offline")));
    // Closing from the page's side tells the delegate and removes the view, leaving one open.
    EXPECT_TRUE(views.Deliver(Page(WebPageEvent::kClosed, "")));
    EXPECT_EQ((std::vector<std::string>{"http://b/login one", "http://c/next two", "failed offline", "closed"}),
              top.events);
    ASSERT_EQ(1u, views.GetOpen().size());
    // The view has already gone, so closing it by its id again must change nothing: the view
    // underneath stays open and receives the next page.
    views.Close(topId);
    EXPECT_TRUE(views.Deliver(Page(WebPageEvent::kLoaded, "three")));
    EXPECT_EQ(std::vector<std::string>{"http://a/login three"}, under.events);
}
}  // namespace
