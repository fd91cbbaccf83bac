# The generated sample set beside the program (the loader is sound/SampleSet.cpp).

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
