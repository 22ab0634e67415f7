using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;

namespace OrvunGame.Json
{
// Between JSON text and typed values: records by their public members, lists, arrays,
// dictionaries, scalars and value trees. What it learns of a type is found once and cached.
public class JsonObjectMapper
{
    static readonly object s_ArrayMetadataLock = new object();
    static readonly object s_ConversionLock = new object();
    static readonly object s_ObjectMetadataLock = new object();
    static readonly object s_MemberListLock = new object();
    static readonly object s_WriterLock = new object();

    // Reading and writing both stop here, so a deep text can't exhaust the stack.
    public static int MaxNestingDepth = 100;

    static readonly IFormatProvider s_DateTimeFormat = DateTimeFormatInfo.InvariantInfo;
    static readonly Dictionary<Type, ExporterFunc> s_BaseExporters = new Dictionary<Type, ExporterFunc>();
    static readonly Dictionary<Type, ExporterFunc> s_CustomExporters = new Dictionary<Type, ExporterFunc>();
    static readonly Dictionary<Type, Dictionary<Type, ImporterFunc>> s_BaseImporters =
        new Dictionary<Type, Dictionary<Type, ImporterFunc>>();
    static readonly Dictionary<Type, Dictionary<Type, ImporterFunc>> s_CustomImporters =
        new Dictionary<Type, Dictionary<Type, ImporterFunc>>();

    static readonly Dictionary<Type, ArrayMetadata> s_ArrayMetadata = new Dictionary<Type, ArrayMetadata>();
    static readonly Dictionary<Type, Dictionary<Type, MethodInfo>> s_Conversions =
        new Dictionary<Type, Dictionary<Type, MethodInfo>>();
    static readonly Dictionary<Type, ObjectMetadata> s_ObjectMetadata = new Dictionary<Type, ObjectMetadata>();
    static readonly Dictionary<Type, List<PropertyMetadata>> s_MemberLists =
        new Dictionary<Type, List<PropertyMetadata>>();

    static readonly JsonWriter s_Writer = new JsonWriter();

    static readonly JsonWrapperFactory s_DataFactory = () => new JsonData();
    static readonly JsonWrapperFactory s_DiscardFactory = () => new JsonDiscardWrapper();

    static JsonObjectMapper()
    {
        RegisterBaseExporters();
        RegisterBaseImporters();
    }

    public JsonObjectMapper()
    {
    }

    // Parsing.

    public static T ParseAs<T>(string text)
    {
        return ParseWholeText<T>(new JsonTokenReader(text));
    }

    public static T ParseAs<T>(TextReader reader)
    {
        return ParseWholeText<T>(new JsonTokenReader(reader));
    }

    // A whole text that holds no token at all (empty, or only white space) is no JSON text, as a
    // bare scalar is none: it is refused rather than read as a missing value.
    static T ParseWholeText<T>(JsonTokenReader reader)
    {
        T value = ParseAs<T>(reader);
        RefuseEmptyText(reader);
        return value;
    }

    static void RefuseEmptyText(JsonTokenReader reader)
    {
        if (reader.TokenKind == JsonTokenKind.None)
            throw new JsonError("The text holds no JSON value");
    }

    public static T ParseAs<T>(JsonTokenReader reader)
    {
        object value = ReadTyped(typeof(T), reader, 0);
        if (value == null && typeof(T).IsValueType)
            throw new JsonError("The JSON text holds no value for " + typeof(T));
        return (T)value;
    }

    public static JsonData ParseData(string text)
    {
        return (JsonData)ParseWrapped(s_DataFactory, text);
    }

    public static JsonData ParseData(TextReader reader)
    {
        JsonTokenReader tokens = new JsonTokenReader(reader);
        JsonData value = (JsonData)ReadWrapped(s_DataFactory, tokens, 0);
        RefuseEmptyText(tokens);
        return value;
    }

    public static JsonData ParseData(JsonTokenReader reader)
    {
        return (JsonData)ReadWrapped(s_DataFactory, reader, 0);
    }

    public static IJsonWrapper ParseWrapped(JsonWrapperFactory factory, string text)
    {
        JsonTokenReader tokens = new JsonTokenReader(text);
        IJsonWrapper value = ReadWrapped(factory, tokens, 0);
        RefuseEmptyText(tokens);
        return value;
    }

    public static IJsonWrapper ParseWrapped(JsonWrapperFactory factory, JsonTokenReader reader)
    {
        return ReadWrapped(factory, reader, 0);
    }

    // Writing.

    public static string WriteText(object value)
    {
        lock (s_WriterLock)
        {
            s_Writer.Reset();
            EmitValue(value, s_Writer, true, 0);
            return s_Writer.ToString();
        }
    }

    public static void WriteInto(object value, JsonWriter writer)
    {
        EmitValue(value, writer, false, 0);
    }

    // Conversions.

    public static void AddExporter<T>(ExporterFunc<T> exporter)
    {
        ExporterFunc wrapper = (value, writer) => exporter((T)value, writer);
        s_CustomExporters[typeof(T)] = wrapper;
    }

    public static void AddImporter<TJson, TValue>(ImporterFunc<TJson, TValue> importer)
    {
        ImporterFunc wrapper = input => importer((TJson)input);
        AddImporterTo(s_CustomImporters, typeof(TJson), typeof(TValue), wrapper);
    }

    public static void ClearExporters()
    {
        s_CustomExporters.Clear();
    }

    public static void ClearImporters()
    {
        s_CustomImporters.Clear();
    }

    static void AddImporterTo(Dictionary<Type, Dictionary<Type, ImporterFunc>> table, Type jsonType,
                              Type valueType, ImporterFunc importer)
    {
        Dictionary<Type, ImporterFunc> inner;
        if (!table.TryGetValue(jsonType, out inner))
            table[jsonType] = inner = new Dictionary<Type, ImporterFunc>();
        inner[valueType] = importer;
    }

    static ImporterFunc FindImporter(Dictionary<Type, Dictionary<Type, ImporterFunc>> table, Type jsonType,
                                     Type valueType)
    {
        Dictionary<Type, ImporterFunc> inner;
        ImporterFunc importer;
        if (table.TryGetValue(jsonType, out inner) && inner.TryGetValue(valueType, out importer))
            return importer;
        return null;
    }

    static void CheckDepth(int depth)
    {
        if (depth > MaxNestingDepth)
            throw new JsonError("The JSON text nests arrays and objects deeper than " + MaxNestingDepth + " levels");
    }

    // A reader that was closed, or handed over past its text, has no more tokens to give inside
    // an array or object.
    static void CheckInside(JsonTokenReader reader)
    {
        if (reader.TokenKind == JsonTokenKind.None)
            throw new JsonError("The JSON text ends inside an array or object");
    }

    // depth counts the arrays and objects around the value; the outermost one opens level 1.
    static object ReadTyped(Type type, JsonTokenReader reader, int depth)
    {
        reader.Read();
        switch (reader.TokenKind)
        {
        case JsonTokenKind.ArrayEnd:
            return null;
        case JsonTokenKind.Null:
            if (!type.IsClass)
                throw new JsonError("null can't be assigned to " + type);
            return null;
        case JsonTokenKind.Double:
        case JsonTokenKind.Int32:
        case JsonTokenKind.Int64:
        case JsonTokenKind.String:
        case JsonTokenKind.Bool:
            return ImportScalar(type, reader.TokenValue);
        case JsonTokenKind.ArrayStart:
            CheckDepth(depth + 1);
            return ReadArray(type, reader, depth + 1);
        case JsonTokenKind.ObjectStart:
            CheckDepth(depth + 1);
            return ReadObject(type, reader, depth + 1);
        }
        return null;
    }

    static object ImportScalar(Type type, object value)
    {
        Type jsonType = value.GetType();
        if (type.IsAssignableFrom(jsonType))
            return value;
        ImporterFunc importer = FindImporter(s_CustomImporters, jsonType, type) ??
                                FindImporter(s_BaseImporters, jsonType, type);
        if (importer != null)
            return importer(value);
        if (type.IsEnum && (value is int || value is long))
            return Enum.ToObject(type, value);
        MethodInfo conversion = FindConversion(type, jsonType);
        if (conversion != null)
            return conversion.Invoke(null, new[] { value });
        throw new JsonError(String.Format("Can't assign the value '{0}' (type {1}) to type {2}", value, jsonType,
                                          type));
    }

    static object ReadArray(Type type, JsonTokenReader reader, int depth)
    {
        ArrayMetadata metadata = EnsureArrayMetadata(type);
        if (!metadata.IsArray && !metadata.IsList)
            throw new JsonError("Type " + type + " can't act as an array");
        IList list;
        Type elementType;
        if (metadata.IsArray)
        {
            list = new ArrayList();
            elementType = type.GetElementType();
        }
        else
        {
            list = (IList)Activator.CreateInstance(type);
            elementType = metadata.ElementType;
        }
        while (true)
        {
            object item = ReadTyped(elementType, reader, depth);
            if (item == null && reader.TokenKind == JsonTokenKind.ArrayEnd)
                break;
            CheckInside(reader);
            list.Add(item);
        }
        if (!metadata.IsArray)
            return list;
        Array array = Array.CreateInstance(elementType, list.Count);
        for (int i = 0; i < list.Count; ++i)
            array.SetValue(list[i], i);
        return array;
    }

    static object ReadObject(Type type, JsonTokenReader reader, int depth)
    {
        // A scalar or a list made by its default constructor would stand for an object the text
        // never held (a status of 0, or an empty list, from {}).
        ObjectMetadata metadata = EnsureObjectMetadata(type);
        if (type.IsPrimitive || type.IsEnum || type == typeof(string) || type == typeof(decimal) ||
            type == typeof(DateTime) || (EnsureArrayMetadata(type).IsList && !metadata.IsDictionary) || type.IsArray)
            throw new JsonError("Type " + type + " can't act as an object");
        object instance = Activator.CreateInstance(type);
        while (true)
        {
            reader.Read();
            if (reader.TokenKind == JsonTokenKind.ObjectEnd)
                break;
            CheckInside(reader);
            string name = (string)reader.TokenValue;
            PropertyMetadata member;
            if (metadata.Properties.TryGetValue(name, out member))
            {
                object value = ReadTyped(member.Type, reader, depth);
                if (member.IsField)
                {
                    CheckAssignable(member.Type, value);
                    ((FieldInfo)member.Info).SetValue(instance, value);
                }
                else
                {
                    PropertyInfo property = (PropertyInfo)member.Info;
                    if (property.CanWrite)
                    {
                        CheckAssignable(member.Type, value);
                        property.SetValue(instance, value, null);
                    }
                }
            }
            else if (!metadata.IsDictionary)
            {
                if (!reader.SkipUnmatchedMembers)
                    throw new JsonError("The type " + type + " has no member " + name);
                SkipValue(reader, depth);
            }
            else
            {
                ((IDictionary)instance).Add(name, ReadTyped(metadata.ElementType, reader, depth));
            }
        }
        return instance;
    }

    // A value of the wrong type is the class library's invalid cast, not its argument error.
    static void CheckAssignable(Type memberType, object value)
    {
        if (value != null && !memberType.IsInstanceOfType(value))
            throw new InvalidCastException("A " + value.GetType() + " can't be stored in a member of type " + memberType);
    }

    static IJsonWrapper ReadWrapped(JsonWrapperFactory factory, JsonTokenReader reader, int depth)
    {
        reader.Read();
        if (reader.TokenKind == JsonTokenKind.ArrayEnd || reader.TokenKind == JsonTokenKind.Null)
            return null;
        IJsonWrapper wrapper = factory();
        switch (reader.TokenKind)
        {
        case JsonTokenKind.String:
            wrapper.SetString((string)reader.TokenValue);
            break;
        case JsonTokenKind.Double:
            wrapper.SetDouble((double)reader.TokenValue);
            break;
        case JsonTokenKind.Int32:
            wrapper.SetInt32((int)reader.TokenValue);
            break;
        case JsonTokenKind.Int64:
            wrapper.SetInt64((long)reader.TokenValue);
            break;
        case JsonTokenKind.Bool:
            wrapper.SetBool((bool)reader.TokenValue);
            break;
        case JsonTokenKind.ArrayStart:
            CheckDepth(depth + 1);
            wrapper.SetKind(JsonValueKind.Array);
            while (true)
            {
                IJsonWrapper item = ReadWrapped(factory, reader, depth + 1);
                if (item == null && reader.TokenKind == JsonTokenKind.ArrayEnd)
                    break;
                CheckInside(reader);
                ((IList)wrapper).Add(item);
            }
            break;
        case JsonTokenKind.ObjectStart:
            CheckDepth(depth + 1);
            wrapper.SetKind(JsonValueKind.Object);
            while (true)
            {
                reader.Read();
                if (reader.TokenKind == JsonTokenKind.ObjectEnd)
                    break;
                CheckInside(reader);
                string name = (string)reader.TokenValue;
                ((IDictionary)wrapper)[name] = ReadWrapped(factory, reader, depth + 1);
            }
            break;
        }
        return wrapper;
    }

    static void SkipValue(JsonTokenReader reader, int depth)
    {
        ReadWrapped(s_DiscardFactory, reader, depth);
    }

    // Writing a value: the first rule that matches wins.
    static void EmitValue(object value, JsonWriter writer, bool writerIsPrivate, int depth)
    {
        if (depth > MaxNestingDepth)
            throw new JsonError("Max allowed object depth reached while trying to export from type " +
                                (value == null ? "null" : value.GetType().ToString()));
        if (value == null)
        {
            writer.Write((string)null);
            return;
        }
        IJsonWrapper wrapper = value as IJsonWrapper;
        if (wrapper != null)
        {
            // Its cached text may stand alone only as the whole text; inside a larger one the
            // writer must place the commas and know the value was written.
            if (writerIsPrivate && depth == 0)
                writer.Output.Write(wrapper.ToJsonText());
            else
                wrapper.WriteTo(writer);
            return;
        }
        Type type = value.GetType();
        if (type == typeof(string))
        {
            writer.Write((string)value);
            return;
        }
        if (type == typeof(double))
        {
            writer.Write((double)value);
            return;
        }
        if (type == typeof(int))
        {
            writer.Write((int)value);
            return;
        }
        if (type == typeof(bool))
        {
            writer.Write((bool)value);
            return;
        }
        if (type == typeof(long))
        {
            writer.Write((long)value);
            return;
        }
        Array array = value as Array;
        if (array != null)
        {
            writer.BeginArray();
            foreach (object element in array)
                EmitValue(element, writer, writerIsPrivate, depth + 1);
            writer.EndArray();
            return;
        }
        IList list = value as IList;
        if (list != null)
        {
            writer.BeginArray();
            foreach (object element in list)
                EmitValue(element, writer, writerIsPrivate, depth + 1);
            writer.EndArray();
            return;
        }
        IDictionary dictionary = value as IDictionary;
        if (dictionary != null)
        {
            writer.BeginObject();
            foreach (DictionaryEntry entry in dictionary)
            {
                writer.WriteMemberName((string)entry.Key);
                EmitValue(entry.Value, writer, writerIsPrivate, depth + 1);
            }
            writer.EndObject();
            return;
        }
        ExporterFunc exporter;
        if (s_CustomExporters.TryGetValue(type, out exporter) || s_BaseExporters.TryGetValue(type, out exporter))
        {
            exporter(value, writer);
            return;
        }
        if (type.IsEnum)
        {
            Type underlying = Enum.GetUnderlyingType(type);
            if (underlying == typeof(long) || underlying == typeof(uint) || underlying == typeof(ulong))
                writer.Write(Convert.ToUInt64(value));
            else
                writer.Write(Convert.ToInt32(value));
            return;
        }
        List<PropertyMetadata> members = EnsureMemberList(type);
        writer.BeginObject();
        foreach (PropertyMetadata member in members)
        {
            if (member.IsField)
            {
                FieldInfo field = (FieldInfo)member.Info;
                writer.WriteMemberName(field.Name);
                EmitValue(field.GetValue(value), writer, writerIsPrivate, depth + 1);
            }
            else
            {
                PropertyInfo property = (PropertyInfo)member.Info;
                if (!property.CanRead)
                    continue;
                writer.WriteMemberName(property.Name);
                EmitValue(property.GetValue(value, null), writer, writerIsPrivate, depth + 1);
            }
        }
        writer.EndObject();
    }

    // The type registry: found by reflection once per type. Caches are read under their locks too,
    // since the class library's dictionary allows no reads while another thread inserts.

    static bool TryGetCached<TValue>(object cacheLock, Dictionary<Type, TValue> cache, Type type, out TValue value)
    {
        lock (cacheLock)
            return cache.TryGetValue(type, out value);
    }

    // The first insert wins when two threads built the same entry.
    static TValue AddCached<TValue>(object cacheLock, Dictionary<Type, TValue> cache, Type type, TValue value)
    {
        lock (cacheLock)
        {
            TValue existing;
            if (cache.TryGetValue(type, out existing))
                return existing;
            cache.Add(type, value);
            return value;
        }
    }

    // Public members in declaration order, the type's own before its base's.
    static List<T> DeclaredMembers<T>(Type type, Func<Type, T[]> declaredOn) where T : MemberInfo
    {
        List<T> members = new List<T>();
        for (Type t = type; t != null; t = t.BaseType)
        {
            T[] own = declaredOn(t);
            Array.Sort(own, (a, b) => a.MetadataToken.CompareTo(b.MetadataToken));
            members.AddRange(own);
        }
        return members;
    }

    const BindingFlags kDeclaredPublic = BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly;

    static List<PropertyInfo> PublicProperties(Type type)
    {
        return DeclaredMembers(type, t => t.GetProperties(kDeclaredPublic));
    }

    static List<FieldInfo> PublicFields(Type type)
    {
        return DeclaredMembers(type, t => t.GetFields(kDeclaredPublic));
    }

    static bool Implements(Type type, Type interfaceType)
    {
        return type.GetInterface(interfaceType.FullName) != null;
    }

    static ArrayMetadata EnsureArrayMetadata(Type type)
    {
        ArrayMetadata metadata;
        if (TryGetCached(s_ArrayMetadataLock, s_ArrayMetadata, type, out metadata))
            return metadata;
        metadata = new ArrayMetadata();
        metadata.IsArray = type.IsArray;
        metadata.IsList = Implements(type, typeof(IList));
        foreach (PropertyInfo property in type.GetProperties())
        {
            ParameterInfo[] parameters = property.GetIndexParameters();
            if (parameters.Length == 1 && parameters[0].ParameterType == typeof(int))
                metadata.ElementType = property.PropertyType;
        }
        return AddCached(s_ArrayMetadataLock, s_ArrayMetadata, type, metadata);
    }

    static ObjectMetadata EnsureObjectMetadata(Type type)
    {
        ObjectMetadata metadata;
        if (TryGetCached(s_ObjectMetadataLock, s_ObjectMetadata, type, out metadata))
            return metadata;
        metadata = new ObjectMetadata();
        metadata.IsDictionary = Implements(type, typeof(IDictionary));
        metadata.Properties = new Dictionary<string, PropertyMetadata>();
        foreach (PropertyInfo property in PublicProperties(type))
        {
            ParameterInfo[] parameters = property.GetIndexParameters();
            if (parameters.Length != 0)
            {
                if (parameters.Length == 1 && parameters[0].ParameterType == typeof(string))
                    metadata.ElementType = property.PropertyType;
                continue;
            }
            // A dictionary's own properties (its count, its keys) are not JSON members: every member
            // of the text is an entry of the dictionary.
            if (metadata.IsDictionary)
                continue;
            PropertyMetadata member = new PropertyMetadata();
            member.Info = property;
            member.Type = property.PropertyType;
            metadata.Properties.Add(property.Name, member);
        }
        if (!metadata.IsDictionary)
        {
            foreach (FieldInfo field in PublicFields(type))
            {
                PropertyMetadata member = new PropertyMetadata();
                member.Info = field;
                member.IsField = true;
                member.Type = field.FieldType;
                metadata.Properties.Add(field.Name, member);
            }
        }
        return AddCached(s_ObjectMetadataLock, s_ObjectMetadata, type, metadata);
    }

    static List<PropertyMetadata> EnsureMemberList(Type type)
    {
        List<PropertyMetadata> members;
        if (TryGetCached(s_MemberListLock, s_MemberLists, type, out members))
            return members;
        members = new List<PropertyMetadata>();
        foreach (PropertyInfo property in PublicProperties(type))
        {
            if (property.GetIndexParameters().Length != 0)
                continue;
            PropertyMetadata member = new PropertyMetadata();
            member.Info = property;
            members.Add(member);
        }
        foreach (FieldInfo field in PublicFields(type))
        {
            PropertyMetadata member = new PropertyMetadata();
            member.Info = field;
            member.IsField = true;
            members.Add(member);
        }
        return AddCached(s_MemberListLock, s_MemberLists, type, members);
    }

    static MethodInfo FindConversion(Type type, Type jsonType)
    {
        Dictionary<Type, MethodInfo> inner;
        MethodInfo conversion;
        lock (s_ConversionLock)
        {
            if (!s_Conversions.TryGetValue(type, out inner))
                s_Conversions[type] = inner = new Dictionary<Type, MethodInfo>();
            if (inner.TryGetValue(jsonType, out conversion))
                return conversion;
        }
        conversion = type.GetMethod("op_Implicit", BindingFlags.Public | BindingFlags.Static, null,
                                    new[] { jsonType }, null);
        if (conversion != null && conversion.ReturnType != type)
            conversion = null;
        lock (s_ConversionLock)
        {
            MethodInfo existing;
            if (inner.TryGetValue(jsonType, out existing))
                return existing;
            inner.Add(jsonType, conversion);
        }
        return conversion;
    }

    static void RegisterBaseExporters()
    {
        s_BaseExporters[typeof(byte)] = (value, writer) => writer.Write((int)(byte)value);
        s_BaseExporters[typeof(char)] = (value, writer) => writer.Write(new string((char)value, 1));
        s_BaseExporters[typeof(DateTime)] = (value, writer) => writer.Write(((DateTime)value).ToString(s_DateTimeFormat));
        s_BaseExporters[typeof(decimal)] = (value, writer) => writer.Write((decimal)value);
        s_BaseExporters[typeof(sbyte)] = (value, writer) => writer.Write((int)(sbyte)value);
        s_BaseExporters[typeof(short)] = (value, writer) => writer.Write((int)(short)value);
        s_BaseExporters[typeof(ushort)] = (value, writer) => writer.Write((int)(ushort)value);
        s_BaseExporters[typeof(uint)] = (value, writer) => writer.Write((ulong)(uint)value);
        s_BaseExporters[typeof(ulong)] = (value, writer) => writer.Write((ulong)value);
    }

    static void RegisterBaseImporters()
    {
        AddImporterTo(s_BaseImporters, typeof(int), typeof(byte), input => Convert.ToByte((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(ulong), input => Convert.ToUInt64((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(sbyte), input => Convert.ToSByte((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(short), input => Convert.ToInt16((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(ushort), input => Convert.ToUInt16((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(uint), input => Convert.ToUInt32((int)input));
        AddImporterTo(s_BaseImporters, typeof(int), typeof(float), input => (float)(int)input);
        AddImporterTo(s_BaseImporters, typeof(int), typeof(double), input => (double)(int)input);
        AddImporterTo(s_BaseImporters, typeof(double), typeof(decimal), input => Convert.ToDecimal((double)input));
        AddImporterTo(s_BaseImporters, typeof(long), typeof(uint), input => Convert.ToUInt32((long)input));
        AddImporterTo(s_BaseImporters, typeof(string), typeof(char), input => Char.Parse((string)input));
        AddImporterTo(s_BaseImporters, typeof(string), typeof(DateTime),
                      input => DateTime.Parse((string)input, s_DateTimeFormat));
    }
}
}
