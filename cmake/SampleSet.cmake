# The generated sample set beside the program (the loader is sound/SampleSet.cpp).

# The recorded kits that pad banks 0 and 1 and the drum loop are made from: Debian's
# hydrogen-drumkits package (tools/install-build-deps.sh installs it). The generator
# stops with a message naming this folder when the kits are not there.
set(VORNA_DRUMKITS_DIR "/usr/share/hydrogen/data/drumkits" CACHE PATH
    "Folder of the hydrogen-drumkits kits that the sample set is made from")

function(vorna_add_sample_set target folder)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_sample_set.stamp")

    add_custom_command(OUTPUT "${stamp}"
        COMMAND VornaSampleGen "${folder}" --kits "${VORNA_DRUMKITS_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
        DEPENDS VornaSampleGen
        COMMENT "Generating the sample set for ${target}"
        VERBATIM)

    add_custom_target(${target}_sample_set ALL DEPENDS "${stamp}")
    set_target_properties(${target}_sample_set PROPERTIES VORNA_SAMPLE_SET_FOLDER "${folder}")

    # Installed, the program finds the set at ../share/vornademo/audio from its bin folder;
    # the notice of the set's authors and licences (CREDITS.txt) goes with it.
    install(DIRECTORY "${folder}/" DESTINATION ${CMAKE_INSTALL_DATADIR}/vornademo/audio)
endfunction()

# vorna_use_sample_set(<consumer> <target>): <consumer> is built after the sample set of
# <target> and finds its folder in the compile definition VORNA_BUILT_SAMPLE_SET, and the
# kits it was made from in VORNA_DRUMKITS_DIR.
function(vorna_use_sample_set consumer target)
    get_target_property(folder ${target}_sample_set VORNA_SAMPLE_SET_FOLDER)
    add_dependencies(${consumer} ${target}_sample_set)
    target_compile_definitions(${consumer} PRIVATE
        "VORNA_BUILT_SAMPLE_SET=\"${folder}\""
        "VORNA_DRUMKITS_DIR=\"${VORNA_DRUMKITS_DIR}\"")
endfunction()
