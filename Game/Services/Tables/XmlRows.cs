using System.Collections.Generic;
using System.Globalization;
using System.Xml;

namespace OrvunGame.Tables
{
// Reads the rows of the game's XML tables: every node the row path selects under each node the
// root path selects, in document order. A row that is not an element, a missing attribute or a
// number that is not a decimal int32 raises, so a table's loader can stop at that row.
public static class XmlRows
{
    public static IEnumerable<XmlElement> Select(string document, string rowPath)
    {
        XmlDocument xml = new XmlDocument();
        xml.LoadXml(document);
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
