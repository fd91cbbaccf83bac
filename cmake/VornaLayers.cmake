# The program's layers, each a static library that links only the layers below it:
#
#   vorna_clock     clock/              the program's time and the work that runs on it; plain C++
#   vorna_device    device/             the device link          JUCE's modules without the GUI
#   vorna_performance performance/      performances as files    device/ and the clock, no GUI
#   vorna_sound     sound/              the sound sources        the same, device/'s SourceLevel
#                                                                and the clock
#   vorna_surface   surface/ widgets/   the drawn replica        and JUCE's GUI modules
#   vorna_app       app/                the program's objects and its window
#   vorna_offline   offline/            the offline renderer's engine, beside app/: it sees
#                                       app/ and the layers below the surface, not surface/
#                                       or widgets/
#
# Each library compiles against an include root of its own: a folder in the build tree that
# holds a link to each of the layer's own folders and to those of the layers below it, and
# nothing else. "surface/Pad.h" cannot be found from sound/, so an include that runs up the
# layers fails to compile; JUCE's GUI headers are not on the paths of sound/ and device/ at all,
# and JUCE's GUI code is linked only into the libraries that draw.
#
# JUCE's modules are compiled once for the whole build, in three libraries of their own
# (vorna_juce_audio, vorna_juce_gui and, for app/'s Audio Settings dialog only,
# vorna_juce_settings), with one set of definitions that every library
# compiles every JUCE header with (vorna_juce_config).

#===================================================================================================
# Warnings for our own code only, JUCE's recommended set (-Wall -Wextra -Wpedantic -Wshadow
# -Wsign-conversion and more); JUCE's sources are compiled without them and its headers are
# system headers to us. VORNA_WERROR makes them errors, as CI's release build does.
option(VORNA_WERROR "Treat warnings in the program's own code as errors" OFF)

add_library(vorna_warnings INTERFACE)
target_link_libraries(vorna_warnings INTERFACE juce::juce_recommended_warning_flags)

if(VORNA_WERROR)
    target_compile_options(vorna_warnings INTERFACE -Werror)
endif()

set(VORNA_INCLUDE_ROOTS "${PROJECT_BINARY_DIR}/include-roots")

# _vorna_include_root(<out var> <name> <folder>...): a fresh folder <name> under
# VORNA_INCLUDE_ROOTS holding a link to each <folder> under its own name.
function(_vorna_include_root out name)
    set(root "${VORNA_INCLUDE_ROOTS}/${name}")
    file(REMOVE_RECURSE "${root}")
    file(MAKE_DIRECTORY "${root}")

    foreach(folder IN LISTS ARGN)
        get_filename_component(leaf "${folder}" NAME)
        file(CREATE_LINK "${folder}" "${root}/${leaf}" SYMBOLIC)
    endforeach()

    set(${out} "${root}" PARENT_SCOPE)
endfunction()

#===================================================================================================
# JUCE

set(VORNA_JUCE_AUDIO_MODULES juce_core juce_events juce_data_structures juce_audio_basics
                             juce_audio_formats juce_audio_devices)
set(VORNA_JUCE_GUI_MODULES juce_graphics juce_gui_basics)
# The audio device selector of the program's Audio Settings dialog, for app/ only.
set(VORNA_JUCE_SETTINGS_MODULES juce_gui_extra juce_audio_processors juce_audio_utils)

# JUCE's settings, the same for JUCE's own sources and for every file that includes a JUCE
# header, so that no class or inline function differs between two libraries.
#
# JUCE_MODULE_AVAILABLE_juce_graphics and _juce_gui_basics are set nowhere. On Linux JUCE reads
# them in one place, juce_audio_devices.h, which includes juce_graphics.h when the first is set:
# set only where the GUI is linked, juce_audio_devices.h would read differently in sound/ and in
# surface/; set everywhere, sound/ would need the GUI headers. Every other use of the two
# macros in these modules is for macOS, iOS or Windows.
add_library(vorna_juce_config INTERFACE)

list(TRANSFORM VORNA_JUCE_AUDIO_MODULES PREPEND "JUCE_MODULE_AVAILABLE_" OUTPUT_VARIABLE _vorna_available)
list(TRANSFORM _vorna_available APPEND "=1")

target_compile_definitions(vorna_juce_config INTERFACE
    ${_vorna_available}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>
    LINUX=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    # A Debug build would print JUCE's version on standard error at start-up; the program
    # says nothing there but its own lines, whatever the build type.
    $<$<CONFIG:Debug>:JUCE_DISABLE_JUCE_VERSION_PRINTING=1>
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    # JUCE opens libjack at run time (dlopen): the program runs without JACK installed and
    # offers it beside ALSA where it is (PipeWire's JACK layer included).
    JUCE_JACK=1
    JUCE_ALSA=1
    # The settings dialog hosts no plug-ins.
    JUCE_PLUGINHOST_VST=0
    JUCE_PLUGINHOST_VST3=0
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_PLUGINHOST_ARA=0
    JUCE_APPLICATION_NAME_STRING="Vorna Demo Lab"
    JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

target_compile_features(vorna_juce_config INTERFACE cxx_std_17)
target_link_libraries(vorna_juce_config INTERFACE juce::juce_recommended_config_flags)

# vorna_juce_library(<library> <module>...): compiles the modules' sources into <library> and
# links what they need from the system; what links it sees an include root that holds those
# modules only. The sources themselves compile against JUCE's own folder, a path that is the
# same in every build tree, so that ccache shares their objects between trees.
function(vorna_juce_library library)
    set(folders)
    add_library(${library} STATIC)

    foreach(module IN LISTS ARGN)
        get_target_property(base ${module} INTERFACE_JUCE_MODULE_PATH)
        list(APPEND folders "${base}/${module}")
        target_include_directories(${library} SYSTEM PRIVATE "${base}")

        get_target_property(sources ${module} INTERFACE_SOURCES)
        target_sources(${library} PRIVATE ${sources})

        # The system libraries; the other modules it needs are in this library or below.
        get_target_property(links ${module} INTERFACE_LINK_LIBRARIES)
        list(REMOVE_ITEM links ${VORNA_JUCE_AUDIO_MODULES} ${VORNA_JUCE_GUI_MODULES} ${VORNA_JUCE_SETTINGS_MODULES})
        target_link_libraries(${library} PRIVATE ${links})
    endforeach()

    _vorna_include_root(root ${library} ${folders})
    target_include_directories(${library} SYSTEM INTERFACE "${root}")
    target_link_libraries(${library} PUBLIC vorna_juce_config)
    set_target_properties(${library} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

vorna_juce_library(vorna_juce_audio ${VORNA_JUCE_AUDIO_MODULES})

vorna_juce_library(vorna_juce_gui ${VORNA_JUCE_GUI_MODULES})
# Debian's JUCE reads PNG and JPEG images with the system's libraries. The GUI modules' own
# sources take the modules below them from JUCE's folder too, not from vorna_juce_audio's root.
target_link_libraries(vorna_juce_gui
    PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    INTERFACE vorna_juce_audio
    PRIVATE $<LINK_ONLY:vorna_juce_audio>)

vorna_juce_library(vorna_juce_settings ${VORNA_JUCE_SETTINGS_MODULES})
target_link_libraries(vorna_juce_settings
    INTERFACE vorna_juce_gui
    PRIVATE $<LINK_ONLY:vorna_juce_gui>)

#===================================================================================================
# vorna_layer(<library> FOLDERS <folder>... USES <library below>...): the library of a layer made
# of the source folders <folder>, linking the libraries below it. Its sources are added with
# target_sources in each folder's CMakeLists.txt and compile with our warnings.
#
# SEES <folder>... and LINKS <library>... give a layer beside another one: it sees only some of
# that layer's folders (their headers), and links its library without taking its include root.
function(vorna_layer library)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;USES;SEES;LINKS")

    set(folders ${arg_FOLDERS} ${arg_SEES})

    foreach(below IN LISTS arg_USES)
        get_target_property(belowFolders ${below} VORNA_LAYER_FOLDERS)

        if(belowFolders)
            list(APPEND folders ${belowFolders})
        endif()
    endforeach()

    list(REMOVE_DUPLICATES folders)
    list(TRANSFORM folders PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE paths)
    _vorna_include_root(root ${library} ${paths})

    add_library(${library} STATIC)
    set_target_properties(${library} PROPERTIES VORNA_LAYER_FOLDERS "${folders}" POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${library} PUBLIC "${root}")
    target_link_libraries(${library} PUBLIC ${arg_USES} PRIVATE vorna_warnings)

    foreach(beside IN LISTS arg_LINKS)
        target_link_libraries(${library} PUBLIC $<LINK_ONLY:${beside}>)
    endforeach()
endfunction()

# The layers from the bottom up: each folder's CMakeLists.txt declares its library or adds
# to the one of its layer.
foreach(folder clock device performance sound surface widgets app offline)
    add_subdirectory(${folder})
endforeach()
