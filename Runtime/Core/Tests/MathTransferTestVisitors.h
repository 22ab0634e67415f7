/*
 * Three visitors with the same interface (Transfer, SetVersion, Align) walk a type's own transfer
 * routine and turn it into bytes, back into values, or into text lines. Each visitor picks an
 * overload by field type: plain numbers are handled directly, vectors as a count followed by
 * elements, and any other type by calling its Transfer with the visitor itself, which recurses
 * down to the numbers. Writer and reader must treat each type and each alignment alike, or a round
 * trip loses its place.
 */
#pragma once
// The smallest visitors the math types' transfer routines need in these tests: a little-endian
// byte writer, the matching reader, and a layout recorder that lists every field with its type,
// meta flags and the version its type sets. The engine's serialization visitors are built
// elsewhere; these only exercise the routines' field lists.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class TestWriteTransfer
{
public:
    std::vector<uint8_t> bytes;

    template <class T>
    void Transfer(T& value, const char*, int = 0)
    {
        Write(value);
    }
    // The version leaves no trace in the bytes, so the reader has nothing to skip.
    void SetVersion(int) {}
    void Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }

private:
    void Raw(const void* data, size_t size)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    // An exact non-template match wins over the templates below, so numbers end the recursion. A
    // number type without an overload here would land in the generic one and fail to compile,
    // having no Transfer member.
    void Write(float& v) { Raw(&v, sizeof(v)); }
    void Write(int32_t& v) { Raw(&v, sizeof(v)); }
    void Write(uint32_t& v) { Raw(&v, sizeof(v)); }
    void Write(uint16_t& v) { Raw(&v, sizeof(v)); }
    void Write(uint8_t& v) { Raw(&v, sizeof(v)); }
    template <class T>
    void Write(std::vector<T>& v)
    {
        int32_t size = static_cast<int32_t>(v.size());
        Write(size);
        for (T& element : v)
            Write(element);
    }
    template <class T>
    void Write(T& value)
    {
        value.Transfer(*this);
    }
};

class TestReadTransfer
{
public:
    // Keeps a reference, so the byte vector must outlive the reader.
    explicit TestReadTransfer(const std::vector<uint8_t>& source) : m_Source(source) {}

    template <class T>
    void Transfer(T& value, const char*, int = 0)
    {
        Read(value);
    }
    void SetVersion(int) {}
    // Rounds up to a multiple of 4, as the writer's padding does: 66 becomes 68, and 68 stays.
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

    size_t Position() const { return m_Position; }
    bool Overran() const { return m_Overran; }

private:
    void Raw(void* data, size_t size)
    {
        // A read that does not fit leaves the value and the position alone. The flag is never
        // cleared, so one check after the walk is enough.
        if (m_Position + size > m_Source.size())
        {
            m_Overran = true;
            return;
        }
        std::memcpy(data, m_Source.data() + m_Position, size);
        m_Position += size;
    }
    void Read(float& v) { Raw(&v, sizeof(v)); }
    void Read(int32_t& v) { Raw(&v, sizeof(v)); }
    void Read(uint32_t& v) { Raw(&v, sizeof(v)); }
    void Read(uint16_t& v) { Raw(&v, sizeof(v)); }
    void Read(uint8_t& v) { Raw(&v, sizeof(v)); }
    template <class T>
    void Read(std::vector<T>& v)
    {
        int32_t size = 0;
        Read(size);
        // A negative count, or one that could not be read, gives an empty vector.
        v.assign(size > 0 && !m_Overran ? size : 0, T());
        for (T& element : v)
            Read(element);
    }
    template <class T>
    void Read(T& value)
    {
        value.Transfer(*this);
    }

    const std::vector<uint8_t>& m_Source;
    size_t m_Position = 0;
    bool m_Overran = false;
};

// One line per field: "<indent>name: type", with " flags=N" for meta flags and " version=N" for a
// type that sets one; "<indent>align" where the walk aligns. Vectors describe one default element.
class TestLayoutTransfer
{
public:
    std::vector<std::string> lines;

    template <class T>
    void Transfer(T& value, const char* name, int metaFlags = 0)
    {
        // Remembered as an index, because nested fields append to lines and may move its storage.
        const size_t line = lines.size();
        lines.push_back(std::string(m_Depth * 2, ' ') + name + ": " + TypeName(value) +
                        (metaFlags ? " flags=" + std::to_string(metaFlags) : std::string()));
        ++m_Depth;
        // Saved and restored around the nested walk, so a version set after an inner field still
        // goes to the line of the type that sets it.
        const size_t previousOwner = m_VersionLine;
        m_VersionLine = line;
        Describe(value);
        m_VersionLine = previousOwner;
        --m_Depth;
    }
    void SetVersion(int version) { lines[m_VersionLine] += " version=" + std::to_string(version); }
    void Align() { lines.push_back(std::string(m_Depth * 2, ' ') + "align"); }

private:
    static const char* TypeName(float&) { return "float"; }
    static const char* TypeName(int32_t&) { return "int"; }
    static const char* TypeName(uint32_t&) { return "unsigned int"; }
    static const char* TypeName(uint16_t&) { return "UInt16"; }
    static const char* TypeName(uint8_t&) { return "UInt8"; }
    template <class T>
    static const char* TypeName(std::vector<T>&)
    {
        return "vector";
    }
    template <class T>
    static const char* TypeName(T&)
    {
        return T::GetTypeString();
    }

    void Describe(float&) {}
    void Describe(int32_t&) {}
    void Describe(uint32_t&) {}
    void Describe(uint16_t&) {}
    void Describe(uint8_t&) {}
    template <class T>
    void Describe(std::vector<T>&)
    {
        int32_t size = 0;
        Transfer(size, "size");
        T element;
        Transfer(element, "data");
    }
    template <class T>
    void Describe(T& value)
    {
        value.Transfer(*this);
    }

    int m_Depth = 0;
    size_t m_VersionLine = 0;
};
