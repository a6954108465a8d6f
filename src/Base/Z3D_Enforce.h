// Enforcement checks: test a value and throw a GeneralException naming the failed expression,
// with the line of the check as its code. Z3D_ENFORCE builds the text at compile time:
//   "Enforcement '<expression>' failed with message '<message>' in file '<file>'"
// Z3D_THROW throws a located run-time failure:
//   "Exception '<message>' occurred in file '<file>' line:<line>", code -1.
#pragma once

#include "Base/Z3D_Exceptions.h"
#include "Platform/Result.h"

#include <string>
#include <type_traits>
#include <utility>

namespace Zelk3D {

namespace Detail {
template <class T, class = void>
struct HasIsValid : std::false_type {};
template <class T>
struct HasIsValid<T, std::void_t<decltype(std::declval<const T&>().isValid())>> : std::true_type {};
}  // namespace Detail

// Stateless checker per value type: bools must be true, integers non-zero, pointers non-null,
// shared pointers must hold an object, result codes must be zero or more.
template <class T>
struct Enforcer
{
    static bool check(const T& value)
    {
        if constexpr (std::is_same_v<T, HRESULT>) {
            return succeeded(value);
        } else if constexpr (Detail::HasIsValid<T>::value) {
            return value.isValid();
        } else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
            return value != nullptr;
        } else {
            static_assert(std::is_integral_v<T>, "enforce takes a bool, an integer, a pointer, a shared pointer or a result code");
            return value != 0;
        }
    }

    // Out of line and cold: the text becomes a string only when a check fails.
    [[noreturn]] __attribute__((noinline, cold)) static void fail(const T&, const char* text, int line)
    {
        throw GeneralException(text, line);
    }
};

// The text is the check's literal; a passing check costs the predicate alone.
template <class T>
decltype(auto) enforce(T&& value, const char* text, int line)
{
    using Value = std::decay_t<T>;
    if (__builtin_expect(!Enforcer<Value>::check(value), 0)) {
        Enforcer<Value>::fail(value, text, line);
    }
    return std::forward<T>(value);
}

// The check with a code only: a false value throws GeneralException(code), "General exception".
inline void enforce(bool value, int code)
{
    if (!value) {
        throw GeneralException(code);
    }
}

// Decimal digits of a non-negative line number ("0" for 0).
std::string lineToString(int n);

template <class E>
[[noreturn]] void throwException(const std::string& text, int line)
{
    if constexpr (std::is_same_v<E, GeneralException>) {
        throw GeneralException(text + " line:" + lineToString(line), -1);
    } else {
        throw E(text + " line:" + lineToString(line));
    }
}

}  // namespace Zelk3D

// The enforcement text of a check, for a failure that adds to it what only the caller knows.
// The expression is spelt as written (NULL, not what it expands to), so it is stringised here.
#define Z3D_ENFORCEMENT_TEXT_OF(exprText, msg) \
    "Enforcement '" exprText "' failed with message '" msg "' in file '" __FILE__ "'"
#define Z3D_ENFORCEMENT_TEXT(expr, msg) Z3D_ENFORCEMENT_TEXT_OF(#expr, msg)

#define Z3D_ENFORCE(expr, msg) ::Zelk3D::enforce((expr), Z3D_ENFORCEMENT_TEXT_OF(#expr, msg), __LINE__)

#define Z3D_THROW(ExceptionType, msg) \
    ::Zelk3D::throwException<ExceptionType>("Exception '" msg "' occurred in file '" __FILE__ "'", __LINE__)
