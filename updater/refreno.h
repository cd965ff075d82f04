#pragma once
// Refreno's run: waits for the program to end, unpacks the downloaded archives, installs a
// verified program set and starts the program again. The waits and the start are seams so
// that tests can run it in a temporary folder.
#include "updater/core/fd.h"
#include "updater/install.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace update {

// The folders whose archives are unpacked, in this order.
inline constexpr const char* kUnpackedFolders[] = {"UpdateFiles", "Help", "DataBase", "Samples"};
inline constexpr std::string_view kLogoName = "korvelologo1.jpg";

struct RefrenoOptions {
    std::filesystem::path programFolder;
    // The argument: the file name of the program to start, "Pintavo" when empty. A name with a
    // folder part is not started; the default is.
    std::string programName;
    // The key program sets must be signed with (BuildUpdatePublicKey()).
    std::string publicKey;
    // True while the old program still runs (holds its name, answering or not); polled until
    // it does not, at most `waitMs`.
    std::function<bool()> programAnswers;
    // Asks the old program to end (as its close box would, asking nothing). The request holds
    // while the updater waits: the program ends on it only until it is withdrawn.
    std::function<void()> askProgramToEnd;
    // Withdraws that request when the wait is over; true when the program had taken it and is on
    // its way out, and is then waited for `endingWaitMs` more. A program that had not taken it
    // stays when it takes it later, since nobody would be left to start it again.
    std::function<bool()> withdrawEndRequest;
    int waitMs = 15000;
    int endingWaitMs = 15000;
    int settleMs = 1000;
    // Starts the program; false when it could not be started.
    std::function<bool(const std::filesystem::path&)> startProgram;
    InstallHooks installHooks;
    // The version this updater was built as (BuildProgramVersion() when < 0): no set below it
    // is installed.
    int programVersion = -1;
};

// The whole run; the exit code (always 0). When the old program is still running after it was
// asked to end and waited for, nothing is unpacked or installed, the downloads stay for the
// next run, and the program is not started again.
int RunRefreno(const RefrenoOptions& options, std::ostream& console);

// Removes what a killed run of this updater left, known by the exact shapes of their names: the
// unpacked files' temporary files (".refreno-<pid>-<n>.part", and ".refreno-installed.part" in
// UpdateFiles) at the top of the unpacked folders, and in the program folder, when no install
// journal is there to need them, the copies and kept files of an install (".refreno-new-<n>",
// ".refreno-old-<n>") and the journal's temporary file. Files a running updater holds are left
// alone. Answers how many went.
int RemoveUpdaterLeftovers(const std::filesystem::path& programFolder);

// The current directory: Refreno's program folder, inherited from the program that started it.
std::filesystem::path GetCurrentFolder();
// True when `path` is a file that opens for reading (not a folder, not through a symlink).
bool UpdaterFileExists(const std::filesystem::path& path);

// True while a program holds the local socket name (the program's SingleInstanceName): false
// only when a connection to it is refused (nobody listens). A program that is stopped or too
// busy to take connections still holds it.
bool LocalNameHeld(const std::string& name);
// A request to a program to end, held in its connection. The program answers "ending" before it
// ends and ends only when that answer goes through, which it no longer does once the request is
// withdrawn: after Withdraw() the program has either answered, or never ends on this request.
struct EndRequest {
    Fd socket;
    // Withdraws the request (also when the object goes); true when the program had answered.
    bool Withdraw();
};
// Asks the program holding that name to end, the request held in `request`; false when nothing
// took it (a program whose queue of connections is full takes none).
bool AskLocalNameToEnd(const std::string& name, EndRequest& request);
// Starts `program` with no arguments in its own session, without a shell; false on failure.
bool StartDetached(const std::filesystem::path& program);

} // namespace update
