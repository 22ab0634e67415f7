using System.Runtime.CompilerServices;

// The toolkit tests set the platform code to reach other platforms' branches.
[assembly: InternalsVisibleTo("OrvunGameUiTests")]
