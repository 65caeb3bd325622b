# One static library per game module, built from the .cpp files of its folder, linking only the
# modules it names. CheckLayering keeps the includes pointing the same way as the links, and, for a
# module with FOLDERS (its subfolders in tiers from the bottom up, the folders of a tier in one
# string), keeps each subfolder's includes to its own folder and lower tiers.
function(farm_module name)
    cmake_parse_arguments(MODULE "" "" "DEPENDS;LIBRARIES;FOLDERS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library(farm_${name} STATIC ${sources})
    target_include_directories(farm_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    set(deps)
    set(allowed ${name})
    foreach(dep IN LISTS MODULE_DEPENDS)
        string(APPEND allowed ",${dep}")
        list(APPEND deps farm_${dep})
    endforeach()
    list(JOIN MODULE_FOLDERS "," folders)
    target_link_libraries(farm_${name} PUBLIC ${deps} ${MODULE_LIBRARIES})

    add_custom_command(
        OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}.layering"
        COMMAND "${CMAKE_COMMAND}" -DMODULE=${name} "-DALLOWED=${allowed}" "-DFOLDERS=${folders}"
                "-DDIR=${CMAKE_CURRENT_SOURCE_DIR}" "-DSTAMP=${CMAKE_CURRENT_BINARY_DIR}/${name}.layering"
                -P "${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake"
        DEPENDS ${sources} ${headers} "${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake"
        COMMENT "Checking the includes of module ${name}"
        VERBATIM)
    add_custom_target(farm_${name}_layering DEPENDS "${CMAKE_CURRENT_BINARY_DIR}/${name}.layering")
    add_dependencies(farm_${name} farm_${name}_layering)
endfunction()
