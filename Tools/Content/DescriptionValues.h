#pragma once
// Reading the values of a description's own objects (clips, avatars): their keys, numbers and
// strings, each fault thrown as a DescriptionError at its JSON path.

#include <initializer_list>
#include <string>

#include <nlohmann/json.hpp>

// Null when the object has no such key.
const nlohmann::json* FindKey(const nlohmann::json& object, const char* key);
// Every key must be one of keys; what names the object in the fault ("a clip").
void CheckKeys(const nlohmann::json& object, const std::string& path, std::initializer_list<const char*> keys,
               const char* what);
float Number(const nlohmann::json& value, const std::string& path);
bool Flag(const nlohmann::json& value, const std::string& path);
// The key's value, or fallback when the key is missing.
float NumberOr(const nlohmann::json& object, const char* key, const std::string& path, float fallback);
bool FlagOr(const nlohmann::json& object, const char* key, const std::string& path, bool fallback);
// The key's list; an empty one when the key is missing.
const nlohmann::json& ListOf(const nlohmann::json& object, const char* key, const std::string& path);
// The path of a list's entry: path + "[index]".
std::string At(const std::string& path, size_t index);
// Empty when the key is missing.
std::string Text(const nlohmann::json& object, const char* key, const std::string& path);
