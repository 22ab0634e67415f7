// The managed test runner's program for the web-request classes' C# tests: the player's, graphics',
// rendering and WWW bindings with the shell's requests over libcurl on a host of its own, against a
// loopback HTTP server that also serves "/files/image.png" (4 x 2 pixels), "/files/image.gif" and
// "/tone.wav" (half a second of 44.1 kHz mono, sent in ten pieces 150 ms apart), texts under
// "/text/" in several charsets, "/cookies" (two Set-Cookie lines) and "/form" (answers "ok" to a
// post), the audio module over a silent kit whose mix follows the frames the tests run, and the
// animation and physics modules, whose clips and colliders the game's dancers take from bundles, and
// preferences in a file of the run, and the accelerometer samples the tests give.
// The tests turn the host's main queue themselves, where the player would between frames.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include <mono/metadata/appdomain.h>

#include "Classes/LibEntryPoints.h"
#include "Classes/ModuleConnections.h"
#include "Classes/OrvunAppController.h"
#include "Classes/Plugins/ObjectBridge.h"
#include "Classes/Plugins/OrvunUtils.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Kits/Audio/AudioOutput.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/UserDefaults.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/UrlConnection.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Testing/BundleArchive.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Physics/PhysicsClasses.h"
#include "Runtime/Physics2D/Physics2DClasses.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformConnection.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Testing/LoopbackHttpServer.h"
#include "Testing/TempFolder.h"

namespace
{
Host s_Host;
std::string s_Folder;
std::unique_ptr<LoopbackHttpServer> s_Server;
// The game's settings, as the player keeps them: a preference file of the run.
std::unique_ptr<UserDefaults> s_Defaults;
int s_AudioFrame = 0;

double AudioClock()
{
    return s_AudioFrame / 60.0;
}

// One frame of audio: 1/60 s more of mix.
void WebNatives_MixFrame()
{
    ++s_AudioFrame;
    GetAudioManager().Update();
}

// A 16-bit mono WAV file of the samples.
std::string WavFile(int rate, int samples)
{
    std::string data;
    for (int i = 0; i < samples; ++i)
    {
        const int16_t sample = static_cast<int16_t>((i % 100) * 300 - 15000);
        data.append(reinterpret_cast<const char*>(&sample), 2);
    }
    auto word = [](uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i));
        return out;
    };
    return "RIFF" + word(36 + static_cast<uint32_t>(data.size()), 4) + "WAVEfmt " + word(16, 4) + word(1, 2) +
           word(1, 2) + word(rate, 4) + word(rate * 2, 4) + word(2, 2) + word(16, 2) + "data" +
           word(static_cast<uint32_t>(data.size()), 4) + data;
}

MonoString* WebNatives_Url(MonoString* path) { return StdStringToManaged(s_Server->Url(ConvertManagedString(path))); }
MonoString* WebNatives_RawEchoUrl(MonoString* path)
{
    return StdStringToManaged(s_Server->RawEchoUrl(ConvertManagedString(path)));
}
MonoString* WebNatives_OtherHostUrl(MonoString* path)
{
    return StdStringToManaged(s_Server->OtherHostUrl(ConvertManagedString(path)));
}
void WebNatives_NextTurn() { RunTestHostTurn(s_Host); }
// The last request the server received for the path: "<body>|<header value>"; "none" without one.
MonoString* WebNatives_LastRequest(MonoString* path, MonoString* header)
{
    const std::string wanted = ConvertManagedString(path);
    const std::vector<LoopbackHttpServer::Request> requests = s_Server->GetRequests();
    for (auto request = requests.rbegin(); request != requests.rend(); ++request)
        if (request->path == wanted)
            return StdStringToManaged(request->body + "|" + request->Header(ConvertManagedString(header)));
    return StdStringToManaged("none");
}
// The oldest alert shown: "title|message|button,button"; "none" without one.
MonoString* WebNatives_OldestAlert()
{
    const auto& shown = s_Host.GetAlerts().GetShown();
    if (shown.empty())
        return StdStringToManaged("none");
    std::string buttons;
    for (const std::string& button : shown.front().buttons)
        buttons += (buttons.empty() ? "" : ",") + button;
    return StdStringToManaged(shown.front().title + "|" + shown.front().message + "|" + buttons);
}
// What a scenario's lines do: a touch of an alert's button, a page loaded in the top web view.
void WebNatives_TouchAlertButton(int button) { s_Host.GetAlerts().Touch(button); }
void WebNatives_LoadPage(MonoString* url, MonoString* body)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kWebPage;
    event.webPage = WebPageEvent::kLoaded;
    event.webPageUrl = ConvertManagedString(url);
    event.text = ConvertManagedString(body);
    s_Host.GetWebViews().Deliver(event);
}
void WebNatives_FailPage(MonoString* error)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kWebPage;
    event.webPage = WebPageEvent::kFailed;
    event.text = ConvertManagedString(error);
    s_Host.GetWebViews().Deliver(event);
}
// A scenario's location line: a reading, or a failure when `failed`.
void WebNatives_DeliverLocation(double latitude, double longitude, MonoBoolean failed)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kLocation;
    event.location.latitude = latitude;
    event.location.longitude = longitude;
    event.location.failed = failed;
    event.text = failed ? "no fix" : "";
    s_Host.DeliverToDevice(event);
}
int WebNatives_OpenWebViews() { return static_cast<int>(s_Host.GetWebViews().GetOpen().size()); }
// The disconnect notice the shell sends when the application resigns active.
void WebNatives_Disconnect(double timeoutSeconds) { OrvunUtils::disConnect(timeoutSeconds); }
// An accelerometer sample, as a scenario's "accelerometer" line gives one.
void WebNatives_Accelerate(float x, float y, float z) { AddAccelerometerEvent(x, y, z, 0.0); }

// The bundle served at "/bundles/webtests.orvun3d".
std::vector<uint8_t> s_Bundle;
MonoArray* WebNatives_BundleBytes()
{
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), s_Bundle.size());
    std::copy(s_Bundle.begin(), s_Bundle.end(), GetManagedArrayStart<uint8_t>(bytes));
    return bytes;
}
// Requests the server received for the path.
int WebNatives_CountRequests(MonoString* path) { return s_Server->CountRequests(ConvertManagedString(path)); }

// The error of a request to the address, as the object bridge hands it to scripts (one reference,
// the script's).
void* WebNatives_RequestError(MonoString* url)
{
    UrlRequest request;
    request.url = ConvertManagedString(url);
    request.connectTimeoutSeconds = 2;
    request.idleTimeoutSeconds = 2;
    return BridgedError::FromUrlResponse(UrlLoader::SendSynchronous(request))->Handle();
}

// A notification of that name posted on the host's centre, as its observer hands it to scripts.
void* WebNatives_ObservedNotification(MonoString* name)
{
    NotificationCenter& centre = s_Host.GetNotificationCenter();
    void* handle = nullptr;
    const NotificationCenter::ObserverId observer = centre.AddObserver(
        ConvertManagedString(name), [&handle](const Notification& posted) {
            handle = (new BridgedNotification(posted))->Handle();
        });
    Notification notification;
    notification.name = ConvertManagedString(name);
    centre.Post(notification);
    centre.RemoveObserver(observer);
    return handle;
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.WebNatives::RequestError", BindingFunction(WebNatives_RequestError)},
    {"OrvunEngineTests.WebNatives::ObservedNotification", BindingFunction(WebNatives_ObservedNotification)},
    {"OrvunEngineTests.WebNatives::Url", BindingFunction(WebNatives_Url)},
    {"OrvunEngineTests.WebNatives::RawEchoUrl", BindingFunction(WebNatives_RawEchoUrl)},
    {"OrvunEngineTests.WebNatives::OtherHostUrl", BindingFunction(WebNatives_OtherHostUrl)},
    {"OrvunEngineTests.WebNatives::NextTurn", BindingFunction(WebNatives_NextTurn)},
    {"OrvunEngineTests.WebNatives::MixFrame", BindingFunction(WebNatives_MixFrame)},
    {"OrvunEngineTests.WebNatives::LastRequest", BindingFunction(WebNatives_LastRequest)},
    {"OrvunEngineTests.WebNatives::OldestAlert", BindingFunction(WebNatives_OldestAlert)},
    {"OrvunEngineTests.WebNatives::TouchAlertButton", BindingFunction(WebNatives_TouchAlertButton)},
    {"OrvunEngineTests.WebNatives::LoadPage", BindingFunction(WebNatives_LoadPage)},
    {"OrvunEngineTests.WebNatives::FailPage", BindingFunction(WebNatives_FailPage)},
    {"OrvunEngineTests.WebNatives::OpenWebViews", BindingFunction(WebNatives_OpenWebViews)},
    {"OrvunEngineTests.WebNatives::DeliverLocation", BindingFunction(WebNatives_DeliverLocation)},
    {"OrvunEngineTests.WebNatives::Disconnect", BindingFunction(WebNatives_Disconnect)},
    {"OrvunEngineTests.WebNatives::CountRequests", BindingFunction(WebNatives_CountRequests)},
    {"OrvunEngineTests.WebNatives::BundleBytes", BindingFunction(WebNatives_BundleBytes)},
    {"OrvunEngineTests.WebNatives::Accelerate", BindingFunction(WebNatives_Accelerate)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    ConnectAudio();
    ConnectAnimation();
    ConnectPhysics();
    // The mouse events end with a 2D query.
    ConnectPhysics2D();
    ConnectNetwork();
    ConnectShell();
    ConnectWebArchives();
    ConnectPlatform();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

// Two text assets, "Readme" the main one, and the game object "Prop" with its transform, in an
// LZMA bundle; made once the object model is up.
void ServeBundle()
{
    InitializeConversionTables();
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    const char kFile[] = "CAB-webtests";
    TextAsset* readme = BundleArchive::MakeStored<TextAsset>(kFile, 2);
    readme->SetName("Readme");
    readme->SetScriptBytes("read me first");
    TextAsset* notes = BundleArchive::MakeStored<TextAsset>(kFile, 3);
    notes->SetName("Notes");
    notes->SetScriptBytes("notes");
    Orvun::GameObject* prop = BundleArchive::MakeStored<Orvun::GameObject>(kFile, 4);
    prop->SetName("Prop");
    Transform* transform = BundleArchive::MakeStored<Transform>(kFile, 5);
    prop->AddComponentInternal(transform);
    AssetBundle* bundle = BundleArchive::MakeStored<AssetBundle>(kFile, 1);
    AssetInfo info;
    info.asset = PPtr<Object>(readme);
    bundle->AddAsset("Readme", info);
    bundle->SetMainAsset(info);
    info.asset = PPtr<Object>(notes);
    bundle->AddAsset("Notes", info);
    info.asset = PPtr<Object>(prop);
    bundle->AddAsset("Prop", info);
    s_Bundle = BundleArchive::Pack(kFile, {readme, notes, prop, transform, bundle}, true);
    if (s_Bundle.empty())
        ErrorString("The web tests' bundle could not be written.");
    const std::string body(s_Bundle.begin(), s_Bundle.end());
    // The game's bundle loader fetches it under names of its own, "slow" in twenty pieces 200 ms apart.
    const struct
    {
        const char* path;
        int pieces;
    } routes[] = {{"/bundles/webtests.orvun3d", 1}, {"/game/first.orvun3d", 1}, {"/game/slow.orvun3d", 20}};
    for (const auto& route : routes)
    {
        const int pieces = route.pieces;
        s_Server->Route(route.path, [body, pieces](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Reply reply;
            reply.body = body;
            reply.contentType = "application/octet-stream";
            reply.pieces = pieces;
            reply.pieceDelayMs = pieces > 1 ? 200 : 0;
            return reply;
        });
    }
}

void StartManagers()
{
    StartTestHost(s_Host, s_Folder);
    s_Defaults.reset(new UserDefaults(s_Folder + "/defaults.json"));
    PlayerPrefs::SetUserDefaults(s_Defaults.get());
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    AudioKit::OutputSettings settings;
    settings.clock = &AudioClock;
    AudioKit::SetOutputSettings(settings);
    SetGameManager(kAudioManagerSlot, CreateGameManagerFromCode(AudioManager::kClassID));
    SetGameManager(kPhysicsManagerSlot, CreateGameManagerFromCode(PhysicsManager::kClassID));
    ServeBundle();
}

// The kit's threads read downloads: they stop before the requests and the runtime do, as does
// the loading thread.
void StopManagers()
{
    GetAudioManager().CloseAudioSystem();
    DestroyPreloadManager();
    PlayerPrefs::SetUserDefaults(nullptr);
    s_Defaults.reset();
}

// The images the texture tests download.
void WriteServedFiles(const TempFolder& folder)
{
    RgbaImage image;
    image.width = 4;
    image.height = 2;
    image.pixels.assign(4 * 2 * 4, 0xff);
    std::string error;
    if (!PngWriter::Write(folder / "www/image.png", image, error))
        ErrorString(error);
    // A valid GIF header: not an image format the engine decodes.
    folder.Write("www/image.gif", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13));
    s_Server->ServeFolder("/files", folder / "www");
    // "café" in Latin-1 and in UTF-8 under content types naming charsets well, badly or not at all.
    struct ServedText
    {
        const char* path;
        const char* body;
        const char* contentType;
    };
    const ServedText texts[] = {
        {"/text/latin1", "caf\xe9", "text/html; Charset = 'ISO-8859-1'; q=1"},
        {"/text/unknown", "caf\xc3\xa9", "text/plain; charset=\"x-no-such-charset\""},
        {"/text/untyped", "caf\xc3\xa9", ""},
    };
    for (const ServedText& text : texts)
        s_Server->Route(text.path, [text](const LoopbackHttpServer::Request&) {
            LoopbackHttpServer::Reply reply;
            reply.body = text.body;
            reply.contentType = text.contentType;
            return reply;
        });
    s_Server->Route("/cookies", [](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.headers = {{"Set-Cookie", "a"}, {"Set-Cookie", "b"}};
        reply.body = "cookies";
        return reply;
    });
    s_Server->Route("/form", [](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.body = "ok";
        return reply;
    });
    const std::string tone = WavFile(44100, 22050);
    s_Server->Route("/tone.wav", [tone](const LoopbackHttpServer::Request&) {
        LoopbackHttpServer::Reply reply;
        reply.body = tone;
        reply.contentType = "audio/wav";
        reply.pieces = 10;
        // Slow enough that a loaded machine still sees the first pieces before the last.
        reply.pieceDelayMs = 150;
        return reply;
    });
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnouncePlayerClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    const TempFolder folder("web-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.webtests", 64, 64);
    s_Server = std::make_unique<LoopbackHttpServer>();
    folder.MakeFolder("www");
    WriteServedFiles(folder);
    // The shell's connections reach the host's services when they are made.
    SetShellHost(&s_Host);
    const int status = RunManagedTests(argc, argv, host);
    SetShellHost(nullptr);
    s_Server.reset();
    return status;
}
