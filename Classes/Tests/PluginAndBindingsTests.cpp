/*
 * Checks how render plugins are notified, the copy buffer and URL bindings, and the notifications
 * the app controller posts. Recording delegates state by bit mask which messages they answer and
 * keep a list of what reached them, so a test sends messages through an array delegate or the
 * notification center and compares the lists. The controller test subscribes to five notification
 * names, makes one call for each, and checks both the posted user info and the store of received
 * notifications. Each test builds its own host, which supplies the notification center and the
 * application.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/LibEntryPoints.h"
#include "Classes/OpenURL.h"
#include "Classes/OrvunAppController.h"
#include "Classes/ReceivedNotifications.h"
#include "Classes/Orvun/GlesHelper.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/SystemCopyBuffer.h"
#include "Kits/Host/Host.h"
#include <nlohmann/json.hpp>
#include "Runtime/Core/Testing/LogCapture.h"

namespace
{
// Answers only what it is told to and records what it hears.
class RecordingDelegate : public RenderPluginDelegate
{
public:
    // Render messages and life cycle messages have separate masks, so a delegate can answer one
    // kind and none of the other.
    RecordingDelegate(NotificationCenter& center, unsigned messages, unsigned lifeCycle = 0)
        : RenderPluginDelegate(center), m_Messages(messages), m_LifeCycle(lifeCycle)
    {
    }

    unsigned RespondsTo() const override { return m_Messages; }
    unsigned RespondsToLifeCycle() const override { return m_LifeCycle; }
    void MainDisplayInited(OrvunRenderingSurface* surface) override
    {
        heard.push_back("inited");
        // The base call keeps the surface that GetMainDisplaySurface returns later, so an override
        // that left it out would lose the surface.
        RenderPluginDelegate::MainDisplayInited(surface);
    }
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        // The sample count goes into the text to show that the caller's own parameters arrived,
        // not just the message.
        heard.push_back("before " + std::to_string(params->msaaSamples));
    }
    void OnAfterMainDisplaySurfaceRecreate() override { heard.push_back("after"); }
    void OnOrientationChange(int orientation) override { heard.push_back("orientation " + std::to_string(orientation)); }
    void OnFrameResolved() override { heard.push_back("resolved"); }
    void OnWillTerminate() override { heard.push_back("terminate"); }
    void DidBecomeActive(const Notification&) override { heard.push_back("became active"); }

    std::vector<std::string> heard;

private:
    unsigned m_Messages;
    unsigned m_LifeCycle;
};

TEST(RenderPluginDelegateTest, TheArrayForwardsEachMessageOnlyToThoseThatAnswerIt)
{
    Host host;
    auto resolvedOnly = std::make_shared<RecordingDelegate>(host.GetNotificationCenter(), RenderPluginDelegate::kOnFrameResolved);
    auto orientation = std::make_shared<RecordingDelegate>(
        host.GetNotificationCenter(), RenderPluginDelegate::kOnOrientationChange | RenderPluginDelegate::kOnFrameResolved |
                                          RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate);
    RenderPluginArrayDelegate array(host.GetNotificationCenter());
    // The array is itself a delegate, so the shell can address several plugins as if they were
    // one. It shares ownership of its elements, and the test's own pointers let it read the lists
    // afterwards.
    array.SetDelegateArray({resolvedOnly, orientation});
    OrvunRenderingSurface surface;
    // This is called directly and not through a mask. Both elements record it although neither
    // mask contains a bit for it.
    array.MainDisplayInited(&surface);
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    NotifyRenderDelegateWithArg(&array, RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate, &params);
    // No element answers this message or the terminate message below, so neither list has an entry
    // for them.
    NotifyRenderDelegate(&array, RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate);
    NotifyRenderDelegateWithArg(&array, RenderPluginDelegate::kOnOrientationChange, 3);
    NotifyRenderDelegate(&array, RenderPluginDelegate::kOnFrameResolved);
    NotifyRenderDelegate(&array, RenderPluginDelegate::kOnWillTerminate);

    // Every element hears that the display exists; the rest only where it answers.
    EXPECT_EQ((std::vector<std::string>{"inited", "resolved"}), resolvedOnly->heard);
    // The entries keep the order of the calls, and the 4 is the sample count set in the parameters
    // above.
    EXPECT_EQ((std::vector<std::string>{"inited", "before 4", "orientation 3", "resolved"}), orientation->heard);
    EXPECT_EQ(&surface, array.GetMainDisplaySurface());
    EXPECT_EQ(&surface, resolvedOnly->GetMainDisplaySurface());

    // The capture starts before the array is replaced, because the complaint about the null
    // element is logged while the new array is taken in.
    LogCapture log;
    array.SetDelegateArray({nullptr, resolvedOnly});
    // The null element is reported once and left out, while the valid one beside it still gets the
    // message.
    array.OnFrameResolved();
    EXPECT_EQ(1, log.Count("only render delegates can be added to RenderPluginArrayDelegate"));
    EXPECT_EQ("resolved", resolvedOnly->heard.back());
    // Three entries are the first inited and resolved plus this resolved: putting the delegate
    // into a new array did not announce the display to it again.
    EXPECT_EQ(3u, resolvedOnly->heard.size());
    // A null delegate hears nothing.
    NotifyRenderDelegate(nullptr, RenderPluginDelegate::kOnFrameResolved);
}

TEST(RenderPluginDelegateTest, AnInitedDelegateHearsTheLifeCycleMessagesItAnswers)
{
    Host host;
    // The render mask is 0 and only the life cycle mask has a bit. The display message is still
    // heard, because it does not depend on the mask.
    RecordingDelegate delegate(host.GetNotificationCenter(), 0, LifeCycleListener::kDidBecomeActive);
    delegate.MainDisplayInited(nullptr);
    for (const char* name : {kApplicationWillResignActiveNotification, kApplicationDidBecomeActiveNotification})
    {
        // Both names are posted, but only the second matches the bit the delegate answers.
        Notification notification;
        notification.name = name;
        host.GetNotificationCenter().Post(notification);
    }
    EXPECT_EQ((std::vector<std::string>{"inited", "became active"}), delegate.heard);
}

TEST(SmallBindingsTest, TheCopyBufferKeepsItsTextAndOpenURLIsRecorded)
{
    EXPECT_EQ("", GetSystemCopyBuffer());
    SetSystemCopyBuffer("copied text");
    EXPECT_EQ("copied text", GetSystemCopyBuffer());
    SetSystemCopyBuffer("");

    Host host;
    // The binding finds its application through the global shell host, so the host is set before
    // the call and cleared again before the local object is destroyed.
    SetShellHost(&host);
    // The capture must surround the call, since the binding prints the address as well as
    // recording it in the application.
    testing::internal::CaptureStdout();
    OpenURL("orvun://store");
    EXPECT_EQ("Open URL: orvun://store\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(std::vector<std::string>{"orvun://store"}, host.GetApplication().GetOpenedURLs());
    SetShellHost(nullptr);
}
}  // namespace

namespace
{
TEST(AppControllerNotificationsTest, CallbacksPostTheirNotificationsWithOnlyTheGivenKeys)
{
    Host host;
    OrvunAppController controller(host);
    std::vector<Notification> posted;
    // All five observers append to one vector, so its order is the order of the controller calls
    // and the indexes 0 to 4 below follow from it.
    for (const char* name : {"kOrvunOnOpenURL", "kOrvunDidReceiveLocalNotification", "kOrvunDidReceiveRemoteNotification",
                             "kOrvunDidRegisterForRemoteNotificationsWithDeviceToken",
                             "kOrvunDidFailToRegisterForRemoteNotificationsWithError"})
        host.GetNotificationCenter().AddObserver(name, [&](const Notification& n) { posted.push_back(n); });
    const std::string url = "orvun://open";
    const std::string annotation = "note";
    // The null third argument must leave out its key altogether instead of adding an empty value;
    // the comparison of the whole map below shows this.
    EXPECT_TRUE(controller.OpenURL(host.GetApplication(), &url, nullptr, &annotation));
    LocalNotification local;
    local.alertBody = "hi";
    controller.DidReceiveLocalNotification(host.GetApplication(), local);
    controller.DidReceiveRemoteNotification(host.GetApplication(), {{"aps", {{"badge", 2}}}, {"id", "x"}});
    controller.DidRegisterForRemoteNotifications(host.GetApplication(), nlohmann::json::binary({0xab, 0x12}));
    controller.DidFailToRegisterForRemoteNotifications(host.GetApplication(), {{"description", "no network"}});
    // The check stops the test if a notification is absent, because the lines after it index the
    // vector.
    ASSERT_EQ(5u, posted.size());
    EXPECT_EQ((std::map<std::string, std::string>{{"url", url}, {"annotation", annotation}}), posted[0].userInfo);
    EXPECT_EQ(&controller, posted[0].object);
    EXPECT_EQ("hi", posted[1].userInfo.at("alertBody"));
    // Text values are copied as they are, so x has no quotes, while any other JSON value is stored
    // as its serialized text.
    EXPECT_EQ((std::map<std::string, std::string>{{"aps", "{\"badge\":2}"}, {"id", "x"}}), posted[2].userInfo);
    // The token's bytes are written as lower case hex, two digits each: 0xab and 0x12 give ab12.
    // The received notifications keep the raw bytes instead.
    EXPECT_EQ("ab12", posted[3].userInfo.at("token"));
    EXPECT_EQ("no network", posted[4].userInfo.at("description"));

    // Each was then handed to the received notifications.
    const ReceivedNotifications& received = GetReceivedNotifications();
    ASSERT_EQ(1u, received.local.size());
    // The store keeps pointers, so the content is compared with the notification that was passed
    // in.
    EXPECT_EQ(local, *received.local[0]);
    ASSERT_EQ(1u, received.remote.size());
    EXPECT_EQ(2, received.remote[0]->badgeNumber);
    EXPECT_EQ((std::vector<uint8_t>{0xab, 0x12}), received.deviceToken);
    EXPECT_EQ("no network", received.registrationError);
}
}  // namespace
