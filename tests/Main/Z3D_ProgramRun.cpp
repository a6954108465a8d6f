// Starting the program in a child process and watching its log.
#include "Main/Z3D_ProgramRun.h"

#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Zelk3D::TestSupport {

// Works in the current folder, which should be the test's working folder. Each top-level entry of
// the run folder becomes a symlink to the original, except log.txt and the left-out names. A
// folder that holds a left-out path is made a real folder and filled with links to its other
// entries, one level deep.
void prepareRunCopy(const std::vector<std::string>& leftOut)
{
    const fs::path run = runFolder();
    auto isLeftOut = [&](const fs::path& relative) {
        for (const std::string& name : leftOut) {
            if (fs::path(name) == relative) {
                return true;
            }
        }
        return false;
    };
    auto holdsLeftOut = [&](const fs::path& relative) {
        for (const std::string& name : leftOut) {
            // The trailing slash keeps a folder such as "oggsX" from matching "oggs/velmora.ogg".
            // A name equal to the folder itself is already caught by isLeftOut.
            if (name.size() > relative.string().size() && name.compare(0, relative.string().size() + 1, relative.string() + "/") == 0) {
                return true;
            }
        }
        return false;
    };
    for (const auto& entry : fs::directory_iterator(run)) {
        const fs::path name = entry.path().filename();
        // log.txt is never linked, so the program writes a fresh log here and not into the run
        // folder's.
        if (name == "log.txt" || isLeftOut(name)) {
            continue;
        }
        if (entry.is_directory() && holdsLeftOut(name)) {
            fs::create_directories(name);
            for (const auto& inner : fs::directory_iterator(entry.path())) {
                if (!isLeftOut(name / inner.path().filename())) {
                    fs::create_symlink(inner.path(), name / inner.path().filename());
                }
            }
            continue;
        }
        fs::create_symlink(entry.path(), name);
    }
}

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string configAtSize(int width, int height)
{
    // Reads the run folder's config.xml, not the working copy's, so a test that writes its own
    // config.xml still starts from the original. Every Width="N" and Height="N" is rewritten, e.g.
    // Width="800" becomes Width="160".
    std::string config = readFile(runFolder() / "config.xml");
    config = std::regex_replace(config, std::regex("Width=\"[0-9]+\""), "Width=\"" + std::to_string(width) + "\"");
    config = std::regex_replace(config, std::regex("Height=\"[0-9]+\""), "Height=\"" + std::to_string(height) + "\"");
    return config;
}

ProgramRun runProgram(double timeoutSeconds, const std::function<bool(const std::string&)>& signalWhen, int signal,
                      const Environment& environment)
{
    const std::string program = (runFolder() / "zelk3d").string();
    // mkstemp fills in the XXXXXX in place, so errorsPath then names the made file for the later
    // read and unlink.
    char errorsPath[] = "/tmp/zelk3d-stderr-XXXXXX";
    const int errorsFile = mkstemp(errorsPath);
    if (errorsFile < 0) {
        ADD_FAILURE() << "cannot make a file for standard error";
        return ProgramRun();
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The caller's variables are set after the SDL drivers, so they can override them.
        // _Exit(127) runs only if execl fails, and it skips the forked copy's destructors.
        dup2(errorsFile, STDERR_FILENO);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // Only the parent's descriptor is closed; the child keeps writing through its own.
    close(errorsFile);
    ProgramRun run;
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << program;
        unlink(errorsPath);
        return run;
    }
    bool signalled = false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeoutSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.timedOut = true;
            break;
        }
        // signalWhen sees the whole log so far on each poll, and once it says yes the signal is
        // sent only that one time.
        if (signalWhen && !signalled && signalWhen(readFile("log.txt"))) {
            kill(pid, signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A run killed for the time limit, or ended by a signal it did not handle, gets exited false
    // and exitCode -1. A signal the program turns into its own exit counts as exited.
    run.exited = !run.timedOut && WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    // The log is empty when no log.txt was made.
    run.log = fs::exists("log.txt") ? readFile("log.txt") : std::string();
    run.errors = readFile(errorsPath);
    unlink(errorsPath);
    return run;
}

std::string lastLine(const std::string& text)
{
    std::string trimmed = text;
    // Only one trailing line break is dropped: "a\nb\n" gives "b", while "a\n\n" gives "".
    if (!trimmed.empty() && trimmed.back() == '\n') {
        trimmed.pop_back();
    }
    const std::size_t lineFeed = trimmed.rfind('\n');
    return lineFeed == std::string::npos ? trimmed : trimmed.substr(lineFeed + 1);
}

std::size_t expectInOrder(const std::string& log, const std::vector<std::string>& lines, std::size_t from)
{
    std::size_t at = from;
    for (const std::string& line : lines) {
        // The required "\n" stops "[CORE] Engine" from matching "[CORE] Engine created". Searching
        // on from the previous match enforces the order. The first missing line fails the test
        // once and ends the check.
        const std::size_t found = log.find(line + "\n", at);
        if (found == std::string::npos) {
            ADD_FAILURE() << "missing after position " << at << ": " << line;
            return at;
        }
        at = found + line.size();
    }
    return at;
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search restarts one past each match, so overlapping matches count: "aaa" holds "aa"
    // twice.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

}  // namespace Zelk3D::TestSupport
