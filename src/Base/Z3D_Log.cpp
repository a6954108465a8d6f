// Log file with its banner, and the console echo.
#include "Base/Z3D_Log.h"

#include "Platform/FilePath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

namespace Zelk3D {

const char* const LOGCHANNEL_CORE = "CORE";
const char* const LOGCHANNEL_DX9 = "DX9";
const char* const LOGCHANNEL_WIN32 = "WIN32";
const char* const LOGCHANNEL_ERROR = "ERROR";
const char* const LOGCHANNEL_WARNING = "WARNING";

namespace {

// "Aug  4 2005" from the compiler becomes "Aug 4 2005".
std::string buildDate()
{
    std::string date = __DATE__;
    if (date.size() > 4 && date[4] == ' ') {
        date.erase(4, 1);
    }
    return date;
}

struct EchoState
{
    std::mutex mutex;
    LogEcho echo;
    std::thread::id owner;
};

EchoState& echoState()
{
    static EchoState state;
    return state;
}

void echo(const std::string& text)
{
    EchoState& state = echoState();
    LogEcho fn;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.echo || state.owner != std::this_thread::get_id()) {
            return;
        }
        fn = state.echo;
    }
    fn(text);
}

}  // namespace

Logger::Logger(const std::string& fileName)
    : m_stream(new std::ofstream(Platform::openOutput(fileName, std::ios::out | std::ios::trunc)))
{
    if (!m_stream->is_open()) {
        // Said once: every later write goes nowhere, and the program goes on without its log.
        const int error = errno;
        std::cerr << "Unable to write " << fileName << ": " << (error != 0 ? std::strerror(error) : "cannot open")
                  << "; the program goes on without its log" << std::endl;
    }
    const std::string rule(70, '=');
    *m_stream << rule << '\n'
              << "Zelk 3D - a real-time engine for demos\n"
              << "Version " << "1.0" << " compiled " << buildDate() << " @ " << __TIME__ << '\n'
              << rule << '\n';
    m_stream->flush();
}

Logger::~Logger()
{
    m_stream->close();
    delete m_stream;
}

Logger& Logger::writeChannel(const std::string& channel)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *m_stream << '[' << channel << "] ";
    m_stream->flush();
    return *this;
}

Logger& Logger::write(const char* text)
{
    return write(std::string(text ? text : ""));
}

Logger& Logger::write(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *m_stream << text;
    m_stream->flush();
    return *this;
}

void Logger::writeLine(const std::string& channel, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *m_stream << '[' << channel << "] " << text << '\n';
    m_stream->flush();
}

namespace {

// Set as the process's logger goes at exit. What is destroyed after it (an engine deleted at
// exit without shutdown frees its services then) logs into the void.
bool s_logClosed = false;

// Written once more as the log closes, when the process's exit logged anything after it.
std::string s_closingLine;
bool s_hasClosingLine = false;
// Lines come from the sound thread too.
std::atomic<unsigned long> s_linesLogged{0};
unsigned long s_linesAtClosingLine = 0;

}  // namespace

Logger& getLog()
{
    static Logger logger("log.txt");
    // Made after the logger and the echo, so destroyed before both.
    echoState();
    static struct Closer
    {
        ~Closer()
        {
            if (s_hasClosingLine && s_linesLogged != s_linesAtClosingLine) {
                logger.writeLine(LOGCHANNEL_CORE, s_closingLine);
            }
            s_logClosed = true;
        }
    } closer;
    return logger;
}

void logToChannel(const std::string& channel, const std::string& text)
{
    if (s_logClosed) return;
    getLog().writeLine(channel, text);
    ++s_linesLogged;
    echo(channel + " " + text);
}

void logMessage(const std::string& text)
{
    if (s_logClosed) return;
    getLog().writeLine(LOGCHANNEL_CORE, text);
    ++s_linesLogged;
    echo(text);
}

void logAgainAtClose(const std::string& text)
{
    getLog();
    s_closingLine = text;
    s_hasClosingLine = true;
    s_linesAtClosingLine = s_linesLogged;
}

void setLogEcho(LogEcho fn)
{
    EchoState& state = echoState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.echo = std::move(fn);
    state.owner = std::this_thread::get_id();
}

void clearLogEcho()
{
    EchoState& state = echoState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.echo = nullptr;
}

}  // namespace Zelk3D
