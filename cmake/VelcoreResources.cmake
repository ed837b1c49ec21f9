# vel_add_resources(<target> SCRIPT <file.rc> [ART <svg>...])
#
# Compiles a resource script into the module image of <target>: each SVG of ART is
# rendered to a PNG of the same name first, which the script names as "name.png".
function(vel_add_resources target)
    cmake_parse_arguments(ARG "" "SCRIPT" "ART" ${ARGN})
    if(NOT ARG_SCRIPT)
        message(FATAL_ERROR "vel_add_resources(${target}): SCRIPT is required")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vel_add_resources(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    find_program(VEL_RSVG_CONVERT rsvg-convert)

    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
    set(pngs)
    foreach(svg IN LISTS ARG_ART)
        if(NOT VEL_RSVG_CONVERT)
            message(FATAL_ERROR "rsvg-convert (librsvg2-bin) is needed to render ${svg}")
        endif()
        get_filename_component(stem ${svg} NAME_WE)
        get_filename_component(svg_abs ${svg} ABSOLUTE)
        set(png ${out_dir}/${stem}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
            COMMAND ${VEL_RSVG_CONVERT} --format=png --output=${png} ${svg_abs}
            DEPENDS ${svg_abs}
            COMMENT "Rendering ${stem}.png"
            VERBATIM)
        list(APPEND pngs ${png})
    endforeach()

    get_filename_component(script_abs ${ARG_SCRIPT} ABSOLUTE)
    get_filename_component(script_dir ${script_abs} DIRECTORY)
    set(generated ${out_dir}/module_image.cpp)
    add_custom_command(OUTPUT ${generated}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND velrc --search ${out_dir} --search ${script_dir}
                      --depfile ${generated}.d --output ${generated} ${script_abs}
        DEPENDS velrc ${script_abs} ${pngs}
        DEPFILE ${generated}.d
        COMMENT "Compiling resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${generated})
endfunction()
