using System.Collections;
using System.Collections.Specialized;

namespace OrvunGame.Json
{
// The builder through which the mapper fills a value without knowing its class.
public interface IJsonWrapper : IList, IOrderedDictionary
{
    bool IsArray { get; }
    bool IsBool { get; }
    bool IsDouble { get; }
    bool IsInt32 { get; }
    bool IsInt64 { get; }
    bool IsObject { get; }
    bool IsString { get; }

    bool GetBool();
    double GetDouble();
    int GetInt32();
    JsonValueKind GetKind();
    long GetInt64();
    string GetString();

    void SetBool(bool value);
    void SetDouble(double value);
    void SetInt32(int value);
    void SetKind(JsonValueKind kind);
    void SetInt64(long value);
    void SetString(string value);

    string ToJsonText();
    void WriteTo(JsonWriter writer);
}
}
