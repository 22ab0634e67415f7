using System.Runtime.CompilerServices;

// The GUI tests check the layout records, which scripts never see, and the engine's copy buffer
// directly.
[assembly: InternalsVisibleTo("OrvunGUITests")]
[assembly: InternalsVisibleTo("OrvunGUIShellTests")]
