using System.Runtime.CompilerServices;

// The GUI tests check the layout records, which scripts never see, directly.
[assembly: InternalsVisibleTo("OrvunGUITests")]
