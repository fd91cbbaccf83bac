# vorna_core: one static library that holds all program code and compiles the JUCE modules once.
# The program, the tests, the tools and the benchmarks link it and so compile against exactly the
# same JUCE settings: every JUCE_* definition sits here as PUBLIC.

# Warnings for our own code only; JUCE's module sources are compiled without them.
add_library(vorna_warnings INTERFACE)
target_compile_options(vorna_warnings INTERFACE -Wall -Wextra)

add_library(vorna_core STATIC)

# JUCE's headers are system headers to our code: our warnings are for our own sources.
foreach(module juce_audio_devices juce_audio_formats juce_audio_basics juce_gui_basics juce_graphics
               juce_events juce_core juce_data_structures)
    set_target_properties(${module} PROPERTIES SYSTEM ON)
endforeach()

target_link_libraries(vorna_core
    PRIVATE
        juce::juce_audio_devices
        juce::juce_audio_formats
        juce::juce_audio_basics
        juce::juce_gui_basics
        juce::juce_graphics
        juce::juce_events
        juce::juce_core
        juce::juce_data_structures
    PUBLIC
        VornaAssets
        juce::juce_recommended_config_flags
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(vorna_core
    PUBLIC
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
        JUCE_JACK=0
        JUCE_ALSA=1
        JUCE_APPLICATION_NAME_STRING="Vorna Demo Lab"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

# Our folders are include roots ("surface/Pad.h"); the JUCE module headers come with the modules.
target_include_directories(vorna_core PUBLIC "${PROJECT_SOURCE_DIR}")

# Consumers need the JUCE module include paths and definitions that the PRIVATE module links gave
# this target; re-export them without compiling the modules a second time.
target_include_directories(vorna_core SYSTEM INTERFACE
    $<TARGET_PROPERTY:vorna_core,INCLUDE_DIRECTORIES>)
target_compile_definitions(vorna_core INTERFACE
    $<TARGET_PROPERTY:vorna_core,COMPILE_DEFINITIONS>)

set_target_properties(vorna_core PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Adds program sources to the library; they, unlike the JUCE modules, compile with our warnings.
function(vorna_add_sources)
    target_sources(vorna_core PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY vorna_core PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")
endfunction()

foreach(folder app device surface sound widgets)
    add_subdirectory(${folder})
endforeach()
