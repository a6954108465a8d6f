// A list box and a tree list of 10,000 text items against the same widgets holding 100, each
// frame scrolled by one pixel and drawn through the controller, offscreen. Both sizes show the
// same rows, so overlay draws and quads per frame must be equal; the frame time may only grow by
// the walks over all rows that decide which rows are shown.
#include "support/BenchEngine.h"

#include "Base/Z3D_EngineBase.h"
#include "Common/Core/Z3D_RenderContextBase.h"
#include "Gui/Z3D_GuiController.h"
#include "Gui/Z3D_ListBox.h"
#include "Gui/Z3D_Renderer2D.h"
#include "Gui/Z3D_Slider.h"
#include "Gui/Z3D_TreeList.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Zelk3D;
using namespace Zelk3D::GUI;

namespace {

// Rows of 15 pixels scroll through this many pixels: both sizes have content below it.
constexpr int SCROLL_SPAN = 600;

void startEngine()
{
    ZelkBench::EngineSetup setup;
    setup.folder = "zelk3d-list-tree-bench";
    ZelkBench::startEngine(setup);
}

void clearRoot()
{
    Widget* root = getRoot();
    root->setBounds(Pixels(0), Pixels(0), Pixels(800), Pixels(600));
    while (root->getChildCount() > 0) {
        Widget* child = root->getChild(0);
        root->removeChild(0);
        delete child;
    }
}

void finishFrame()
{
    RenderContextBase* context = getRenderContext();
    context->endScene();
    context->present();
    context->beginScene();
}

// Scrolls one pixel a frame through the span and back to the start, drawing each frame.
void runFrames(benchmark::State& state, Slider* scrollBar)
{
    Renderer2D* r2d = getController()->getRenderer2D();
    getController()->update();
    finishFrame();
    r2d->resetCounters();
    int step = 0;
    for (auto _ : state) {
        scrollBar->setPosition(static_cast<float>(step));
        step = (step + 1) % SCROLL_SPAN;
        getController()->update();
        finishFrame();
    }
    state.counters["draws/frame"] = benchmark::Counter(double(r2d->getDrawCallCount()) / double(state.iterations()));
    state.counters["quads/frame"] = benchmark::Counter(double(r2d->getQuadCount()) / double(state.iterations()));
}

void listBoxFrame(benchmark::State& state)
{
    startEngine();
    clearRoot();
    ListBox* list = getRoot()->createListBox(Bounds(Pixels(20), Pixels(20), Pixels(300), Pixels(302)), true);
    for (int i = 0; i < state.range(0); ++i) list->addItem("item " + std::to_string(i));
    runFrames(state, list->getScrollBar());
}
// Whole scroll cycles, so both sizes draw the same frames.
BENCHMARK(listBoxFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2 * SCROLL_SPAN);

void treeListFrame(benchmark::State& state)
{
    startEngine();
    clearRoot();
    TreeList* tree = getRoot()->createTreeList(Bounds(Pixels(20), Pixels(20), Pixels(300), Pixels(300)));
    TreeItem* top = tree->createRoot("root", true);
    for (int i = 0; i < state.range(0); ++i) top->addItem("item " + std::to_string(i), true);
    top->setCollapsed(false);
    runFrames(state, tree->getScrollBar());
}
BENCHMARK(treeListFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2 * SCROLL_SPAN);

}  // namespace

BENCHMARK_MAIN();
