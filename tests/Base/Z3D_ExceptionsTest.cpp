// Exception texts, codes and log lines; enforcement predicates and texts.
#include "Base/Z3D_Enforce.h"
#include "Base/Z3D_Exceptions.h"
#include "Base/Z3D_Log.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace Zelk3D;

namespace {

// Lines appended to log.txt while the callable runs.
template <class F>
std::string logDuring(F&& f)
{
    getLog();
    const std::string before = TestSupport::readFile("log.txt");
    f();
    return TestSupport::readFile("log.txt").substr(before.size());
}

}  // namespace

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
    auto make = [](auto&& build) {
        Case c;
        c.log = logDuring([&] {
            auto e = build();
            c.message = e.message();
            c.code = e.code();
        });
        return c;
    };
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
    };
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
    };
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
    GeneralException original("keep", 3);
    std::string logged = logDuring([&] {
        GeneralException copy = original;
        std::string text = copy.message();
        text += "changed";
        EXPECT_EQ(copy.message(), "keep");
        EXPECT_EQ(copy.code(), 3);
    });
    EXPECT_EQ(logged, "");
}

TEST(Enforce, FailureCarriesTextAndLine)
{
    try {
        int zero = 0;
        Z3D_ENFORCE(zero, "must not be zero");
        FAIL() << "no exception";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(),
                  "Enforcement 'zero' failed with message 'must not be zero' in file 'tests/Base/Z3D_ExceptionsTest.cpp'");
        EXPECT_EQ(e.code(), __LINE__ - 5);
    }
}

TEST(Enforce, Predicates)
{
    EXPECT_NO_THROW(enforce(S_OK, "t", 1));
    EXPECT_NO_THROW(enforce(S_FALSE, "t", 1));
    EXPECT_THROW(enforce(E_FAIL, "t", 1), GeneralException);
    EXPECT_THROW(enforce(makeResult(-1), "t", 1), GeneralException);
    EXPECT_NO_THROW(enforce(true, "t", 1));
    EXPECT_THROW(enforce(false, "t", 1), GeneralException);
    EXPECT_NO_THROW(enforce(-3, "t", 1));
    EXPECT_THROW(enforce(0, "t", 1), GeneralException);
    int value = 1;
    int* p = &value;
    EXPECT_EQ(enforce(p, "t", 1), p);
    int* null = nullptr;
    EXPECT_THROW(enforce(null, "t", 1), GeneralException);
}

TEST(Enforce, CodeOnlyAndThrowException)
{
    try {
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
    EXPECT_THROW(throwException<NotImplementedException>("t", 1), NotImplementedException);
}

TEST(Log, BannerAndLines)
{
    logMessage("Creating texture manager");
    logToChannel(LOGCHANNEL_DX9, "report");
    logToChannel(LOGCHANNEL_CORE, "");
    const std::string text = TestSupport::readFile("log.txt");
    const std::string rule(70, '=');
    ASSERT_EQ(text.compare(0, rule.size() + 1, rule + "\n"), 0);
    const size_t second = text.find('\n', rule.size() + 1);
    EXPECT_EQ(text.compare(rule.size() + 1, 7, "Zelk 3D"), 0);
    EXPECT_EQ(text.compare(second + 1, 20, "Version 1.0 compiled"), 0);
    const size_t third = text.find('\n', second + 1);
    EXPECT_EQ(text.compare(third + 1, rule.size() + 1, rule + "\n"), 0);
    EXPECT_NE(text.find("[CORE] Creating texture manager\n[DX9] report\n[CORE] \n"), std::string::npos);
}

TEST(Log, EchoOnlyOnTheInstallingThread)
{
    std::string echoed;
    setLogEcho([&](const std::string& line) { echoed += line + "|"; });
    logMessage("a");
    logToChannel(LOGCHANNEL_DX9, "b");
    std::thread other([] { logMessage("from another thread"); });
    other.join();
    clearLogEcho();
    logMessage("c");
    EXPECT_EQ(echoed, "a|DX9 b|");
}
