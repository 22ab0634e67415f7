#pragma once
// A serialized file as readable text: its header, object table and external references, then
// every object's fields, laid out by the type tree its class's transfer routine builds and valued
// from the object's stored bytes. The file is opened and every object read by the engine's own
// reader first, so a damaged file fails as it would in the player; objects are not awakened.

#include <string>

class PersistentManager;

// Appends the text to out. False when the file or any object could not be read: the reader's
// report says why, and a field that does not match the stored bytes is marked in the text.
bool DumpSerializedFile(PersistentManager& manager, const std::string& path, std::string& out);
