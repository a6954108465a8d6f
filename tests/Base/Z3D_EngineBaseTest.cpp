// Creation of the engine singleton and the free accessors, before and after the engine exists.
// The engine lives until the process ends and nothing can remove it, so every scenario runs in
// a child process of its own: a failed check prints there and makes the child exit with 1.
#include "Base/Z3D_EngineBase.h"
#include "Base/Z3D_Exceptions.h"
#include "DX9/Z3D_EngineDX9.h"
#include "Support/TestFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

using namespace Zelk3D;

namespace {

// Runs the scenario in a child process. The child collects its own failures, writes them to
// standard error (which the parent shows) and exits with 1 when there were any.
void runAlone(const std::function<void()>& scenario)
{
    auto child = [&] {
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
            scenario();
        }
        bool failed = false;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (result.failed()) {
                failed = true;
                std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                             result.line_number(), result.message());
            }
        }
        std::exit(failed ? 1 : 0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The project's source folder: ZELK_SOURCE_DIR, else the one the build's cache records beside
// the run folder.
std::string sourceFolder()
{
    if (const char* root = std::getenv("ZELK_SOURCE_DIR")) {
        return root;
    }
    std::ifstream cache(TestSupport::runFolder().parent_path() / "CMakeCache.txt");
    const std::string key = "Zelk3D_SOURCE_DIR:STATIC=";
    for (std::string line; std::getline(cache, line);) {
        if (line.compare(0, key.size(), key) == 0) {
            return line.substr(key.size());
        }
    }
    throw std::runtime_error("neither ZELK_SOURCE_DIR nor the build's cache names the source folder");
}

// The line of the source file that holds the text: an enforcement's code is the line of its check.
int lineOf(const std::string& file, const std::string& text)
{
    std::ifstream in(sourceFolder() + "/" + file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.find(text) != std::string::npos) {
            return n;
        }
    }
    throw std::runtime_error("'" + text + "' is not in " + file);
}

const char* const ENGINE_SOURCE = "src/Base/Z3D_EngineBase.cpp";

const std::string ALREADY_CONSTRUCTED =
    "Enforcement '!m_SingletonInstance.get()' failed with message 'The singleton instance is already "
    "constructed' in file 'src/Base/Z3D_EngineBase.cpp'";
const std::string UNKNOWN_TYPE =
    "Enforcement 'm_SingletonInstance.get()!=0' failed with message 'Unable to create an engine of the "
    "specified type' in file 'src/Base/Z3D_EngineBase.cpp'";

// The creation's exception, checked for class, text and code.
void expectCreateFails(const char* name, int type, const std::string& text, const std::string& checkLine)
{
    try {
        EngineBase::create(name, type);
        ADD_FAILURE() << "create(" << type << ") did not throw";
    } catch (const GeneralException& e) {
        EXPECT_EQ(e.message(), text);
        EXPECT_EQ(e.code(), lineOf(ENGINE_SOURCE, checkLine));
    }
}

}  // namespace

TEST(EngineCreation, KnownTypes)
{
    struct Case
    {
        int type;
        bool direct3D;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.type);
        runAlone([c] {
            EXPECT_EQ(EngineBase::instance(), nullptr);
            EngineBase::create("Zelk", c.type);
            EngineBase* engine = EngineBase::instance();
            ASSERT_NE(engine, nullptr);
            EXPECT_EQ(getEngine(), engine);
            EXPECT_EQ(engine->getType(), c.type);
            EXPECT_EQ(engine->getName(), "Zelk");
            auto* dx9 = dynamic_cast<DX9::Engine*>(engine);
            EXPECT_EQ(dx9 != nullptr, c.direct3D);
            if (dx9) {
                EXPECT_EQ(dx9->getD3D(), nullptr);
            }
            const std::string log = TestSupport::readFile("log.txt");
            EXPECT_EQ(log.substr(log.size() - 22), "[CORE] Engine created\n");
        });
    }
}

TEST(EngineCreation, Refusals)
{
    // An unknown type leaves no engine behind, and a known type still works afterwards.
    for (int type : {2, -1}) {
        SCOPED_TRACE(type);
        runAlone([type] {
            expectCreateFails("Zelk", type, UNKNOWN_TYPE, "Z3D_ENFORCE(m_SingletonInstance.get()!=0");
            EXPECT_EQ(EngineBase::instance(), nullptr);
            EXPECT_EQ(TestSupport::readFile("log.txt").find("Engine created"), std::string::npos);
            EngineBase::create("Zelk", 1);
            EXPECT_NE(EngineBase::instance(), nullptr);
        });
    }
    // A second creation, of either type, leaves the first engine as it was.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        runAlone([type] {
            EngineBase::create("first", 0);
            EngineBase* first = EngineBase::instance();
            expectCreateFails("second", type, ALREADY_CONSTRUCTED, "Z3D_ENFORCE(!m_SingletonInstance.get()");
            EXPECT_EQ(EngineBase::instance(), first);
            EXPECT_EQ(first->getName(), "first");
            EXPECT_EQ(first->getType(), 0);
        });
    }
}

TEST(EngineCreation, NameIsCopied)
{
    runAlone([] {
        char name[] = "Kova";
        EngineBase::create(name, 0);
        std::strcpy(name, "xxxx");
        EXPECT_EQ(getEngine()->getName(), "Kova");
    });
}

TEST(EngineAccessors, ServicesAreNullUntilCreated)
{
    auto expectNoServices = [] {
        EXPECT_EQ(getRenderWindow(), nullptr);
        EXPECT_EQ(getRenderer(), nullptr);
        EXPECT_EQ(getRenderContext(), nullptr);
        EXPECT_EQ(getTimer(), nullptr);
        EXPECT_EQ(getInputManager(), nullptr);
        EXPECT_EQ(getTextureManager(), nullptr);
        EXPECT_EQ(getShaderManager(), nullptr);
        EXPECT_EQ(getGeometryManager(), nullptr);
        EXPECT_EQ(getConsole(), nullptr);
        EXPECT_EQ(getRenderPassManager(), nullptr);
    };
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        runAlone([type, expectNoServices] {
            // Before the engine: no engine, no services, and no configuration to hand out.
            EXPECT_EQ(getEngine(), nullptr);
            expectNoServices();
            try {
                getConfig();
                ADD_FAILURE() << "getConfig without an engine did not throw";
            } catch (const GeneralException& e) {
                EXPECT_EQ(e.message(), "Enforcement 'engine' failed with message 'No engine has been created' in "
                                       "file 'src/Base/Z3D_EngineBase.cpp'");
                EXPECT_EQ(e.code(), lineOf(ENGINE_SOURCE, "Z3D_ENFORCE(engine,"));
            }

            // Created: still no services, and the configurations hold their defaults.
            EngineBase::create("Zelk", type);
            EngineBase* engine = getEngine();
            expectNoServices();
            EXPECT_EQ(engine->adapterBegin(), engine->adapterEnd());
            EXPECT_EQ(&getConfig(), &engine->getConfig());
            EXPECT_NE(&engine->getRequestedConfig(), &engine->getConfig());
            for (Config* config : {&engine->getConfig(), &engine->getRequestedConfig()}) {
                EXPECT_EQ(config->BackBufferCount, 1);
                EXPECT_TRUE(config->Windowed);
                EXPECT_EQ(config->displayMode.toString(), "0x0@60Hz");
                EXPECT_EQ(config->adapter, nullptr);
            }
        });
    }
}
