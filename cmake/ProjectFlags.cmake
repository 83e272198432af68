# The one include root of every library of ours: an include names its subsystem's folder,
# <forms/form.h>, <sheet/text/composition.h>. From this file's place, so that the fuzz build,
# a project of its own that includes this file, finds the same root.
cmake_path(SET LIKOZOR_INCLUDE_ROOT NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src")

# Warning flags and Qt strictness defines shared by every target of the project.
add_library(likozor_flags INTERFACE)
target_compile_options(likozor_flags INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                               -Woverloaded-virtual -Wconversion -Wno-sign-conversion)
target_compile_definitions(likozor_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_KEYWORDS)

# Registers a Qt Test executable with CTest, headless, twice: at 96 dpi and, as "<name>_120dpi"
# with the extra label dpi120, at 120 dpi, where a twip is no whole number of device pixels.
function(likozor_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;LABELS" ${ARGN})
    # The label names the subsystem, so that ctest -L runs one subsystem's suites.
    if(NOT ARG_LABELS)
        message(FATAL_ERROR "likozor_add_test(${name}): give the suite a LABELS subsystem")
    endif()
    qt_add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES MACOSX_BUNDLE OFF WIN32_EXECUTABLE OFF)
    target_link_libraries(${name} PRIVATE likozor_flags Qt6::Test ${ARG_LIBRARIES})
    # Every suite reaches tests/common/trywait.h, the waiting checks that build on any Qt 6.
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
    add_test(NAME ${name} COMMAND ${name})
    set(environment QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 ${LIKOZOR_SANITIZER_ENV})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        LABELS "${ARG_LABELS}")
    add_test(NAME ${name}_120dpi COMMAND ${name})
    set_tests_properties(${name}_120dpi PROPERTIES
        ENVIRONMENT "${environment};QT_FONT_DPI=120"
        LABELS "${ARG_LABELS};dpi120")
endfunction()

# CI treats every warning as an error.
option(LIKOZOR_WERROR "Treat compiler warnings as errors" OFF)
if(LIKOZOR_WERROR)
    target_compile_options(likozor_flags INTERFACE -Werror)
endif()

# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer over every target of the
# build; the tests then run with the options and suppressions of tests/sanitizers.
option(LIKOZOR_SANITIZE "Build with AddressSanitizer, UBSan and LeakSanitizer" OFF)
if(LIKOZOR_SANITIZE)
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                       -fno-omit-frame-pointer)
    add_compile_options(${sanitize_flags})
    add_link_options(${sanitize_flags})
    set(sanitizers_dir ${CMAKE_SOURCE_DIR}/tests/sanitizers)
    set(LIKOZOR_SANITIZER_ENV
        "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:abort_on_error=0"
        "LSAN_OPTIONS=suppressions=${sanitizers_dir}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${sanitizers_dir}/ubsan.supp")
    # On an X server the libraries Qt loads there (D-Bus, GTK) leave leaks whose stacks reach
    # their own functions only when every frame is walked, not just those with frame pointers.
    set(LIKOZOR_X11_SANITIZER_ENV
        "LSAN_OPTIONS=suppressions=${sanitizers_dir}/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0")
endif()

# ThreadSanitizer, apart from the build above (the two do not mix): for the print's threads and
# the program's end by a signal. The tests then run with tests/sanitizers/tsan.supp, which holds
# what belongs to the libraries that are not built with it (Qt, libcups).
option(LIKOZOR_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(LIKOZOR_SANITIZE_THREAD)
    if(LIKOZOR_SANITIZE)
        message(FATAL_ERROR "LIKOZOR_SANITIZE and LIKOZOR_SANITIZE_THREAD exclude each other")
    endif()
    set(sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
    add_compile_options(${sanitize_flags})
    add_link_options(${sanitize_flags})
    # A print's work that the window gave up on may still be settling its job when the
    # program ends, and the process's end ends it: by design, so not reported as a leak.
    set(LIKOZOR_SANITIZER_ENV
        "TSAN_OPTIONS=halt_on_error=1:exitcode=66:second_deadlock_stack=1:report_thread_leaks=0:die_after_fork=0:suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/tsan.supp")
    set(LIKOZOR_X11_SANITIZER_ENV ${LIKOZOR_SANITIZER_ENV})
endif()
