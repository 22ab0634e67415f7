using System.Runtime.CompilerServices;

// The toolkit tests set the platform code to reach other platforms' branches, and step its clock;
// the event camera's benchmark runs it as the player's platform outside a playing world.
[assembly: InternalsVisibleTo("OrvunGameUiTests")]
[assembly: InternalsVisibleTo("OrvunGameUiDrawTests")]
[assembly: InternalsVisibleTo("OrvunGameUiInputTests")]
[assembly: InternalsVisibleTo("UICameraBenchScripts")]
