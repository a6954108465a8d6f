// Result codes of the device, input and sound stand-ins: negative fails, zero or more succeeds.
// A type of its own, so that checks on it never mix with checks on plain integers.
#pragma once

#include <cstdint>

namespace Zelk3D {

enum class HRESULT : std::int32_t {};

constexpr HRESULT makeResult(std::int32_t code) { return static_cast<HRESULT>(code); }
constexpr std::int32_t resultCode(HRESULT hr) { return static_cast<std::int32_t>(hr); }
constexpr bool succeeded(HRESULT hr) { return resultCode(hr) >= 0; }
constexpr bool failed(HRESULT hr) { return resultCode(hr) < 0; }

constexpr HRESULT S_OK = makeResult(0);
constexpr HRESULT S_FALSE = makeResult(1);
constexpr HRESULT E_FAIL = makeResult(static_cast<std::int32_t>(0x80004005u));
constexpr HRESULT E_INVALIDARG = makeResult(static_cast<std::int32_t>(0x80070057u));
constexpr HRESULT E_OUTOFMEMORY = makeResult(static_cast<std::int32_t>(0x8007000Eu));
constexpr HRESULT E_NOTIMPL = makeResult(static_cast<std::int32_t>(0x80004001u));
constexpr HRESULT D3DERR_INVALIDCALL = makeResult(static_cast<std::int32_t>(0x8876086Cu));
constexpr HRESULT D3DERR_NOTAVAILABLE = makeResult(static_cast<std::int32_t>(0x8876086Au));
constexpr HRESULT D3DERR_DEVICELOST = makeResult(static_cast<std::int32_t>(0x88760868u));
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = makeResult(static_cast<std::int32_t>(0x8876017Cu));

}  // namespace Zelk3D
