// Speed of reading valid files: Targa, PNG and JPEG pictures through their handlers and XML
// documents through the parser, so that the checks against damaged and hostile files can be
// shown to cost valid files nothing. The pictures are made here (JPEG: a test picture).
#include "Common/Xml/Z3D_XMLParser.h"
#include "Image/Z3D_Image.h"
#include "Image/Z3D_ImageHandlers.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace Zelk3D;

namespace {

// A 512 x 512 picture of the type with every byte different from its neighbours.
Image picture(std::int32_t type)
{
    Image image(512, 512, type);
    for (std::int32_t i = 0; i < image.size(); ++i) {
        image.data()[i] = static_cast<std::uint8_t>(i * 7 + i / 2048);
    }
    return image;
}

template <class Handler>
std::string written(Image& image)
{
    std::ostringstream out(std::ios::binary);
    Handler handler;
    handler.setOutputStream(&out);
    handler.write(image);
    return out.str();
}

template <class Handler>
void readPicture(benchmark::State& state, const std::string& file)
{
    for (auto _ : state) {
        std::istringstream in(file, std::ios::binary);
        Handler handler;
        handler.setInputStream(&in);
        Image image;
        handler.read(image);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

void readTarga(benchmark::State& state)
{
    Image image = picture(IMAGETYPE_R8G8B8A8);
    readPicture<TARGAHandler>(state, written<TARGAHandler>(image));
}
BENCHMARK(readTarga);

void readPng(benchmark::State& state)
{
    Image image = picture(IMAGETYPE_R8G8B8);
    readPicture<PNGHandler>(state, written<PNGHandler>(image));
}
BENCHMARK(readPng);

void readJpeg(benchmark::State& state)
{
    std::ifstream in(ZELK_SOURCE_DIR "/tests/Image/data/gradient64x64.jpg", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty()) {
        state.SkipWithError("no test picture");
        return;
    }
    readPicture<JPEGHandler>(state, file);
}
BENCHMARK(readJpeg);

// About 200 KB: a scene-like tree of elements with attributes, word values and shader sources.
std::string document()
{
    XMLDocument document;
    for (int i = 0; i < 200; ++i) {
        XMLElement* node = document.addElement("Node");
        node->addAttribute("Name", "node" + std::to_string(i));
        node->addAttribute("Material", ".\\materials\\plane.xml");
        for (int j = 0; j < 5; ++j) {
            XMLElement* child = node->addElement("Transform");
            child->addAttribute("X", std::to_string(j * 1.5));
            child->addAttribute("Y", "-2.25");
            XMLElement* values = child->addElement("Values");
            for (int k = 0; k < 8; ++k) {
                values->addValue(std::to_string(k * 0.125));
            }
        }
        const std::string source = "void main()\n{\n    oC0 = vec4(1.0, 0.5, 0.25, 1.0);\n}\n";
        node->addElement("Shader")->setCDATA(std::vector<char>(source.begin(), source.end()));
    }
    std::ostringstream out;
    XMLParser writer;
    writer.setOutputStream(&out);
    writer.write(document);
    return out.str();
}

void parseXml(benchmark::State& state)
{
    const std::string text = document();
    for (auto _ : state) {
        std::istringstream in(text);
        XMLParser parser;
        parser.setInputStream(&in);
        benchmark::DoNotOptimize(parser.parse().get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(parseXml);

}  // namespace

BENCHMARK_MAIN();
