# Compiler settings shared by every target of our own.
function(vel_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(VEL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE} -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE})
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
