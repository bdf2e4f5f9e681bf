// What every program of the suite does at its edges: reads its command line,
// and catches what would otherwise leave it unannounced.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pravik::win {

// The first statement of every program: DLLs loaded from here on come from
// the system folder only, never from the program's folder (an installer is
// often run as administrator from a download folder, where any file may lie)
// or the working folder. SetDefaultDllDirectories where the system has it,
// else at least the working folder is taken out of the search.
void LoadDllsFromSystemFolderOnly();

// How a program says that a DLL or function it loads after its start is not
// there: in a box (windowed programs), or in a line on standard error
// (console programs, and an installer run without its window).
enum class LoadFailureReport { kBox, kStandardError };

// From here on, a delay-loaded DLL or function that cannot be loaded ends
// the program with exitCode, after a box titled `program` or a line
// "PROGRAM: cannot load ..." naming it, instead of the loader's exception
// (which no catch of ours sees, so it would crash the program unannounced).
// Until a program calls it, such a failure says so in a box and ends with
// kDllNotLoadedExit. `program` must live as long as the program.
void EndOnLoadFailure(const char* program, int exitCode, LoadFailureReport report);

// The program's arguments, argument 0 included, split as the C runtime
// splits them, UTF-8.
std::vector<std::string> Utf8Arguments();

// Runs `program`. An exception that leaves it ends it after an error box
// with the exception's text, titled `title`; then the result is false.
bool RunGuarded(const char* title, const std::function<void()>& program);

// Whether this process runs with administrator rights: its token is
// elevated (a standard user's, and an administrator's filtered one, is not).
bool ProcessIsElevated();

// Tells a script that drives a demo that the window it waits for is up: the
// file at utf8Path appears, whole, at once (written beside it, then renamed).
void SignalReady(const std::string& utf8Path);

// Whether that file is still there: the script removes it once it has taken
// what it waited for.
bool ReadyStillThere(const std::string& utf8Path);

}  // namespace pravik::win
