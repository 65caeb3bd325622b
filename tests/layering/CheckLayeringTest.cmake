# Runs cmake/CheckLayering.cmake (CHECK) over small trees of files written under WORK, with the
# engine's folders in three tiers, and fails naming each case whose verdict is not the expected one.
cmake_minimum_required(VERSION 3.25)
set(folders "base,scene,input render,ui")
set(failures)

# FILES: pairs of a path below the tree's root and the one line it holds. EXPECT: "passes", or
# text the check's output must hold.
function(check_case name)
    cmake_parse_arguments(CASE "" "EXPECT" "FILES" ${ARGN})
    set(root "${WORK}/${name}")
    file(REMOVE_RECURSE "${root}")
    set(files ${CASE_FILES})
    while(files)
        list(POP_FRONT files path line)
        file(WRITE "${root}/platform/${path}" "${line}\n")
    endwhile()
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -DMODULE=platform -DALLOWED=platform "-DFOLDERS=${folders}"
                "-DDIR=${root}/platform" "-DSTAMP=${root}/stamp" -P "${CHECK}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # CMake wraps its messages; the words are what count.
    string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
    if(CASE_EXPECT STREQUAL "passes")
        if(NOT status EQUAL 0 OR NOT EXISTS "${root}/stamp")
            list(APPEND failures "${name}: expected to pass, said: ${said}")
        endif()
    else()
        string(FIND "${said}" "${CASE_EXPECT}" at)
        if(status EQUAL 0 OR at EQUAL -1 OR EXISTS "${root}/stamp")
            list(APPEND failures "${name}: expected a failure saying \"${CASE_EXPECT}\", said: ${said}")
        endif()
    endif()
    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_case(downward EXPECT passes FILES
    ui/Button.h [[#include "platform/render/Sprite.h"]]
    render/Sprite.h [[#include "platform/scene/Component.h"]]
    scene/Component.h [[#include "platform/base/Math.h"]]
    input/Touch.h [[#include "platform/input/Pointer.h"]]
    Engine.h [[#include "platform/ui/Button.h"]]
    Engine.cpp [[#include "platform/Log.h"]])
check_case(upward EXPECT "platform/scene/Component.h: engine folder scene/ may not include ui/ (#include \"platform/ui/Button.h\")"
    FILES scene/Component.h [[#include "platform/ui/Button.h"]])
check_case(sameTier EXPECT "render/Sprite.cpp: engine folder render/ may not include input/"
    FILES render/Sprite.cpp [[#include "platform/input/Touch.h"]])
check_case(engineFromCpp EXPECT passes FILES ui/Button.cpp [[#include "platform/Engine.h"]])
check_case(engineFromHeader EXPECT "ui/Button.h: engine folder ui/ may not include platform/Engine.h"
    FILES ui/Button.h [[#include "platform/Engine.h"]])
check_case(otherRootFile EXPECT "ui/Button.cpp: engine folder ui/ may not include platform/Frame.h"
    FILES ui/Button.cpp [[#include "platform/Frame.h"]])
check_case(unplacedFolder EXPECT "net/Http.h: the engine folder net/ has no place in the order"
    FILES net/Http.h [[#include "platform/base/Math.h"]])
check_case(unknownFolderIncluded EXPECT "engine folder ui/ may not include net/"
    FILES ui/Button.h [[#include "platform/net/Http.h"]])
check_case(gameModule EXPECT "module platform may not include core/"
    FILES Engine.cpp [[#include "core/Platform.h"]])
check_case(everyProblemAtOnce EXPECT "2 include(s) point the wrong way" FILES
    base/Math.h [[#include "platform/scene/Component.h"]]
    scene/Scene.h [[#include "platform/ui/Button.h"]])

if(failures)
    foreach(failure IN LISTS failures)
        message(SEND_ERROR "${failure}")
    endforeach()
    message(FATAL_ERROR "the include check gave wrong verdicts")
endif()
