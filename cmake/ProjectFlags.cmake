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
    # Once the folder's CMakeLists is read, its every test has a home of its own.
    get_directory_property(homes_given LIKOZOR_TEST_HOMES)
    if(NOT homes_given)
        set_directory_properties(PROPERTIES LIKOZOR_TEST_HOMES ON)
        cmake_language(DEFER CALL likozor_give_tests_homes)
    endif()
endfunction()

# Gives every test of the current folder, likozor_add_test's and any other, a home folder of its
# own below the build (test-homes/<test>), emptied by a set-up test before they run: no setting
# of the user's reaches a test (~/.cups/lpoptions, whose Default line stands over the default a
# test gives its scheduler; ~/.config with Qt's, GTK's, KDE's and fontconfig's settings), none
# that a test writes reaches the user or the next run, and tests running at once never share
# one. LPDEST and PRINTER, which name a default printer as lpoptions does, are unset. The
# harnesses (cups-harness.sh, x-harness.sh, accessibility-harness.sh) give what they start a
# home of their own again, also when run by hand.
function(likozor_give_tests_homes)
    get_directory_property(tests TESTS)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/test-homes)
    file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    string(MAKE_C_IDENTIFIER "${folder}" folder)
    set(setup likozor_test_homes_${folder})
    set(homes "")
    set(labels "")
    foreach(test IN LISTS tests)
        set(home ${root}/${test})
        list(APPEND homes ${home})
        get_test_property(${test} LABELS test_labels)
        if(test_labels)
            list(APPEND labels ${test_labels})
        endif()
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            HOME=${home} XDG_CONFIG_HOME=${home}/.config XDG_CACHE_HOME=${home}/.cache
            XDG_DATA_HOME=${home}/.local/share XDG_STATE_HOME=${home}/.local/state)
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
            LPDEST=unset: PRINTER=unset:)
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${setup})
    endforeach()
    list(REMOVE_DUPLICATES labels)
    add_test(NAME ${setup} COMMAND sh -c "rm -rf \"$0\" && mkdir -p \"$@\"" ${root} ${homes})
    set_tests_properties(${setup} PROPERTIES FIXTURES_SETUP ${setup} LABELS "${labels}")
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
