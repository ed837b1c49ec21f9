# Compiler settings shared by every target of our own.
function(vel_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # GCC 12 at -O3 reports -Wrestrict on std::string sums that begin with a literal
    # (GCC bug 105329, fixed in GCC 13): a false alarm in the standard library's own
    # code, so it stays a warning there and does not stop the build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
    if(VEL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE} -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE})
    endif()
    string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/tests/" in_tests)
    if(in_tests EQUAL 0)
        # The code under test is built as it ships; the tests themselves at -O0, where
        # most of their build is the parse of headers they share (precompiled once).
        target_compile_options(${target} PRIVATE -O0)
    elseif(VEL_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
endfunction()

# vel_include_root(<target> <prefix>)
#
# Makes the headers of the current source folder includable as "<prefix>/..." by
# <target> and whatever links it, and nothing beside them: the include root is a
# folder of the build that holds one link, <prefix>, to the source folder. (The
# source folder's parent as the root would let them reach its neighbours too.)
function(vel_include_root target prefix)
    set(root ${CMAKE_CURRENT_BINARY_DIR}/include-root)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${prefix} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
