using System.Runtime.CompilerServices;

// The GUI tests check the layout records, which scripts never see, and the engine's copy buffer
// directly; the social tests call the Game Center platform's native entry points.
[assembly: InternalsVisibleTo("OrvunGUITests")]
[assembly: InternalsVisibleTo("OrvunGUIShellTests")]
[assembly: InternalsVisibleTo("OrvunSocialTests")]
