# The sample set: the loader in the core library, and the generated set beside the program.

# The loader belongs to the sound code of vorna_core. Source properties are per directory,
# so the warning flags are set on the library's own directory.
target_sources(vorna_core PRIVATE "${PROJECT_SOURCE_DIR}/sound/SampleSet.cpp")
set_source_files_properties("${PROJECT_SOURCE_DIR}/sound/SampleSet.cpp"
    TARGET_DIRECTORY vorna_core
    PROPERTIES COMPILE_OPTIONS "-Wall;-Wextra")

# vorna_add_sample_set(<target> <folder>): after <target> is built, make sure a complete sample
# set stands in <folder> (generator expressions such as $<TARGET_FILE_DIR:...> allowed). The set
# is written again only when the generator changes; a stamp in the build tree records the last
# run, so a set deleted by hand comes back after `rm <build>/<target>_sample_set.stamp`.
function(vorna_add_sample_set target folder)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_sample_set.stamp")

    add_custom_command(OUTPUT "${stamp}"
        COMMAND VornaSampleGen "${folder}"
        COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
        DEPENDS VornaSampleGen
        COMMENT "Generating the sample set for ${target}"
        VERBATIM)

    add_custom_target(${target}_sample_set ALL DEPENDS "${stamp}")
    set_target_properties(${target}_sample_set PROPERTIES VORNA_SAMPLE_SET_FOLDER "${folder}")

    # Installed, the program finds the set at ../share/vornademo/audio from its bin folder.
    install(DIRECTORY "${folder}/" DESTINATION share/vornademo/audio)
endfunction()

# vorna_use_sample_set(<consumer> <target>): <consumer> is built after the sample set of
# <target> and finds its folder in the compile definition VORNA_BUILT_SAMPLE_SET.
function(vorna_use_sample_set consumer target)
    get_target_property(folder ${target}_sample_set VORNA_SAMPLE_SET_FOLDER)
    add_dependencies(${consumer} ${target}_sample_set)
    target_compile_definitions(${consumer} PRIVATE "VORNA_BUILT_SAMPLE_SET=\"${folder}\"")
endfunction()
