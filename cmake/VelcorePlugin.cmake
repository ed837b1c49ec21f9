# vel_add_plugin(<name> SOURCES <src>... RESOURCES <file.rc> [ART <svg>...]
#                [RESOURCE_HEADER <file.h> NAMESPACE <namespace>])
#
# Builds a plug-in library <name>.so in the plug-in folder, from a static library
# <name>_core that tests link to reach the plug-in's classes. Plug-in code sees the
# host's interface and nothing else, and the names its script gives its resources
# in RESOURCE_HEADER (vel_add_resources).
function(vel_add_plugin name)
    cmake_parse_arguments(ARG "" "RESOURCES;RESOURCE_HEADER;NAMESPACE" "SOURCES;ART" ${ARGN})
    if(NOT ARG_SOURCES OR NOT ARG_RESOURCES)
        message(FATAL_ERROR "vel_add_plugin(${name}): SOURCES and RESOURCES are required")
    endif()
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "vel_add_plugin(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()

    add_library(${name}_core STATIC ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY VEL_PLUGINS ${name})
    target_link_libraries(${name}_core PUBLIC velhost)
    target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    vel_target_defaults(${name}_core)
    set(header_arguments)
    if(ARG_RESOURCE_HEADER OR ARG_NAMESPACE)
        set(header_arguments HEADER ${ARG_RESOURCE_HEADER} NAMESPACE ${ARG_NAMESPACE})
    endif()
    vel_add_resources(${name}_core SCRIPT ${ARG_RESOURCES} ART ${ARG_ART} ${header_arguments})

    # The entry lives in the core library; keep it in the module even though
    # nothing in the module refers to it.
    add_library(${name} MODULE ${PROJECT_SOURCE_DIR}/cmake/plugin_module.cpp)
    target_link_libraries(${name} PRIVATE -Wl,--whole-archive ${name}_core -Wl,--no-whole-archive velhost)
    vel_target_defaults(${name})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${VEL_PLUGIN_DIR}
        BUILD_RPATH "$ORIGIN/../.."
        INSTALL_RPATH "$ORIGIN/../..")
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velcore/plugins)
endfunction()
