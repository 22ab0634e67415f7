using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Xml;

namespace OrvunGame.Tables
{
// Reads the game's XML tables and their rows: every node the row path selects under each node the
// root path selects, in document order. A row that is not an element, a missing attribute or a
// number that is not a decimal int32 raises, so a table's loader can stop at that row.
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
}
}
