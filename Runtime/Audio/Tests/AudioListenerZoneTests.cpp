/*
 * Follows the listener and the reverb zones from their components into the audio kit. Positions
 * set on transforms reach the mixer when the manager runs a frame or a fixed step, and the tests
 * then read the mixer and the kit's reverb objects directly, so that a component's fields and what
 * the kit uses can be compared. Reloading the audio system replaces the kit's objects, so filters
 * and zones are looked up again afterwards. The last test records the mix itself to hear a zone
 * ring on.
 */
#include "AudioTestFixture.h"

#include <cmath>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/Reverb.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
class AudioListenerZoneTest : public AudioTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The listener's class is initialised before the message
        // handlers are built, and both are done before a test adds a component.
        AudioTest::SetUp();
        AudioListener::InitializeClass();
        BuildMessageHandlers();
    }

    template <class T>
    T& Add(const char* name)
    {
        // Created with a Transform, which TransformOf later dereferences without a check.
        Orvun::GameObject* object = Orvun::CreateGameObject(name, "Transform", nullptr);
        Orvun::ProduceAndAddComponent(*object, T::kClassID, nullptr);
        return *object->QueryComponent<T>();
    }

    static Transform& TransformOf(Orvun::Component& component)
    {
        return *component.GetGameObject()->QueryComponent<Transform>();
    }

    int EffectsUnits()
    {
        // Starts at -1 so that a failed call cannot pass for an empty group.
        int count = -1;
        EXPECT_EQ(AudioKit::kOK, m_Manager->GetChannelGroupFXIgnoreVolume()->GetNumDSPs(&count));
        return count;
    }

    AudioKit::Mixer& Mixer() { return m_Manager->GetSystem()->GetMixer(); }

    // Reads what the kit holds, not the zone's own fields, which may differ while a standard
    // preset is chosen. The zone must have its kit reverb.
    AudioKit::ReverbProperties Heard(AudioReverbZone& zone)
    {
        AudioKit::ReverbProperties properties;
        EXPECT_EQ(AudioKit::kOK, zone.GetKitReverb()->GetProperties(&properties));
        return properties;
    }
};

TEST_F(AudioListenerZoneTest, ListenerHandsTheKitItsPlaceVelocityFromPositionsAndOrientation)
{
    TimeManager& time = Install<TimeManager>(kTimeManagerSlot);
    time.SetCaptureFramerate(60);
    time.Update();
    time.Update();
    // With no usable time step the expected velocity would be zero and the test could not tell
    // motion from rest.
    ASSERT_GT(time.GetInvDeltaTime(), 0.0f);
    AudioListener& listener = Add<AudioListener>("ear");
    EXPECT_EQ(&listener, m_Manager->GetAudioListener());
    TransformOf(listener).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    // Gives the listener a previous position, from which the next frame measures its velocity.
    Frames(1);
    // After its first frame the listener has settled on the mode that follows frames; mode 1, used
    // below, follows fixed steps.
    EXPECT_EQ(2, listener.GetVelocityUpdateMode());
    TransformOf(listener).SetPosition(Vector3f(1.5f, 2.0f, 3.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(1.5f, Mixer().listenerPosition.x);
    // It moved 0.5 along x in one frame, so the velocity is 0.5 divided by the frame time: 30 a
    // second at 60 frames.
    EXPECT_FLOAT_EQ(0.5f * time.GetInvDeltaTime(), Mixer().listenerVelocity.x);
    EXPECT_FLOAT_EQ(0.0f, Mixer().listenerVelocity.y);
    // An unrotated transform faces along z with y up.
    EXPECT_FLOAT_EQ(1.0f, Mixer().listenerForward.z);
    EXPECT_FLOAT_EQ(1.0f, Mixer().listenerUp.y);

    // In the fixed step only, as for an object with a rigid body.
    listener.SetVelocityUpdateMode(1);
    TransformOf(listener).SetPosition(Vector3f(9.0f, 2.0f, 3.0f));
    Frames(1);
    // The frame passes the move over, so the mixer keeps 1.5 until the fixed step hands it 9.
    EXPECT_FLOAT_EQ(1.5f, Mixer().listenerPosition.x);
    m_Manager->FixedUpdate();
    EXPECT_FLOAT_EQ(9.0f, Mixer().listenerPosition.x);

    listener.SetEnabled(false);
    EXPECT_EQ(nullptr, m_Manager->GetAudioListener());
}

TEST_F(AudioListenerZoneTest, ListenerFiltersJoinTheEffectsGroupAndComeBackAfterAReload)
{
    AudioListener& listener = Add<AudioListener>("ear");
    Orvun::ProduceAndAddComponent(*listener.GetGameObject(), AudioLowPassFilter::kClassID, nullptr);
    AudioLowPassFilter& filter = *listener.GetGameObject()->QueryComponent<AudioLowPassFilter>();
    ASSERT_NE(nullptr, filter.GetExistingDSP());
    EXPECT_EQ(1, EffectsUnits());
    // The reload discards the kit's units, so the filter needs a new one, hung into the new group
    // once: neither lost nor doubled.
    m_Manager->ReloadAudioSystem();
    ASSERT_NE(nullptr, filter.GetExistingDSP());
    EXPECT_EQ(1, EffectsUnits());
}

TEST_F(AudioListenerZoneTest, ZoneKeepsItsFieldsConsistentAndTheKitHearsOnlyUserSettings)
{
    AudioReverbZone& zone = Add<AudioReverbZone>("hall");
    ASSERT_NE(nullptr, zone.GetKitReverb());
    // A new zone starts on preset 1, with its fields already filled from that preset.
    EXPECT_EQ(1, zone.GetReverbPreset());
    EXPECT_EQ(AudioKit::GetReverbPreset(1).room, zone.GetRoom());
    EXPECT_EQ(AudioKit::GetReverbPreset(1).room, Heard(zone).room);

    zone.SetMinDistance(8.0f);
    // The maximum may not fall below the minimum, so 5 becomes 8.
    zone.SetMaxDistance(5.0f);
    EXPECT_FLOAT_EQ(8.0f, zone.GetMinDistance());
    EXPECT_FLOAT_EQ(8.0f, zone.GetMaxDistance());
    zone.SetReflectionsDelay(0.2f);
    EXPECT_FLOAT_EQ(0.2f, zone.GetReflectionsDelay());
    zone.SetDecayTime(50.0f);
    // Limited to the upper bound of 20.
    EXPECT_FLOAT_EQ(20.0f, zone.GetDecayTime());

    // Stored under a standard preset, heard once the preset is the user's.
    zone.SetRoom(-500);
    EXPECT_EQ(-500, zone.GetRoom());
    EXPECT_EQ(AudioKit::GetReverbPreset(1).room, Heard(zone).room);
    // Choosing the user preset keeps the fields as they are and sends them to the kit, so the -500
    // stored earlier is now heard. Choosing a standard one, as below, replaces them instead.
    zone.SetReverbPreset(AudioReverbZone::kUserPreset);
    EXPECT_EQ(-500, Heard(zone).room);
    EXPECT_FLOAT_EQ(0.2f, Heard(zone).reflectionsDelay);
    EXPECT_EQ(0x33Fu, Heard(zone).flags);

    // A standard preset overwrites the fields and is heard at once.
    zone.SetReverbPreset(5);
    const AudioKit::ReverbProperties& five = AudioKit::GetReverbPreset(5);
    EXPECT_EQ(five.room, zone.GetRoom());
    EXPECT_FLOAT_EQ(five.decayTime, zone.GetDecayTime());
    EXPECT_EQ(five.room, Heard(zone).room);
    EXPECT_FLOAT_EQ(five.decayTime, Heard(zone).decayTime);
}

// NaN passes the clamps, and a distance has no upper one; the kit would keep its old values.
TEST_F(AudioListenerZoneTest, ZoneRefusesWhatItsClampsCannotMakeFiniteAndKeepsWhatTheKitUses)
{
    struct Case
    {
        const char* what;  // empty: brought into range, nothing logged
        // The setter under test; every case calls one on a fresh zone whose values are 2, 4 and
        // 1.5.
        void (AudioReverbZone::*set)(float);
        float value;
        // What both the zone and the kit must hold after the call.
        float minDistance, maxDistance, decayTime;
    };
    // A refused value leaves 2, 4 and 1.5 in place. Minus infinity is brought into range: a
    // minimum becomes 0, a maximum rises to the minimum of 2. An infinite decay time has an upper
    // bound to stop at, 20, so it is not refused.
    const Case cases[] = {
        {"minimum distance", &AudioReverbZone::SetMinDistance, NAN, 2.0f, 4.0f, 1.5f},
        {"minimum distance", &AudioReverbZone::SetMinDistance, INFINITY, 2.0f, 4.0f, 1.5f},
        {"maximum distance", &AudioReverbZone::SetMaxDistance, NAN, 2.0f, 4.0f, 1.5f},
        {"maximum distance", &AudioReverbZone::SetMaxDistance, INFINITY, 2.0f, 4.0f, 1.5f},
        {"decay time", &AudioReverbZone::SetDecayTime, NAN, 2.0f, 4.0f, 1.5f},
        {"", &AudioReverbZone::SetMinDistance, -INFINITY, 0.0f, 4.0f, 1.5f},
        {"", &AudioReverbZone::SetMaxDistance, -INFINITY, 2.0f, 2.0f, 1.5f},
        {"", &AudioReverbZone::SetDecayTime, INFINITY, 2.0f, 4.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (*c.what ? c.what : "clamped") << " " << c.value);
        AudioReverbZone& zone = Add<AudioReverbZone>("hall");
        // Under a standard preset the decay time would stay in the field and not reach the kit,
        // and the last check would fail.
        zone.SetReverbPreset(AudioReverbZone::kUserPreset);
        zone.SetMinDistance(2.0f);
        zone.SetMaxDistance(4.0f);
        zone.SetDecayTime(1.5f);
        // Starts after the setup, so that it sees messages of the tested call alone.
        LogCapture capture;
        (zone.*c.set)(c.value);
        if (*c.what)
        {
            ASSERT_EQ(1u, capture.Messages().size());
            // Position 0 means the message begins with this text; how the refused value is printed
            // after it is left open.
            EXPECT_EQ(0u, capture.Messages()[0].find(std::string("Attempt to set the ") + c.what +
                                                     " of the reverb zone hall to "));
        }
        else
            EXPECT_TRUE(capture.Entries().empty()) << capture.AllText();
        // No distance is negative, so a value the kit did not fill in would show.
        float heardMin = -1.0f;
        float heardMax = -1.0f;
        EXPECT_EQ(AudioKit::kOK, zone.GetKitReverb()->Get3DAttributes(nullptr, &heardMin, &heardMax));
        EXPECT_FLOAT_EQ(c.minDistance, zone.GetMinDistance());
        EXPECT_FLOAT_EQ(c.maxDistance, zone.GetMaxDistance());
        EXPECT_FLOAT_EQ(c.decayTime, zone.GetDecayTime());
        EXPECT_FLOAT_EQ(c.minDistance, heardMin);
        EXPECT_FLOAT_EQ(c.maxDistance, heardMax);
        EXPECT_FLOAT_EQ(c.decayTime, Heard(zone).decayTime);
    }
}

TEST_F(AudioListenerZoneTest, ZoneIsHeardWhileTheListenerIsInsideItsOuterDistance)
{
    AudioListener& listener = Add<AudioListener>("ear");
    AudioReverbZone& zone = Add<AudioReverbZone>("hall");
    TransformOf(zone).SetPosition(Vector3f(100.0f, 0.0f, 0.0f));
    zone.SetMinDistance(2.0f);
    zone.SetMaxDistance(4.0f);
    Frames(1);
    // The listener is 100 away, far outside the outer distance of 4.
    EXPECT_FLOAT_EQ(0.0f, zone.GetKitReverb()->Weight(Mixer().listenerPosition));
    TransformOf(listener).SetPosition(Vector3f(97.0f, 0.0f, 0.0f));
    Frames(1);
    // At distance 3 the weight is (4 - 3) / (4 - 2) = 0.5, falling evenly between the two
    // distances.
    EXPECT_FLOAT_EQ(0.5f, zone.GetKitReverb()->Weight(Mixer().listenerPosition));
    TransformOf(listener).SetPosition(Vector3f(101.0f, 0.0f, 0.0f));
    Frames(1);
    // At distance 1 the listener is within the minimum of 2, where the weight is full.
    EXPECT_FLOAT_EQ(1.0f, zone.GetKitReverb()->Weight(Mixer().listenerPosition));

    zone.SetEnabled(false);
    // No frame runs in between, so disabling takes effect at once.
    EXPECT_FLOAT_EQ(0.0f, zone.GetKitReverb()->Weight(Mixer().listenerPosition));
    zone.SetEnabled(true);
    m_Manager->ReloadAudioSystem();
    ASSERT_NE(nullptr, zone.GetKitReverb());
    // The reload makes a new reverb and a new mixer state. Without a frame in between, both the
    // zone's settings and the listener's position must already be back; a listener left at the
    // origin would give 0.
    EXPECT_FLOAT_EQ(1.0f, zone.GetKitReverb()->Weight(Mixer().listenerPosition));
}

// What reaches the master group, a block at a time.
AudioKit::Result RecordMix(AudioKit::DSPState* state, float* in, float* out, unsigned int length, int channels, int)
{
    void* samples = nullptr;
    state->instance->GetUserData(&samples);
    // The user data is the test's vector; each block appends length times channels interleaved
    // floats.
    static_cast<std::vector<float>*>(samples)->insert(static_cast<std::vector<float>*>(samples)->end(), in,
                                                       in + static_cast<size_t>(length) * channels);
    // Passes the block on unheard by the recorder's presence.
    std::copy(in, in + static_cast<size_t>(length) * channels, out);
    return AudioKit::kOK;
}

// A short 3D clip beside the listener in a concert hall: a tenth of a second after it ends the
// hall still rings, unless the source bypasses reverb zones (tried first, before any ringing).
TEST_F(AudioListenerZoneTest, ASourceInsideAZoneRingsOnUnlessItBypassesZones)
{
    Add<AudioListener>("ear");
    AudioReverbZone& zone = Add<AudioReverbZone>("hall");
    // Set on a zone at the origin, where the listener is too, so the listener hears it at full
    // weight.
    zone.SetReverbPreset(8);
    std::vector<float> mix;
    AudioKit::DSPDescription description;
    description.read = &RecordMix;
    description.userData = &mix;
    AudioKit::DSP* recorder = nullptr;
    ASSERT_EQ(AudioKit::kOK, m_Manager->GetSystem()->CreateDSP(description, &recorder));
    ASSERT_EQ(AudioKit::kOK, m_Manager->GetMasterGroup()->AddDSP(recorder));
    // Loaded as a 3D clip, the kind that reverb zones act on.
    AudioClip* clip = Clip(Tone("short.wav", "-r 44100 -c 1 -b 16", 0.1), AudioClip::kDecompressOnLoad, true);
    for (bool bypass : {true, false})
    {
        SCOPED_TRACE(bypass ? "bypassing" : "heard in the hall");
        AudioSource& source = Source(clip, bypass ? "dry" : "wet");
        TransformOf(source).SetPosition(Vector3f(0.0f, 0.0f, 0.5f));
        source.SetBypassReverbZones(bypass);
        // Emptied right before playing, so that index 0 is the start of this run.
        mix.clear();
        source.Play();
        // 18 frames are 0.3 s: 0.1 s of tone and 0.2 s after it.
        Frames(18);
        double sum = 0.0;
        // From 0.2 s to 0.3 s, floats 17640 to 26460 of the stereo mix, where the clip itself has
        // been silent for a tenth of a second and what remains is reverb.
        for (size_t i = 44100 * 12 / 60 * 2; i < 44100 * 18 / 60 * 2; ++i)
            sum += static_cast<double>(mix[i]) * mix[i];
        if (bypass)
            EXPECT_LT(sum, 1e-9);
        else
            EXPECT_GT(sum, 1e-3);
        source.Stop(true);
    }
}
}  // namespace
