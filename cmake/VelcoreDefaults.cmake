# Compiler settings shared by every target of our own.
function(vel_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    if(VEL_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE} -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=all)
        target_link_options(${target} PRIVATE -fsanitize=${VEL_SANITIZE})
    endif()
endfunction()
