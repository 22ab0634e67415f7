using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Xml;

namespace OrvunGame.Tables
{
// Reads the game's XML tables and their rows: every node the row path selects under each node the
// root path selects, in document order. A row that is not an element, a missing attribute or a
// number that does not read raises, so a table's loader can stop at that row.
public static class XmlRows
{
    // Tables come in downloaded bundles: a document type (and so any entity expansion) is refused.
    public static XmlDocument Parse(string document)
    {
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.DtdProcessing = DtdProcessing.Prohibit;
        settings.XmlResolver = null;
        XmlDocument xml = new XmlDocument();
        xml.XmlResolver = null;
        using (XmlReader reader = XmlReader.Create(new StringReader(document), settings))
            xml.Load(reader);
        return xml;
    }

    public static IEnumerable<XmlElement> Select(string document, string rowPath)
    {
        XmlDocument xml = Parse(document);
        foreach (XmlNode root in xml.SelectNodes(XmlNames.Root))
        {
            foreach (XmlNode row in root.SelectNodes(rowPath))
            {
                XmlElement element = row as XmlElement;
                if (element == null)
                    throw new XmlException("The table row '" + row.Name + "' is not an element.");
                yield return element;
            }
        }
    }

    public static string Text(XmlElement row, string name)
    {
        XmlAttribute attribute = row.Attributes[name];
        if (attribute == null)
            throw new XmlException("The table row '" + row.Name + "' has no attribute '" + name + "'.");
        return attribute.Value;
    }

    public static int Int32(XmlElement row, string name)
    {
        return int.Parse(Text(row, name), NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }

    // 0 to 255; a value outside raises the overflow error.
    public static byte Byte(XmlElement row, string name)
    {
        return byte.Parse(Text(row, name), NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }

    // Content numbers read the same on every device, whatever its culture's decimal mark.
    public static float Single(XmlElement row, string name)
    {
        return float.Parse(Text(row, name), NumberStyles.Float, CultureInfo.InvariantCulture);
    }

    // Decimal ids joined by "|"; an empty or absent text has none, an empty piece raises. Read one
    // at a time, so a caller has taken the ids before a piece that raises.
    public static IEnumerable<int> Ids(string text)
    {
        if (string.IsNullOrEmpty(text))
            yield break;
        foreach (string piece in text.Split('|'))
            yield return int.Parse(piece, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }
}
}
