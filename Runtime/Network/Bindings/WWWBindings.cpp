/*
 * Connects the managed WWW class to the reference-counted native download kept in its m_Ptr field.
 * InitWWW and the cached constructor fill that field, DestroyWWW empties it and gives the
 * reference up, and calls in between go through Self, which raises once the field is empty. Calls
 * that hand out content first turn away cached downloads, and some also check the cross-domain
 * policy or whether the download is done. Raising a managed exception skips C++ destructors, so
 * strings and other locals are kept in inner blocks that close before a raise can happen.
 */
#include "Runtime/Network/Bindings/WWWBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WWWCached.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/IAudio.h"

namespace
{
// The handle field's place is asked of the runtime: the collector's object header comes first.
WWW** NativeSlot(MonoObject* self)
{
    // Looked up by name, so renaming the managed field breaks this without a compile error. The
    // wrapper must not be null, since its class is read at once; Self tests for that before
    // calling.
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(self), "m_Ptr");
    // The offset counts from the start of the object, header included, so it is added to the
    // wrapper's own address. The result is the address of the field, which lets callers both read
    // and replace the pointer.
    return reinterpret_cast<WWW**>(reinterpret_cast<char*>(self) + mono_field_get_offset(field));
}

WWW& Self(MonoObject* self)
{
    // A null wrapper and one already disposed end in the same exception.
    WWW* www = self ? *NativeSlot(self) : nullptr;
    if (!www)
        RaiseNullException("WWW class has already been disposed.");
    // Reached only with a live download, because the raise above does not return. The reference is
    // borrowed: the wrapper still owns its count.
    return *www;
}

// The data of a cached download is reachable only as an asset bundle.
bool IsCachedDownload(WWW& www)
{
    // Despite its name this is not a silent test: for a cached download it also logs an error, so
    // call it once per request and only where the data is really wanted.
    if (www.GetType() != WWW::kCached)
        return false;
    ErrorString("WWWCached data can only be accessed using the assetBundle property!");
    return true;
}

void CheckPolicy(WWW& www)
{
    // Leaves by a managed exception when access is denied, so callers need no result to test, but
    // must hold nothing that a destructor or a Release has to clean up.
    if (!www.HasCrossDomainAccess())
        RaiseSecurityException("No valid crossdomain policy available to allow access");
}

void WWW_DestroyWWW(MonoObject* self, MonoBoolean cancel)
{
    // The slot is read directly and not through Self, because disposing twice must be quiet: the
    // second call finds null and returns, where Self would raise.
    WWW** slot = NativeSlot(self);
    // The pointer is taken out before the field is cleared, so from here on this call alone holds
    // the wrapper's reference and later calls on the wrapper raise instead of touching the
    // download.
    WWW* www = *slot;
    *slot = nullptr;
    if (!www)
        return;
    // A coroutine waiting on the download holds a reference of its own: cancelling under it
    // would leave the download never done and the coroutine never resumed.
    if (cancel && www->GetRefCount() == 1)
        www->Cancel();
    // The finaliser's release waits for the main thread, whose connection callbacks still call
    // through the download.
    ReleaseOnMainThread([](void* record) { static_cast<WWW*>(record)->Release(); }, www);
}

void WWW_InitWWW(MonoObject* self, MonoString* url, MonoArray* body, MonoArray* headerStrings)
{
    // Declared outside the block so that it survives it, while the address string and the headers
    // are destroyed at the closing brace.
    WWW* www = nullptr;
    {
        const std::string address = ConvertManagedString(url);
        WWWHeaders headers;
        const size_t count = headerStrings ? GetManagedArrayLength(headerStrings) : 0;
        // The array alternates names and values. With 5 elements the pairs are 0 with 1 and 2 with
        // 3, and the unpaired element 4 is ignored; testing i + 1 also keeps an empty array from
        // being read. A name given twice keeps its last value.
        for (size_t i = 0; i + 1 < count; i += 2)
            headers[ConvertManagedString(GetManagedStringArrayElement(headerStrings, i))] =
                ConvertManagedString(GetManagedStringArrayElement(headerStrings, i + 1));
        const uint8_t* bytes = body ? GetManagedArrayStart<uint8_t>(body) : nullptr;
        // A length of -1 says there is no body at all, which is different from an empty array with
        // length 0.
        const int64_t length = body ? static_cast<int64_t>(GetManagedArrayLength(body)) : -1;
        www = WWW::Create(address.c_str(), bytes, length, headers);
    }
    // Native memory to the collector, so no write barrier is needed.
    *NativeSlot(self) = www;
}

MonoBoolean WWW_enforceWebSecurityRestrictions()
{
    // A constant answer: on this side no web restrictions are announced to scripts.
    return false;
}

MonoString* WWW_get_responseHeadersString(MonoObject* self)
{
    WWW& www = Self(self);
    return StdStringToManaged(www.GetResponseHeaders());
}

MonoArray* WWW_get_bytes(MonoObject* self)
{
    WWW& www = Self(self);
    // The order of the tests decides what a script sees: a cached download gives null and a logged
    // error, then a denied policy raises, and only then does it matter whether the data has
    // arrived.
    if (IsCachedDownload(www))
        return nullptr;
    CheckPolicy(www);
    // An unfinished download gives an empty array, so null is left to mean a cached one.
    if (!www.IsDone())
        return NewManagedArray(mono_get_byte_class(), 0);
    const uint8_t* data = www.GetData();
    // Missing data counts as size 0 whatever GetSize says, so the copy below never reads from a
    // null pointer.
    const size_t size = data ? static_cast<size_t>(www.GetSize()) : 0;
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), size);
    if (size)
        std::memcpy(GetManagedArrayStart<uint8_t>(bytes), data, size);
    return bytes;
}

int WWW_get_size(MonoObject* self)
{
    WWW& www = Self(self);
    // Stays 0 until the end, while get_bytesDownloaded reports the size at any moment.
    return www.IsDone() ? static_cast<int>(www.GetSize()) : 0;
}

MonoString* WWW_get_error(MonoObject* self)
{
    const char* error = Self(self).GetError();
    // Null tells the script there was no error; an empty string would not compare equal to null
    // there.
    return error ? CStringToManaged(error) : nullptr;
}

MonoObject* WWW_GetTexture(MonoObject* self, MonoBoolean markNonReadable)
{
    WWW& www = Self(self);
    if (IsCachedDownload(www))
        return nullptr;
    Texture2D* texture = static_cast<Texture2D*>(
        CreateObjectFromClassId(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The texture is made directly from its class ID, so the steps of a normal load are done by
    // hand, and before the image goes in.
    texture->Reset();
    texture->OnLoaded(kLoadModeCreatedByCode);
    // Every download here may be read by scripts, so the texture keeps its read access. Before
    // the end it holds the error image.
    if (!www.IsDone())
        LoadMemoryImageIntoTexture(*texture, nullptr, 0, false, markNonReadable);
    else
        LoadMemoryImageIntoTexture(*texture, www.GetData(), static_cast<size_t>(www.GetSize()), false,
                                   markNonReadable);
    return NativeObjectToManaged(texture);
}

MonoObject* WWW_GetAudioClip(MonoObject* self, MonoBoolean is3D, MonoBoolean stream, int format)
{
    // Asked before the wrapper is looked at, so without an audio interface the answer is null even
    // for a disposed download.
    IAudio* audio = GetAudioInterface();
    if (!audio)
        return nullptr;
    WWW& www = Self(self);
    if (IsCachedDownload(www))
        return nullptr;
    // The clip is built on the download's own audio part and not on a finished buffer, so there is
    // no test for completion here.
    Object* clip = audio->CreateAudioClipFromStream(&www.GetAudioDownload(), is3D, stream, format);
    return clip ? NativeObjectToManaged(clip) : nullptr;
}

void WWW_LoadImageIntoTexture(MonoObject* self, MonoObject* target)
{
    WWW& www = Self(self);
    // Returns without touching the target, so an early call leaves the texture's old image in
    // place. Only the cached case logs an error.
    if (IsCachedDownload(www) || !www.IsDone())
        return;
    Texture2D& texture = *ManagedObjectToNative<Texture2D>(target);
    const int format = texture.GetTextureFormat();
    // A block-compressed texture stays compressed.
    const bool compress = format == 10 || format == 11 || format == 12;
    LoadMemoryImageIntoTexture(texture, www.GetData(), static_cast<size_t>(www.GetSize()), compress, false);
}

MonoBoolean WWW_get_isDone(MonoObject* self)
{
    return WWW::IsDownloadingDone(Self(self));
}

MonoString* WWW_GetURL(MonoString* url)
{
    // No wrapper exists for this download, so the reference from Create belongs to this function,
    // and each way out after a successful Create has to release it.
    WWW* www = nullptr;
    {
        const std::string address = ConvertManagedString(url);
        www = WWW::Create(address.c_str(), nullptr, -1, WWWHeaders());
    }
    if (!www)
        return CStringToManaged("");
    if (!www->HasCrossDomainAccess())
    {
        // Released before the raise, because nothing after the raise runs and the download would
        // be leaked.
        www->Release();
        RaiseSecurityException("No valid crossdomain policy available to allow access");
    }
    // The length is passed along with the bytes, so the data needs no terminating zero. Nothing
    // here waits: a download that is not done yields an empty string.
    MonoString* text = www->IsDone()
                           ? NewManagedStringFromUTF8Length(reinterpret_cast<const char*>(www->GetData()),
                                                            static_cast<size_t>(www->GetSize()))
                           : CStringToManaged("");
    // Comes after the managed string is built, since the bytes belong to the download and may go
    // with it.
    www->Release();
    return text;
}

float WWW_get_progress(MonoObject* self)
{
    return Self(self).GetProgress();
}

float WWW_get_uploadProgress(MonoObject* self)
{
    return Self(self).GetUploadProgress();
}

int WWW_get_bytesDownloaded(MonoObject* self)
{
    // Read with no test for completion, so scripts can watch it grow.
    return static_cast<int>(Self(self).GetSize());
}

void WWW_LoadOrvunWeb(MonoObject* self)
{
    WWW& www = Self(self);
    // Before the end this does nothing, not even the policy check; afterwards it only logs the
    // request.
    if (!www.IsDone())
        return;
    CheckPolicy(www);
    LogString(std::string("Requested loading orvun web file ") + www.GetUrl() +
              ". This will only be loaded in the web player.");
}

MonoObject* WWW_get_oggVorbis(MonoObject* self)
{
    IAudio* audio = GetAudioInterface();
    if (!audio)
        return nullptr;
    if (audio->IsFormatSupported("ogg"))
    {
        ErrorString("Streaming of 'ogg' on this platform is not supported");
        return nullptr;
    }
    WWW& www = Self(self);
    if (IsCachedDownload(www) || !www.IsDone())
        return nullptr;
    Object* clip = audio->CreateOggVorbisClip(www.GetAudioDownload());
    return clip ? NativeObjectToManaged(clip) : nullptr;
}

MonoString* WWW_get_url(MonoObject* self)
{
    return CStringToManaged(Self(self).GetUrl());
}

// Waits for nothing: null until the download is done.
MonoObject* WWW_get_assetBundle(MonoObject* self)
{
    return NativeObjectToManaged(ExtractAssetBundle(Self(self)));
}

// The cached request's constructor: a download whose data is only its bundle.
void WWW_ctor(MonoObject* self, MonoString* url, int version, uint32_t crc)
{
    // Same shape as InitWWW: the address string is gone before the field is written. DestroyWWW
    // gives this reference up in the same way, as the slot does not record which kind it holds.
    WWW* www = nullptr;
    {
        const std::string address = ConvertManagedString(url);
        www = new WWWCached(address.c_str(), version, crc);
    }
    *NativeSlot(self) = www;
}

int WWW_get_threadPriority(MonoObject* self)
{
    return Self(self).GetThreadPriority();
}

void WWW_set_threadPriority(MonoObject* self, int priority)
{
    Self(self).SetThreadPriority(priority);
}

// The last entry binds the managed constructor itself, so the runtime allocates the object and
// WWW_ctor only has to fill its field. As elsewhere, names and signatures must match the managed
// declarations.
const InternalCallEntry kWWWBindings[] = {
    {"OrvunEngine.WWW::DestroyWWW", BindingFunction(WWW_DestroyWWW)},
    {"OrvunEngine.WWW::InitWWW", BindingFunction(WWW_InitWWW)},
    {"OrvunEngine.WWW::enforceWebSecurityRestrictions", BindingFunction(WWW_enforceWebSecurityRestrictions)},
    {"OrvunEngine.WWW::get_responseHeadersString", BindingFunction(WWW_get_responseHeadersString)},
    {"OrvunEngine.WWW::get_bytes", BindingFunction(WWW_get_bytes)},
    {"OrvunEngine.WWW::get_size", BindingFunction(WWW_get_size)},
    {"OrvunEngine.WWW::get_error", BindingFunction(WWW_get_error)},
    {"OrvunEngine.WWW::GetTexture", BindingFunction(WWW_GetTexture)},
    {"OrvunEngine.WWW::GetAudioClip", BindingFunction(WWW_GetAudioClip)},
    {"OrvunEngine.WWW::LoadImageIntoTexture", BindingFunction(WWW_LoadImageIntoTexture)},
    {"OrvunEngine.WWW::get_isDone", BindingFunction(WWW_get_isDone)},
    {"OrvunEngine.WWW::GetURL", BindingFunction(WWW_GetURL)},
    {"OrvunEngine.WWW::get_progress", BindingFunction(WWW_get_progress)},
    {"OrvunEngine.WWW::get_uploadProgress", BindingFunction(WWW_get_uploadProgress)},
    {"OrvunEngine.WWW::get_bytesDownloaded", BindingFunction(WWW_get_bytesDownloaded)},
    {"OrvunEngine.WWW::LoadOrvunWeb", BindingFunction(WWW_LoadOrvunWeb)},
    {"OrvunEngine.WWW::get_oggVorbis", BindingFunction(WWW_get_oggVorbis)},
    {"OrvunEngine.WWW::get_url", BindingFunction(WWW_get_url)},
    {"OrvunEngine.WWW::get_assetBundle", BindingFunction(WWW_get_assetBundle)},
    {"OrvunEngine.WWW::get_threadPriority", BindingFunction(WWW_get_threadPriority)},
    {"OrvunEngine.WWW::set_threadPriority", BindingFunction(WWW_set_threadPriority)},
    {"OrvunEngine.WWW::.ctor", BindingFunction(WWW_ctor)},
};
}  // namespace

// Separate from RegisterNetworkBindings, which does not include this table, so startup has to call
// both.
void RegisterWWWBindings()
{
    AddInternalCalls(kWWWBindings, std::size(kWWWBindings));
}
