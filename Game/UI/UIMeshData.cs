using OrvunEngine;

// One widget's geometry between rebuilds, with a copy of its positions in its panel's space so
// the panel can refill a draw call without asking unchanged widgets to rebuild.
public class UIMeshData
{
    public BufferList<Vector3> positions = new BufferList<Vector3>();
    public BufferList<Vector2> texCoords = new BufferList<Vector2>();
    public BufferList<Color32> colors = new BufferList<Color32>();
    public BufferList<Vector3> panelPositions = new BufferList<Vector3>();
    public Vector3 panelNormal;
    public Vector4 panelTangent;

    public bool holdsVertices
    {
        get { return positions.count > 0; }
    }

    public bool hasPanelCopy
    {
        get { return panelPositions != null && panelPositions.count > 0 && panelPositions.count == positions.count; }
    }

    // Whole quads with a coordinate and a colour for every position, as the draw call expects.
    public bool isWellFormed
    {
        get
        {
            return positions.count % 4 == 0 && texCoords.count == positions.count &&
                   colors.count == positions.count;
        }
    }

    public void Clear()
    {
        positions.Clear();
        texCoords.Clear();
        colors.Clear();
        panelPositions.Clear();
    }

    public void ShiftPositions(Vector3 offset)
    {
        for (int i = 0; i < positions.count; ++i)
            positions.items[i] += offset;
    }

    public void MapToPanel(Matrix4x4 widgetToPanel)
    {
        panelPositions.Clear();
        if (positions.count == 0)
            return;
        for (int i = 0; i < positions.count; ++i)
            panelPositions.Add(widgetToPanel.TransformPoint(positions.items[i]));
        panelNormal = widgetToPanel.TransformDirection(new Vector3(0f, 0f, -1f)).normalized;
        Vector3 tangent = widgetToPanel.TransformDirection(new Vector3(1f, 0f, 0f)).normalized;
        panelTangent = new Vector4(tangent.x, tangent.y, tangent.z, -1f);
    }

    public void CopyTo(BufferList<Vector3> toPositions, BufferList<Vector2> toTexCoords, BufferList<Color32> toColors,
                       BufferList<Vector3> toNormals, BufferList<Vector4> toTangents)
    {
        if (panelPositions == null || panelPositions.count == 0)
            return;
        for (int i = 0; i < panelPositions.count; ++i)
        {
            toPositions.Add(panelPositions.items[i]);
            toTexCoords.Add(texCoords.items[i]);
            toColors.Add(colors.items[i]);
            if (toNormals != null)
            {
                toNormals.Add(panelNormal);
                toTangents.Add(panelTangent);
            }
        }
    }
}
