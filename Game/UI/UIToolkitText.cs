// The toolkit's own texts: log messages, stored keys and the names it gives objects.
public static class UIToolkitText
{
    public const string BitSeparator = " ";
    public const string ToolkitPrefix = "UI";
    public const string EnginePrefix = "OrvunEngine.";
    public const string PathSeparator = "/";
    public const string PathQuote = "\"";
    public const string OverlayObjectName = "UIDebugLog";
    public const string EffectsVolumeKey = "UIEffectsVolume";
    public const string RequestFailed = "The web request could not be created.";
    public const string LayerMoved = "The widget was on another layer than its panel and was moved to the panel's layer.";
    public const string UnequalGeometry =
        "{0} emitted unequal geometry ({1} positions, {2} texture coordinates, {3} colours; whole quads need "
        + "equal counts in fours) and is left out of its panel until it emits whole quads.";
    public const string RefusedFileName =
        "The file name {0} was refused: use a plain file name without folders, \"/\", \"\\\" or \"..\".";
    public const string FileNotSaved = "The file {0} could not be saved: {1}";
    public const string FileNotRead = "The file {0} could not be read: {1}";
    public const string FileNotDeleted = "The file {0} could not be deleted: {1}";
    public const string HardClipSuffix = " (HardClip)";
    public const string SoftClipSuffix = " (SoftClip)";
    public const string DepthOnlyShader = "UI/DepthOnly";
    public const string ClipSharpness = "_ClipSharpness";
    public const string BatchObjectPrefix = "UIBatch ";
    public const string BatchObjectSuffix = " (panel)";
    public const string MeshPrefixA = "UIBatch A ";
    public const string MeshPrefixB = "UIBatch B ";
    public const string UnevenBatch =
        "A draw call was handed geometry that is not whole quads (unequal lists, none, or not a multiple of 4) "
        + "and draws nothing; vertices: ";
    public const string OversizedBatch =
        "A draw call was handed 65000 vertices or more, which one mesh cannot index; split the widgets over "
        + "more materials or panels. Vertices: ";
    public const string PressMessage = "OnPress";
    public const string ClickMessage = "OnClick";
    public const string DoubleClickMessage = "OnDoubleClick";
    public const string DragMessage = "OnDrag";
    public const string DropMessage = "OnDrop";
    public const string HoverMessage = "OnHover";
    public const string ScrollMessage = "OnScroll";
    public const string TooltipMessage = "OnTooltip";
    public const string SelectMessage = "OnSelect";
    public const string InputMessage = "OnInput";
    public const string KeyMessage = "OnKey";
    public const string SubmitMessage = "OnSubmit";
    public const string DeleteCharacter = "\b";
    public const string ScrollAxis = "Mouse ScrollWheel";
    public const string VerticalAxis = "Vertical";
    public const string HorizontalAxis = "Horizontal";
    public const string BroadcastWithoutArgument =
        "A message to every interface root was given no argument and was not sent; use the form without one.";
    public const string PixelCameraUnderScaleRoot =
        "A pixel-exact camera sits under a screen scale root, which scales the interface itself; the camera's "
        + "sizing is turned off and its orthographic size set to 1.";
    public const string PremultipliedMarker = "Premultiplied";
    public const string PictureShader = "UI/Colored";
    public const string PictureShaderMissing =
        "The picture {0} found no shader named \"{1}\" and draws nothing; include that shader in the build or "
        + "give the picture a material.";
    public const string BaselineSample = "j";
    public const string MaskText = "*";
    public const string CaretText = "|";
    public const string InputChangedMessage = "OnInputChanged";
    public const string FieldNotSaved = "The text field's value could not be saved under {0}: {1}";
    public const string InputFilterWithoutField =
        "The input filter on {0} has no text field on its object and filters nothing; add a UITextField to it.";
    public const string ScrollPanelWithoutPanel =
        "The scroll panel on {0} has no render panel on its object and is turned off; add a UIRenderPanel to it.";
    public const string AtlasWithoutTexture =
        "The atlas {0} has no material with a main texture, so its sprites keep their coordinate unit; give it a "
        + "material with the sheet texture first.";
    public const string AtlasWithoutSprites = " has no sprite that an image can use; add sprites to the atlas.";
    public const string TileTooSmallBefore = "The tiled image ";
    public const string TileTooSmallAfter =
        " would draw tiles smaller than a hundredth of its size and draws them at that size; check its sprite's "
        + "inner rectangle and its scale.";
    public const string TypefaceUnusable =
        "The typeface {0} has neither glyphs nor a dynamic font and draws nothing; give it a glyph set or a font.";
    public const string DuplicateGlyph =
        "The glyph set of typeface {1} holds character code {0} more than once; the first glyph of that code is used.";
    public const string AtlasCycle =
        "The atlas {0} already leads back to {1}, so it was not made its replacement; the old replacement is kept.";
    public const string TypefaceCycle =
        "The typeface {0} already leads back to {1}, so it was not made its replacement; the old replacement is kept.";
    public const string ActivateMessage = "OnActivate";
    public const string UpdateManagerObjectName = "UpdateManager";
    public const string UnknownSprite = "The atlas \"{1}\" has no sprite \"{0}\", so the image {2} draws nothing.";
    public const string NothingToTint = " has nothing to tint (no widget, material or light)";
    public const string VolumeTweenWithoutSource = "UIVolumeTween needs an AudioSource on the object or below it";
    public const string SliderChangeMessage = "OnSliderChange";
    public const string ChoiceChangeMessage = "OnSelectionChange";
    public const string LocalizeMessage = "OnLocalize";
    public const string DefaultLanguage = "English";
    public const string LanguageKey = "Language";
    public const string StringTableObjectName = "UIStringTable";
    public const string TouchVariantSuffix = " (touch)";
    public const string CommentMarker = "//";
    public const string LineBreakEscape = "\\n";
    public const string LineBreak = "\n";
    public const string DropListObjectName = "Drop-down List";
    public const string StoredChoicePrefix = "UIStoredChoice:";
    public const string SliderWithoutTrack =
        "The slider has neither a fill transform nor a box collider, so the pointer cannot move it; give it one.";
    public const string SliderRadialKnob =
        "The slider's filled image uses a radial fill mode, which the knob cannot follow; the knob stays put.";
    public const string PreferenceNotSaved = "The choice could not be kept under {0}: {1}";
    public const string DropListZeroLine =
        "The drop-down list was not opened: one entry's height (line size x pixel scale x text size) is 0; give "
        + "its typeface a line size and the list a text size above 0.";
    public const string LogLineSeparator = "\n";
    public const string CameraPanWithoutBounds = " needs a boundsRoot: UICameraPan disabled";
    public const string SnapFoundNo = " found no ";
    public const string SnapDisabled = " above it and is disabled";
    public const string ItemNameSeparator = " ";
    public const string NoSlotBefore = "The item ";
    public const string NoSlotAfter = " names no gear slot and was not worn.";
    public const string UnknownItemKey = "No active catalogue defines the item key ";
    public static readonly string[] StatDescriptions =
    {
        "Raises the force of every blow.",
        "Raises the chance to dodge.",
        "Raises the health.",
        "Raises the strength of spells.",
        "Lowers the damage taken.",
        "Raises the chance of a critical hit.",
        "Raises the damage dealt.",
        "Raises the speed of attacks.",
        "Raises the chance of finding items.",
    };
    public const string TipGradeOpen = "[{0}]";
    public const string TipClose = "[-]";
    public const string TipLevelPrefix = "[AFAFAF]Level ";
    public const string TipNegativeStat = "[FF0000]";
    public const string TipPositiveStat = "[00FF00]";
    public const string TipSummary = "[FFFFAA]";
    public const string TipPercent = "%";
    public const string RemoteTextureAddress = "http://127.0.0.1:8000/Picture.png";
    public const string RemoteTextureFailed = "The picture could not be downloaded from {0} ({1}); the widget keeps what it showed.";
    public const string IdleClipName = "idle";
    public const string IdleBreaksWithoutAnimation = " has no animation below it to play idle breaks on; the idle breaks are removed.";
    public static readonly string[] TintNames = { "White", "Red", "Green", "Blue", "Yellow", "Cyan", "Magenta" };
    public const string ChatEvenColor = "[FFFFFF]";
    public const string ChatOddColor = "[AAAAAA]";
    public const string ChatSampleLine = "A line of the chat, number ";
    public const string LanguageChosenMessage = "OnLanguageChosen";
}
