// Exception texts, codes and log lines; enforcement predicates and texts.
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Common/Core/Z3D_PtrBase.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

using namespace Zelk3D;

namespace {

// Lines appended to log.txt while the callable runs.
template <class F>
std::string logDuring(F&& f)
{
    // Calling getLog first makes sure the log is open, so the banner written when it opens is
    // already part of before and only the callable's own lines remain in the difference.
    getLog();
    const std::string before = TestSupport::readFile("log.txt");
    f();
    // Only text appended while f ran is returned, which holds as long as the log only grows: with
    // "ABC" before and "ABCxy\n" after, the result is "xy\n".
    return TestSupport::readFile("log.txt").substr(before.size());
}

// An empty SharedObject type, so that SharedPtr can be instantiated for the enforce predicate
// checks.
struct ExceptionHolder : SharedObject
{
};

}  // namespace

// The exception lives and dies inside the callable, so both lines written on construction are
// captured: the message line first, then the type's own line.
TEST(Exceptions, GeneralExceptionLogsTwoLines)
{
    std::string logged = logDuring([] {
        GeneralException e("x", 7);
        EXPECT_EQ(e.message(), "x");
        EXPECT_EQ(e.code(), 7);
    });
    EXPECT_EQ(logged, "[ERROR] Exception: x\n[ERROR] General exception created\n");
}

TEST(Exceptions, TextsAndCodes)
{
    struct Case
    {
        std::string message;
        int code;
        std::string log;
    };
    // Each case is built and read inside its own logDuring, so its log holds only that exception's
    // lines. Message and code are copied into the Case because the exception ends with the
    // callable.
    auto make = [](auto&& build) {
        Case c;
        c.log = logDuring([&] {
            // The returned prvalue initialises e directly, so construction happens here, inside
            // the logging window.
            auto e = build();
            c.message = e.message();
            c.code = e.code();
        });
        return c;
    };
    // Kept in the same order as expected, which is compared index by index.
    const Case cases[] = {
        make([] { return GeneralException(22); }),
        make([] { return NullPointerException(); }),
        make([] { return NullPointerException(5); }),
        make([] { return NullPointerException("m"); }),
        make([] { return BadLexicalCastException(); }),
        make([] { return OutOfBoundsException("o"); }),
        make([] { return NotImplementedException("n"); }),
        make([] { return ParseException("C", "f", "a", "m"); }),
        make([] { return NullPointerException("C", "f", "a", "m"); }),
        make([] { return ExceptionBase(4); }),
        make([] { return BadLexicalCastException("b"); }),
        make([] { return BadLexicalCastException("C", "f", "a", "m"); }),
        make([] { return PointerExpiredException("C", "f", "a", "m"); }),
        make([] { return OutOfBoundsException("C", "f", "a", "m"); }),
    };
    // Where no code is passed the code is -1, and a code-only GeneralException reads "General
    // exception". The four-string form composes the class, function, arguments and message into
    // one sentence. Only GeneralException, NullPointerException and BadLexicalCastException add a
    // second line. An empty message logs "[ERROR] Exception" with no colon, as in
    // ExceptionBase(4).
    const Case expected[] = {
        {"General exception", 22, "[ERROR] Exception: General exception\n[ERROR] General exception created\n"},
        {"A Null Pointer exception occured!", -1,
         "[ERROR] Exception: A Null Pointer exception occured!\n[ERROR] Null pointer exception created\n"},
        {"A Null Pointer exception occured!", 5,
         "[ERROR] Exception: A Null Pointer exception occured!\n[ERROR] Null pointer exception created\n"},
        {"m", -1, "[ERROR] Exception: m\n[ERROR] Null pointer exception created\n"},
        {"A bad lexical cast occurred", -1,
         "[ERROR] Exception: A bad lexical cast occurred\n[ERROR] Bad lexical cast exception\n"},
        {"o", -1, "[ERROR] Exception: o\n"},
        {"n", -1, "[ERROR] Exception: n\n"},
        {"Exception 'm' occurred in class 'C' function 'f' with arguments 'a'", -1,
         "[ERROR] Exception: Exception 'm' occurred in class 'C' function 'f' with arguments 'a'\n"},
        {"Exception 'm' occurred in class 'C' function 'f' with arguments 'a'", -1,
         "[ERROR] Exception: Exception 'm' occurred in class 'C' function 'f' with arguments 'a'\n"
         "[ERROR] Null pointer exception created\n"},
        {"", 4, "[ERROR] Exception\n"},
        {"b", -1, "[ERROR] Exception: b\n[ERROR] Bad lexical cast exception\n"},
        {"Exception 'm' occurred in class 'C' function 'f' with arguments 'a'", -1,
         "[ERROR] Exception: Exception 'm' occurred in class 'C' function 'f' with arguments 'a'\n"
         "[ERROR] Bad lexical cast exception\n"},
        {"Exception 'm' occurred in class 'C' function 'f' with arguments 'a'", -1,
         "[ERROR] Exception: Exception 'm' occurred in class 'C' function 'f' with arguments 'a'\n"},
        {"Exception 'm' occurred in class 'C' function 'f' with arguments 'a'", -1,
         "[ERROR] Exception: Exception 'm' occurred in class 'C' function 'f' with arguments 'a'\n"},
    };
    // Texts and codes are checked in a loop of their own, apart from the logs, and SCOPED_TRACE
    // names the failing table index.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].message, expected[i].message);
        EXPECT_EQ(cases[i].code, expected[i].code);
    }
    // Copies made while building the table log nothing, so each case logged exactly its lines.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].log, expected[i].log);
    }
}

TEST(Exceptions, CopyLogsNothingAndMessageIsACopy)
{
    // The original is built outside logDuring, so its own two construction lines are not in the
    // captured text.
    GeneralException original("keep", 3);
    std::string logged = logDuring([&] {
        GeneralException copy = original;
        // The string is changed after it is received. The next expectation checks that this leaves
        // the exception's text as it was.
        std::string text = copy.message();
        text += "changed";
        EXPECT_EQ(copy.message(), "keep");
        EXPECT_EQ(copy.code(), 3);
    });
    // An empty capture shows that copying an exception writes nothing, unlike its constructors.
    EXPECT_EQ(logged, "");
}

TEST(Enforce, FailureCarriesTextAndLine)
{
    try {
        int zero = 0;
        // The macro turns the expression into the text 'zero' and passes the file and line along.
        // A zero int counts as false.
        Z3D_ENFORCE(zero, "must not be zero");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        // The file part is the path as the macro sees it, so the text changes if this file moves.
        EXPECT_EQ(e.message(),
                  "Enforcement 'zero' failed with message 'must not be zero' in file 'tests/Base/Z3D_ExceptionsTest.cpp'");
        // The line goes into the code, not the text. __LINE__ - 5 points back at the Z3D_ENFORCE
        // line, so adding or removing a line between the two breaks this check.
        EXPECT_EQ(e.code(), __LINE__ - 5);
    }
}

TEST(Enforce, Predicates)
{
    // For result codes, S_OK and S_FALSE both pass and E_FAIL fails, as does a result made from
    // -1. The check is therefore not "equals S_OK".
    EXPECT_NO_THROW(enforce(S_OK, "t", 1));
    EXPECT_NO_THROW(enforce(S_FALSE, "t", 1));
    EXPECT_THROW(enforce(E_FAIL, "t", 1), GeneralException);
    EXPECT_THROW(enforce(makeResult(-1), "t", 1), GeneralException);
    EXPECT_NO_THROW(enforce(true, "t", 1));
    EXPECT_THROW(enforce(false, "t", 1), GeneralException);
    // A plain int is judged as a truth value, so -3 passes and only 0 fails, unlike a negative
    // result code.
    EXPECT_NO_THROW(enforce(-3, "t", 1));
    EXPECT_THROW(enforce(0, "t", 1), GeneralException);
    int value = 1;
    int* p = &value;
    // The pointer form hands back its argument unchanged, so it can be used inline where the
    // pointer is needed.
    EXPECT_EQ(enforce(p, "t", 1), p);
    int* null = nullptr;
    EXPECT_THROW(enforce(null, "t", 1), GeneralException);

    // A const SharedPtr is accepted, and an empty one fails like a null raw pointer.
    const SharedPtr<ExceptionHolder> empty;
    EXPECT_THROW(enforce(empty, "t", 1), GeneralException);
    const SharedPtr<ExceptionHolder> held(new ExceptionHolder());
    // Comparing get() shows that the returned pointer refers to the same object, not a new one.
    EXPECT_EQ(enforce(held, "t", 1).get(), held.get());
}

TEST(Enforce, CodeOnlyAndThrowException)
{
    try {
        // The form taking an int code gives the same text and code as GeneralException(22) in the
        // table.
        enforce(false, 22);
        FAIL();
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), "General exception");
        EXPECT_EQ(e.code(), 22);
    }
    const struct
    {
        int line;
        const char* suffix;
    } lines[] = {{0, " line:0"}, {1234, " line:1234"}, {7, " line:7"}};
    for (const auto& c : lines) {
        try {
            throwException<GeneralException>("text", c.line);
        } catch (const GeneralException& e) {
            EXPECT_EQ(e.message(), std::string("text") + c.suffix);
            EXPECT_EQ(e.code(), -1);
        }
    }
    // The template argument chooses the thrown type.
    EXPECT_THROW(throwException<NotImplementedException>("t", 1), NotImplementedException);
}

TEST(Log, BannerAndLines)
{
    logMessage("Creating texture manager");
    logToChannel(LOGCHANNEL_DX9, "report");
    logToChannel(LOGCHANNEL_CORE, "");
    const std::string text = TestSupport::readFile("log.txt");
    const std::string rule(70, '=');
    // The banner is a rule of 70 '=', a line starting "Zelk 3D", a line starting "Version 1.0
    // compiled", and the rule again.
    ASSERT_EQ(text.compare(0, rule.size() + 1, rule + "\n"), 0);
    // second is the end of the "Zelk 3D" line and third the end of the version line. Each
    // comparison starts just after one of them.
    const size_t second = text.find('\n', rule.size() + 1);
    EXPECT_EQ(text.compare(rule.size() + 1, 7, "Zelk 3D"), 0);
    EXPECT_EQ(text.compare(second + 1, 20, "Version 1.0 compiled"), 0);
    const size_t third = text.find('\n', second + 1);
    EXPECT_EQ(text.compare(third + 1, rule.size() + 1, rule + "\n"), 0);
    // The three entries are searched as one string, so they must appear consecutively and in this
    // order.
    EXPECT_NE(text.find("[CORE] Creating texture manager\n[DX9] report\n[CORE] \n"), std::string::npos);
}

TEST(Log, EchoOnlyOnTheInstallingThread)
{
    std::string echoed;
    // The echo captures echoed by reference, so it is cleared before the test returns.
    setLogEcho([&](const std::string& line) { echoed += line + "|"; });
    logMessage("a");
    logToChannel(LOGCHANNEL_DX9, "b");
    // The thread is joined before the echo is cleared, so its line is written while the echo is
    // installed. Its absence from echoed shows the echo is tied to the installing thread.
    std::thread other([] { logMessage("from another thread"); });
    other.join();
    clearLogEcho();
    logMessage("c");
    // CORE lines are echoed without a channel name, while other channels get their name and a
    // space. "c" is missing because the echo was already cleared.
    EXPECT_EQ(echoed, "a|DX9 b|");
}

TEST(Log, VersionLineNamesTheBuildDateAndTime)
{
    getLog();
    const std::string text = TestSupport::readFile("log.txt");
    // "Aug 24 2005" / "Aug 4 2005": month, day without padding, year; then "19:38:27".
    const std::regex banner("={70}\nZelk 3D[^\n]*\nVersion 1\\.0 compiled [A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} @ "
                            "[0-9]{2}:[0-9]{2}:[0-9]{2}\n={70}\n");
    // match_continuous anchors the pattern at the very start of the file, so the banner must come
    // first. On failure the first 240 characters are printed.
    EXPECT_TRUE(std::regex_search(text, banner, std::regex_constants::match_continuous)) << text.substr(0, 240);
}

TEST(Log, OpeningEmptiesAnEarlierFile)
{
    {
        // The stream closes at the end of its scope, before the Logger opens the same file.
        std::ofstream old("earlier.txt");
        old << "[CORE] a line of an earlier run\n";
    }
    {
        Logger logger("earlier.txt");
        // writeChannel accepts a channel name given as text. Its result chains write calls of both
        // string kinds onto one prefixed line.
        logger.writeChannel("DX9").write("modes: ").write(std::string("640x480@60Hz")).write("\n");
    }
    const std::string text = TestSupport::readFile("earlier.txt");
    EXPECT_EQ(text.find("earlier run"), std::string::npos);
    // The banner is at the start, so opening truncated the file before writing it.
    EXPECT_EQ(text.compare(0, 71, std::string(70, '=') + "\n"), 0);
    const std::string tail = "[DX9] modes: 640x480@60Hz\n";
    ASSERT_GE(text.size(), tail.size());
    // The chained pieces are the last text in the file, joined after a single prefix.
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// Said once on standard error, naming the file and why; the writes are then dropped quietly and
// the program goes on.
TEST(Log, AFileThatCannotBeOpenedIsSaidOnceAndItsWritesAreDropped)
{
    std::filesystem::create_directory("taken.txt");  // a folder stands where the file would go
    // Capture starts before the Logger is constructed, so a report made on opening or on the first
    // write is caught either way.
    testing::internal::CaptureStderr();
    Logger logger("taken.txt");
    EXPECT_NO_THROW(logger.writeChannel(LOGCHANNEL_CORE).write("dropped").write(std::string("\n")));
    EXPECT_NO_THROW(logger.writeLine(LOGCHANNEL_ERROR, "dropped too"));
    // The stream shows exactly one line although two writes were tried, and the reason comes from
    // the system.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to write taken.txt: Is a directory; the program goes on without its log\n");
    // The folder is left in place, neither removed nor replaced.
    EXPECT_TRUE(std::filesystem::is_directory("taken.txt"));
}

TEST(Log, RawWritesAreNotEchoed)
{
    std::string echoed;
    setLogEcho([&](const std::string& line) { echoed += line; });
    // Unlike logMessage and logToChannel, pieces written through writeChannel reach the file but
    // are not passed to the echo.
    getLog().writeChannel(LOGCHANNEL_DX9).write("piece").write(std::string(" and more\n"));
    clearLogEcho();
    EXPECT_EQ(echoed, "");
    const std::string text = TestSupport::readFile("log.txt");
    EXPECT_NE(text.find("[DX9] piece and more\n"), std::string::npos);
}

TEST(Exceptions, ShowWithoutADisplayPrintsCaptionAndMessage)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing::internal::CaptureStderr();
    GeneralException("Surface X has no vertices", 5).show();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ZELK Exception: Surface X has no vertices\n");
}
