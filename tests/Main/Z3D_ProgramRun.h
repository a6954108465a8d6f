// Runs the program itself, as the README's main command does (offscreen, dummy audio), in the
// test's working folder: a copy of the run folder whose entries the test may replace first.
#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Zelk3D::TestSupport {

// Links every entry of the run folder into the working folder, except the named ones, which the
// test writes itself (a name may be a path inside a linked folder: "oggs/velmora.ogg" makes
// "oggs" a folder of its own with links to every other file).
void prepareRunCopy(const std::vector<std::string>& leftOut = {});

// Writes a file into the working folder.
void writeText(const std::filesystem::path& path, const std::string& text);

// config.xml of the run folder at another size.
std::string configAtSize(int width, int height);

struct ProgramRun
{
    bool exited = false;    // ended by itself (not by a signal, nor killed for the time limit)
    int exitCode = -1;
    bool timedOut = false;
    double seconds = 0.0;   // from the start to the end
    std::string log;        // log.txt afterwards
    std::string errors;     // what the program wrote on standard error
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts the program (with the variables added to its environment) and waits at most
// timeoutSeconds for its end (then kills it). While it runs, log.txt is read every 50 ms; the
// first time signalWhen says yes, the signal is sent. Standard error goes to a file outside the
// working folder (which a test may make read-only).
ProgramRun runProgram(double timeoutSeconds, const std::function<bool(const std::string& log)>& signalWhen = {},
                      int signal = SIGTERM, const Environment& environment = {});

// The last line of a text (without its line break); empty for an empty text.
std::string lastLine(const std::string& text);

// The positions of the lines (each followed by a line break) in the log, in order; fails the
// test for a missing or misplaced line. Returns where the last one ends.
std::size_t expectInOrder(const std::string& log, const std::vector<std::string>& lines, std::size_t from = 0);

std::size_t countOf(const std::string& text, const std::string& what);

}  // namespace Zelk3D::TestSupport
