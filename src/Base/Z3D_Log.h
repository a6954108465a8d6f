// The engine's one log, "log.txt" in the working folder: a banner, then one line per event
// prefixed by its channel. Lines are also echoed to the console once the engine has one.
#pragma once

#include <fstream>
#include <functional>
#include <mutex>
#include <string>

namespace Zelk3D {

extern const char* const LOGCHANNEL_CORE;
extern const char* const LOGCHANNEL_DX9;
extern const char* const LOGCHANNEL_WIN32;
extern const char* const LOGCHANNEL_ERROR;
extern const char* const LOGCHANNEL_WARNING;

class Logger
{
public:
    // Empties (or creates) the file and writes the banner. A file that cannot be written is said
    // once on standard error; the logger then writes nothing.
    explicit Logger(const std::string& fileName);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Raw pieces, each flushed at once; not echoed to the console.
    Logger& writeChannel(const std::string& channel);
    Logger& write(const char* text);
    Logger& write(const std::string& text);

    // Writes "[channel] text" and a line feed as one piece, so that lines made on other threads
    // never interleave.
    void writeLine(const std::string& channel, const std::string& text);

private:
    std::ofstream* m_stream;
    std::mutex m_mutex;
};

// The process's logger, created by the first call with the file name "log.txt".
Logger& getLog();

// Writes "[channel] text" and echoes "channel text" to the console.
void logToChannel(const std::string& channel, const std::string& text);

// Writes "[CORE] text" and echoes the text alone to the console.
void logMessage(const std::string& text);

// Keeps the text to write once more, as "[CORE] text", when the log closes at process exit, so
// that it stays the last line whatever the exit destroys and logs after it (a failure's message).
// A later call replaces the text.
void logAgainAtClose(const std::string& text);

// The console echo: installed by the engine when its console exists and removed before the
// console dies. Lines are echoed only on the thread that installed it (the main thread).
using LogEcho = std::function<void(const std::string&)>;
void setLogEcho(LogEcho echo);
void clearLogEcho();

}  // namespace Zelk3D
