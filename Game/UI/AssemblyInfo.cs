using System.Runtime.CompilerServices;

// The toolkit tests, benchmarks and fuzzer set the platform code to reach other platforms' branches,
// and step its clock; the event camera's benchmark runs it as the player's platform outside a
// playing world, and the toolkit's benchmark puts it in play mode.
[assembly: InternalsVisibleTo("OrvunGameUiTests")]
[assembly: InternalsVisibleTo("OrvunGameUiDrawTests")]
[assembly: InternalsVisibleTo("OrvunGameUiInputTests")]
[assembly: InternalsVisibleTo("UICameraBenchScripts")]
[assembly: InternalsVisibleTo("UIToolkitBenchScripts")]
[assembly: InternalsVisibleTo("UITextInputFuzzScripts")]
