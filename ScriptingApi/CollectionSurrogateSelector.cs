using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace OrvunEngine
{
// Installed on a BinaryFormatter, stores generic lists and dictionaries by their elements instead
// of their private fields. BinaryFormatter is for local, trusted data only: the stream names the
// types it rebuilds, and these surrogates add no type lookup of their own.
public class CollectionSurrogateSelector : ISurrogateSelector
{
    public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
    {
        if (type.IsGenericType)
        {
            Type definition = type.GetGenericTypeDefinition();
            if (definition == typeof(List<>))
            {
                selector = this;
                return GenericListSurrogate.Instance;
            }
            if (definition == typeof(Dictionary<,>))
            {
                selector = this;
                Type surrogate = typeof(GenericDictionarySurrogate<,>).MakeGenericType(type.GetGenericArguments());
                return (ISerializationSurrogate)Activator.CreateInstance(surrogate);
            }
        }
        selector = null;
        return null;
    }

    public void ChainSelector(ISurrogateSelector selector)
    {
        throw new NotImplementedException();
    }

    public ISurrogateSelector GetNextSelector()
    {
        throw new NotImplementedException();
    }
}
}
