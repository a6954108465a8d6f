// What every reader fuzz target shares: the entry point libFuzzer calls with one input, and the
// scratch folder each target process works in.
//
// A target feeds its bytes to one reader the way the engine would. The engine's exceptions are
// the readers' normal way to refuse an input and are caught here; anything else (a crash, a
// sanitizer report, a hang, an escaping std::bad_alloc) is a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace Zelk3D::Fuzz {

// Enters a fresh folder under the system's temporary folder, where the log goes nowhere (the
// engine logs every exception it makes, and a fuzzer makes millions), and removes it at exit.
void enterScratchFolder();

// The bytes as a string, for the stream-based readers.
inline std::string bytesOf(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace Zelk3D::Fuzz
