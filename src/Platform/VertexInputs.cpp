// Vertex shader inputs by usage: the Z3D_IN_<USAGE><INDEX> names a vertex shader reads, the input
// locations the compiler gives them, and the layouts under which the device caches its vertex
// arrays, so that a declaration feeds a shader by usage and usage index, as on the original device.
#include "Platform/ShaderProgram.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <tuple>

namespace Zelk3D::Platform {
namespace {

// In the order of DeclUsage.
const char* const kUsageNames[] = {
    "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT",
    "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE",
};
// The static_assert keeps this table in step with DeclUsage, so any index u below kUsageCount
// casts to a real usage whose name is kUsageNames[u].
constexpr std::size_t kUsageCount = sizeof kUsageNames / sizeof kUsageNames[0];
static_assert(kUsageCount == static_cast<std::size_t>(DeclUsage::Sample) + 1, "a name for every usage");

// Must match the literal in findVertexInputs' regex, so that the defines written here redefine
// exactly the names found there.
const std::string kPrefix = "Z3D_IN_";

// The source without its comments, so that a name mentioned in one takes no input.
std::string withoutComments(const std::string& source)
{
    std::string text;
    text.reserve(source.size());
    for (std::size_t i = 0; i < source.size();) {
        // The line comment is dropped up to its newline; i then points at that newline, which the
        // next pass copies, so line breaks survive.
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            if (i == std::string::npos) break;
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            // A block comment becomes one space so that the tokens on either side do not join into
            // one name; an unclosed one drops the rest of the text.
            text += ' ';
            if (end == std::string::npos) break;
            i = end + 2;
        } else {
            text += source[i++];
        }
    }
    return text;
}

bool parseInput(const std::string& suffix, VertexInput& input)
{
    // Counts back over trailing digits: for "TEXCOORD12" digits ends at 8, count is 2, the usage
    // is "TEXCOORD" and the index 12.
    std::size_t digits = suffix.size();
    while (digits > 0 && suffix[digits - 1] >= '0' && suffix[digits - 1] <= '9') --digits;
    // One or two digits, no leading zero: the name must be the one the defines spell.
    const std::size_t count = suffix.size() - digits;
    // "TEXCOORD" with no digits, "COLOR05" with a leading zero and "POSITION123" with three digits
    // are all refused here.
    if (count == 0 || count > 2 || (count == 2 && suffix[digits] == '0')) return false;
    const std::string usage = suffix.substr(0, digits);
    // At most two digits remain, so stoul cannot fail or overflow.
    const unsigned long index = std::stoul(suffix.substr(digits));
    for (std::size_t u = 0; u < kUsageCount; ++u) {
        // validUsage also bounds the index by MAX_USAGE_INDEX, so a known usage name with too
        // large an index still fails.
        if (usage == kUsageNames[u] && validUsage(static_cast<DeclUsage>(u), index)) {
            input.usage = static_cast<DeclUsage>(u);
            input.usageIndex = static_cast<std::uint32_t>(index);
            return true;
        }
    }
    return false;
}

}  // namespace

bool validUsage(DeclUsage usage, std::uint64_t usageIndex)
{
    return static_cast<std::size_t>(usage) < kUsageCount && usageIndex <= MAX_USAGE_INDEX;
}

bool findVertexInputs(const std::vector<std::string>& texts, std::vector<VertexInput>& inputs, std::string& error)
{
    // The \b stops a match inside a longer identifier, and \w* takes the rest of the identifier,
    // so letters after the digits make the parse fail.
    static const std::regex name(R"(\bZ3D_IN_(\w*))");
    // On an error return, inputs holds the names found before the bad one, unsorted and without
    // locations.
    inputs.clear();
    for (const std::string& source : texts) {
        const std::string text = withoutComments(source);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
            VertexInput input;
            if (!parseInput((*it)[1].str(), input)) {
                error = "'" + (*it)[0].str() + "' names no vertex input (Z3D_IN_<USAGE><INDEX>: POSITION to SAMPLE, "
                        "index 0 to " + std::to_string(MAX_USAGE_INDEX) + ")";
                return false;
            }
            inputs.push_back(input);
        }
    }
    const auto order = [](const VertexInput& a, const VertexInput& b) {
        return std::tie(a.usage, a.usageIndex) < std::tie(b.usage, b.usageIndex);
    };
    const auto same = [](const VertexInput& a, const VertexInput& b) {
        return a.usage == b.usage && a.usageIndex == b.usageIndex;
    };
    // Sorting by usage and then index, then dropping repeats, gives one input per name however
    // often the texts use it.
    std::sort(inputs.begin(), inputs.end(), order);
    inputs.erase(std::unique(inputs.begin(), inputs.end(), same), inputs.end());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Locations follow the sorted order: POSITION0, TEXCOORD0 and TEXCOORD1 get 0, 1 and 2.
        inputs[i].location = static_cast<std::uint32_t>(i);
    }
    return true;
}

std::string vertexInputDefines(const std::vector<VertexInput>& inputs)
{
    std::string text;
    for (const VertexInput& input : inputs) {
        // Writes, for example, "#define Z3D_IN_TEXCOORD1 2" for that input at location 2.
        text += "#define " + kPrefix + kUsageNames[static_cast<std::size_t>(input.usage)] +
                std::to_string(input.usageIndex) + " " + std::to_string(input.location) + "\n";
    }
    return text;
}

std::uint32_t vertexInputLayout(const std::vector<VertexInput>& inputs)
{
    using Key = std::vector<std::tuple<DeclUsage, std::uint32_t, std::uint32_t>>;
    // Function-local statics shared by every caller; the mutex guards the map so that any thread
    // may ask for a layout.
    static std::mutex mutex;
    static std::map<Key, std::uint32_t> layouts;
    Key key;
    // The key includes each location, so the same usages at different locations make different
    // layouts.
    for (const VertexInput& input : inputs) key.emplace_back(input.usage, input.usageIndex, input.location);
    const std::lock_guard<std::mutex> lock(mutex);
    // The id is computed before any insertion, so new lists get 1, 2, 3 in the order first seen
    // and 0 is never given; a list already present keeps its id.
    return layouts.emplace(std::move(key), static_cast<std::uint32_t>(layouts.size() + 1)).first->second;
}

}  // namespace Zelk3D::Platform
