// Helpers shared by the image tests: log capture, exception checks, data files, byte files.
#pragma once

#include "Base/Z3D_ExceptionBase.h"
#include "Base/Z3D_Log.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Zelk3D::TestSupport {

// Lines appended to log.txt while the callable runs.
template <class F>
std::string logDuring(F&& f)
{
    getLog();
    const std::string before = readFile("log.txt");
    f();
    return readFile("log.txt").substr(before.size());
}

// The message of a run-time failure thrown from a file, up to its line number.
inline std::string thrownText(const std::string& message, const std::string& file)
{
    return "Exception '" + message + "' occurred in file '" + file + "' line:";
}

inline std::string enforcementText(const std::string& expression, const std::string& message, const std::string& file)
{
    return "Enforcement '" + expression + "' failed with message '" + message + "' in file '" + file + "'";
}

// Runs f, expecting a run-time failure of class E: the text, then the line number, code -1.
template <class E, class F>
void expectLocatedThrow(F&& f, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "nothing thrown, expected " << text;
    } catch (const E& e) {
        const std::string message = e.message();
        ASSERT_EQ(message.substr(0, text.size()), text);
        const std::string line = message.substr(text.size());
        EXPECT_FALSE(line.empty());
        for (char c : line) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << message;
        }
        EXPECT_EQ(e.code(), -1);
    }
}

// Runs f, expecting a failed enforcement: exactly the text, the line of the check as its code.
template <class E, class F>
void expectEnforcement(F&& f, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "nothing thrown, expected " << text;
    } catch (const E& e) {
        EXPECT_EQ(e.message(), text);
        EXPECT_GT(e.code(), 0);
    }
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    const std::string text = readFile(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A file committed beside the tests (tests/Image/data).
inline std::filesystem::path dataFile(const std::string& name)
{
    const char* source = std::getenv("ZELK_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests" / "Image" / "data" / name;
}

}  // namespace Zelk3D::TestSupport
