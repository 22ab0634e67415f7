/*
 * Feeds hand-made readings into the touch source, the motion and location services and a whole
 * host, then checks what their clients are told. The touch test goes through a responder that
 * copies a touch's state during the callback, because the same object is updated by later events.
 * The motion and location tests deliver the same kind of reading before, during and after updates
 * run, so that both the forwarding and the dropping are seen. The last test sends scenario events
 * through the host to check which kinds it accepts as device events.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/Host.h"

namespace
{
// One callback as it looked when it arrived. Phase, places and time are copied out because a later
// event changes the same Touch object. The pointers in `changed` are kept to compare identity: the
// source releases a touch on the event after its end, so they must not be followed once the run is
// over.
struct Delivery
{
    std::string callback;
    TouchPhase phase;
    std::vector<Touch*> changed;
    size_t all;
    TouchPoint location;
    TouchPoint previous;
    double timestamp;
};

class RecordingResponder : public TouchResponder
{
public:
    explicit RecordingResponder(const View& view) : m_View(view) {}
    void TouchesBegan(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { Record("began", t, all); }
    void TouchesMoved(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { Record("moved", t, all); }
    void TouchesEnded(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override { Record("ended", t, all); }
    void TouchesCancelled(const std::vector<Touch*>& t, const std::vector<Touch*>& all) override
    {
        Record("cancelled", t, all);
    }

    std::vector<Delivery> deliveries;

private:
    // Reads the first changed touch only, so a callback has to carry at least one. That suffices
    // here because each reading is about a single finger.
    void Record(const char* callback, const std::vector<Touch*>& touches, const std::vector<Touch*>& all)
    {
        deliveries.push_back({callback, touches[0]->GetPhase(), touches, all.size(),
                              touches[0]->LocationInView(m_View), touches[0]->PreviousLocationInView(m_View),
                              touches[0]->GetTimestamp()});
    }

    // Held by reference: the view must outlive the responder, which is why the test declares it
    // first.
    const View& m_View;
};

TouchReading Reading(TouchPhase phase, int finger, float x, float y)
{
    TouchReading reading;
    reading.phase = phase;
    reading.finger = finger;
    reading.x = x;
    reading.y = y;
    return reading;
}

TEST(TouchSourceTest, EachFingerKeepsOneTouchObjectUntilTheEventAfterItsEnd)
{
    View view(320, 480);
    view.SetOrigin(10, 20);
    RecordingResponder responder(view);
    TouchSource source;
    // With no target set the reading reaches no responder. It also leaves nothing behind that
    // would be counted later: the same finger begins again below and that delivery reports one
    // touch in all, not two.
    source.Deliver(Reading(TouchPhase::kBegan, 0, 50, 50), 1.0);
    EXPECT_TRUE(responder.deliveries.empty());

    source.SetTarget(&view, &responder);
    source.Deliver(Reading(TouchPhase::kBegan, 0, 50, 50), 1.0);
    source.Deliver(Reading(TouchPhase::kBegan, 1, 60, 60), 1.1);
    source.Deliver(Reading(TouchPhase::kMoved, 0, 55, 70), 1.2);
    source.Deliver(Reading(TouchPhase::kEnded, 0, 55, 70), 1.3);
    // The event after finger 0 ended. Its touch was still counted in the ended callback (2 in all)
    // and is released now, which brings the count down to 1. A stationary reading comes through
    // the moved callback, yet the touch keeps the phase kStationary.
    source.Deliver(Reading(TouchPhase::kStationary, 1, 60, 60), 1.4);
    source.Deliver(Reading(TouchPhase::kCancelled, 1, 60, 60), 1.5);
    const std::vector<Delivery>& d = responder.deliveries;
    ASSERT_EQ(6u, d.size());
    const char* callbacks[] = {"began", "began", "moved", "ended", "moved", "cancelled"};
    const size_t all[] = {1, 2, 2, 2, 1, 1};
    for (size_t i = 0; i < d.size(); ++i)
    {
        EXPECT_EQ(callbacks[i], d[i].callback) << i;
        EXPECT_EQ(all[i], d[i].all) << i;
    }
    // Pointer equality is the point here: began, moved and ended of finger 0 all hand over the
    // same Touch.
    EXPECT_EQ(d[0].changed[0], d[2].changed[0]);
    EXPECT_EQ(d[0].changed[0], d[3].changed[0]);
    // Locations are relative to the view's origin of (10, 20). x: 50 - 10 = 40. After the move y
    // is 70 - 20 = 50, and the previous y is 50 - 20 = 30. A touch that has just begun has no
    // earlier place, so its previous location equals its location.
    EXPECT_EQ(40.0f, d[0].location.x);
    EXPECT_EQ(d[0].location.x, d[0].previous.x);
    EXPECT_EQ(50.0f, d[2].location.y);
    EXPECT_EQ(30.0f, d[2].previous.y);
    EXPECT_DOUBLE_EQ(1.2, d[2].timestamp);
    EXPECT_EQ(TouchPhase::kStationary, d[4].phase);
    // The cancelled touch is released by the next event.
    EXPECT_EQ(1u, source.GetTouchCount());

    // A finger that comes down again is a new touch.
    source.Deliver(Reading(TouchPhase::kBegan, 1, 0, 0), 2.0);
    EXPECT_EQ(1u, source.GetTouchCount());
    EXPECT_EQ(1u, responder.deliveries.back().all);
}

TEST(MotionServiceTest, AccelerometerSamplesRunTheirHandlerOnTheSensorThreadOnlyWhileStarted)
{
    MotionService motion;
    std::vector<AccelerometerSample> samples;
    std::thread::id handlerThread;
    // Delivered before any start, so it must be lost: the size check below allows for only the two
    // samples that follow the start.
    motion.DeliverAccelerometer({1, 0, 0, 1.0});
    motion.StartAccelerometerUpdates(0.05, [&](const AccelerometerSample& sample) {
        samples.push_back(sample);
        handlerThread = std::this_thread::get_id();
    });
    EXPECT_TRUE(motion.IsAccelerometerActive());
    motion.DeliverAccelerometer({0, 2, 0, 2.0});
    motion.DeliverAccelerometer({0, 0, 3, 3.0});
    // The samples are read straight after delivery with no lock or wait. The test therefore
    // depends on DeliverAccelerometer returning only once the handler has finished on its own
    // thread.
    ASSERT_EQ(2u, samples.size());
    EXPECT_EQ(2.0, samples[0].y);
    EXPECT_EQ(3.0, samples[1].timestamp);
    EXPECT_NE(std::this_thread::get_id(), handlerThread);
    motion.StopAccelerometerUpdates();
    motion.DeliverAccelerometer({1, 1, 1, 4.0});
    EXPECT_EQ(2u, samples.size());

    // The first flag stands for the accelerometer. Without that hardware a start is ignored and
    // the service stays inactive.
    motion.SetHardware(false, true, true);
    motion.StartAccelerometerUpdates(0.05, [&](const AccelerometerSample& sample) { samples.push_back(sample); });
    EXPECT_FALSE(motion.IsAccelerometerActive());
}

TEST(MotionServiceTest, GyroscopeAndDeviceMotionKeepTheirLatestReadingWhileStarted)
{
    MotionService motion;
    MotionReading reading;
    reading.rotationRate = {1, 2, 3};
    reading.attitude = {0, 0, 1, 0};
    motion.DeliverMotion(reading);
    // A reading that arrives before the start is not kept, so there is no data to return and the
    // getter gives null.
    EXPECT_EQ(nullptr, motion.GetGyroData());
    motion.StartGyroUpdates();
    motion.StartDeviceMotionUpdates();
    motion.DeliverMotion(reading);
    ASSERT_NE(nullptr, motion.GetGyroData());
    EXPECT_EQ(2.0, motion.GetGyroData()->y);
    ASSERT_NE(nullptr, motion.GetDeviceMotion());
    EXPECT_EQ(1.0, motion.GetDeviceMotion()->attitude[2]);
    // Stopping also discards the last reading: the getter returns null again rather than a stale
    // value.
    motion.StopGyroUpdates();
    EXPECT_EQ(nullptr, motion.GetGyroData());

    // Here the second flag, the gyroscope's, is off, so the start has no effect.
    motion.SetHardware(true, false, false);
    motion.StartGyroUpdates();
    EXPECT_FALSE(motion.IsGyroActive());
}

class RecordingLocationDelegate : public LocationDelegate
{
public:
    // std::to_string prints six decimals, so a latitude of 2 is recorded as "location 2.000000".
    void DidUpdateLocation(const LocationReading& location) override { events.push_back("location " + std::to_string(location.latitude)); }
    void DidUpdateHeading(const HeadingReading&) override { events.push_back("heading"); }
    bool ShouldDisplayHeadingCalibration() override { return false; }
    void DidFail(const std::string& error) override { events.push_back("failed: " + error); }
    std::vector<std::string> events;
};

TEST(LocationServiceTest, ReadingsReachTheDelegateOnlyWhileTheirUpdatesRun)
{
    LocationService service;
    RecordingLocationDelegate delegate;
    service.SetDelegate(&delegate);
    ScenarioEvent fix;
    fix.kind = ScenarioEventKind::kLocation;
    fix.location.latitude = 2;
    ScenarioEvent heading;
    heading.kind = ScenarioEventKind::kHeading;
    service.Deliver(fix);
    service.Deliver(heading);
    EXPECT_TRUE(delegate.events.empty());

    service.StartUpdatingLocation();
    service.StartUpdatingHeading();
    service.Deliver(fix);
    service.Deliver(heading);
    // Still carries the latitude of 2, but the failed flag wins: the delegate gets the text as an
    // error and no location.
    ScenarioEvent failure = fix;
    failure.location.failed = true;
    failure.text = "no signal";
    service.Deliver(failure);
    // Switching the service off and delivering one more fix give exactly one failure between them,
    // and the fix itself is not passed on.
    service.SetEnabledByUser(false);
    service.Deliver(fix);
    const std::vector<std::string> expected = {"location 2.000000", "heading", "failed: no signal",
                                               "failed: location services are switched off"};
    EXPECT_EQ(expected, delegate.events);

    // Heading updates have been running since the start above, so they are stopped first. The new
    // start then has to be refused for want of a compass.
    service.SetHeadingAvailable(false);
    service.StopUpdatingHeading();
    service.StartUpdatingHeading();
    EXPECT_FALSE(service.IsUpdatingHeading());
}

TEST(LocationServiceTest, AOneShotRequestIsAnsweredByTheNextLocationLineOnce)
{
    LocationService service;
    std::vector<std::string> answers;
    // A null reading means failure, and only then is the error text used.
    auto record = [&](const LocationReading* reading, const std::string& error) {
        answers.push_back(reading ? "fix " + std::to_string(reading->latitude) : "failed: " + error);
    };
    ScenarioEvent fix;
    fix.kind = ScenarioEventKind::kLocation;
    fix.location.latitude = 3;
    ScenarioEvent heading;
    heading.kind = ScenarioEventKind::kHeading;
    // Without a delegate and without updates running.
    service.RequestLocation(record);
    service.RequestLocation([&](const LocationReading* reading, const std::string& error) {
        record(reading, error);
        // Asking again from the answer waits for the next line.
        service.RequestLocation(record);
    });
    // A heading does not answer a location request, so both requests go on waiting.
    service.Deliver(heading);
    EXPECT_TRUE(answers.empty());
    // Answers the two waiting requests. The second asks again from inside its answer, and that
    // request must not be served by the same fix: it stays as the one pending request and takes
    // the "no signal" failure below.
    service.Deliver(fix);
    EXPECT_EQ((std::vector<std::string>{"fix 3.000000", "fix 3.000000"}), answers);
    EXPECT_EQ(1u, service.GetPendingRequestCount());
    ScenarioEvent failure = fix;
    failure.location.failed = true;
    failure.text = "no signal";
    service.Deliver(failure);
    service.SetEnabledByUser(false);
    service.RequestLocation(record);
    service.Deliver(fix);
    EXPECT_EQ((std::vector<std::string>{"fix 3.000000", "fix 3.000000", "failed: no signal",
                                        "failed: location services are switched off"}),
              answers);
    EXPECT_EQ(0u, service.GetPendingRequestCount());
}

TEST(HostDeviceTest, TheHostHandsDeviceEventsToTheirServicesAndNoOthers)
{
    Host host;
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kTouch;
    // Accepted although no touch target was set: the result tells whether the event is of a device
    // kind, not whether anybody received it.
    EXPECT_TRUE(host.DeliverToDevice(event));
    event.kind = ScenarioEventKind::kLanguage;
    EXPECT_FALSE(host.DeliverToDevice(event));
    event.kind = ScenarioEventKind::kGyroscope;
    // The gyroscope must be started first, since the motion service drops readings while stopped
    // and the check below would find null.
    host.GetMotion().StartGyroUpdates();
    event.motion.rotationRate = {4, 0, 0};
    EXPECT_TRUE(host.DeliverToDevice(event));
    ASSERT_NE(nullptr, host.GetMotion().GetGyroData());
    EXPECT_EQ(4.0, host.GetMotion().GetGyroData()->x);
    EXPECT_TRUE(host.GetGameControllers().GetControllers().empty());
}
}  // namespace
