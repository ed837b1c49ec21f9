# vel_add_resources(<target> SCRIPT <file.rc> [ART <svg>...]
#                   [HEADER <path.h> NAMESPACE <namespace>])
#
# Compiles a resource script into the module image of <target>: each SVG of ART is
# rendered to a PNG of the same name first, which the script names as "name.png".
# With HEADER, the names the script gives its resources become constants in
# <namespace>, in a header the build writes; <target> and whatever links to it
# include it as <path.h>. The target <target>_names makes it, and <target>'s property
# VEL_RESOURCE_INCLUDE_DIR names its folder: a target that includes it without
# linking to <target> (an object library, a test that loads the plug-in) adds that
# folder and depends on <target>_names.
function(vel_add_resources target)
    cmake_parse_arguments(ARG "" "SCRIPT;HEADER;NAMESPACE" "ART" ${ARGN})
    if(NOT ARG_SCRIPT)
        message(FATAL_ERROR "vel_add_resources(${target}): SCRIPT is required")
    endif()
    if((ARG_HEADER AND NOT ARG_NAMESPACE) OR (ARG_NAMESPACE AND NOT ARG_HEADER))
        message(FATAL_ERROR "vel_add_resources(${target}): HEADER and NAMESPACE go together")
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
        # Drawn again at twice the size for desktops scaled by two.
        set(png2x ${out_dir}/${stem}@2x.png)
        add_custom_command(OUTPUT ${png} ${png2x}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
            COMMAND ${VEL_RSVG_CONVERT} --format=png --output=${png} ${svg_abs}
            COMMAND ${VEL_RSVG_CONVERT} --format=png --zoom=2 --output=${png2x} ${svg_abs}
            DEPENDS ${svg_abs}
            COMMENT "Rendering ${stem}.png"
            VERBATIM)
        list(APPEND pngs ${png} ${png2x})
    endforeach()

    get_filename_component(script_abs ${ARG_SCRIPT} ABSOLUTE)
    get_filename_component(script_dir ${script_abs} DIRECTORY)
    set(generated ${out_dir}/module_image.cpp)
    set(header_options)
    set(header)
    if(ARG_HEADER)
        set(include_dir ${out_dir}/include)
        set(header ${include_dir}/${ARG_HEADER})
        get_filename_component(header_dir ${header} DIRECTORY)
        set(header_options COMMAND ${CMAKE_COMMAND} -E make_directory ${header_dir})
        set(header_arguments --header ${header} --namespace ${ARG_NAMESPACE})
    endif()
    add_custom_command(OUTPUT ${generated} ${header}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        ${header_options}
        COMMAND velrc --search ${out_dir} --search ${script_dir}
                      --depfile ${generated}.d ${header_arguments}
                      --output ${generated} ${script_abs}
        DEPENDS velrc ${script_abs} ${pngs}
        DEPFILE ${generated}.d
        COMMENT "Compiling resources of ${target}"
        VERBATIM)
    target_sources(${target} PRIVATE ${generated} ${header})
    if(ARG_HEADER)
        add_custom_target(${target}_names DEPENDS ${header})
        target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${include_dir}>)
        set_property(TARGET ${target} PROPERTY VEL_RESOURCE_INCLUDE_DIR ${include_dir})
    endif()
endfunction()
