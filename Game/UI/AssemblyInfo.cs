using System.Runtime.CompilerServices;

// The toolkit tests, benchmarks and fuzzer set the platform code to reach other platforms' branches,
// and step its clock.
[assembly: InternalsVisibleTo("OrvunGameUiTests")]
[assembly: InternalsVisibleTo("OrvunGameUiDrawTests")]
[assembly: InternalsVisibleTo("OrvunGameUiInputTests")]
[assembly: InternalsVisibleTo("UIToolkitBenchScripts")]
[assembly: InternalsVisibleTo("UITextInputFuzzScripts")]
