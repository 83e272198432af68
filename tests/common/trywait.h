#pragma once

#include <QTest>

// QTRY_VERIFY, QTRY_COMPARE and QTRY_VERIFY_WITH_TIMEOUT for this project's tests. Qt 6.8's
// macros keep their timeout as std::chrono::milliseconds and store its count (a long) in int
// variables inside the expansion, which -Wconversion reports at every use; these expand the same
// macros with that one warning silenced for the expansion alone.
#define LIKOZOR_TRY_QUIET(...)                                                                     \
    do {                                                                                           \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wconversion\"")          \
            __VA_ARGS__;                                                                           \
        _Pragma("GCC diagnostic pop")                                                              \
    } while (false)

#define TRY_VERIFY(expr) LIKOZOR_TRY_QUIET(QTRY_VERIFY(expr))
#define TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                     \
    LIKOZOR_TRY_QUIET(QTRY_VERIFY_WITH_TIMEOUT(expr, timeout))
#define TRY_VERIFY2(expr, message) LIKOZOR_TRY_QUIET(QTRY_VERIFY2(expr, message))
#define TRY_COMPARE(actual, expected) LIKOZOR_TRY_QUIET(QTRY_COMPARE(actual, expected))
