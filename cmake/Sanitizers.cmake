# VORNA_SANITIZE=address|thread|undefined instruments every target of the build, JUCE included,
# so that ThreadSanitizer sees the JUCE locks and AddressSanitizer the JUCE buffers.
# Several at once are separated by commas: VORNA_SANITIZE=address,undefined.
if(VORNA_SANITIZE)
    set(_vorna_san_flags "-fsanitize=${VORNA_SANITIZE}" -fno-omit-frame-pointer -g)

    # Undefined behaviour stops the program where it happens, so that a test cannot pass
    # over it with a line on standard error.
    if(VORNA_SANITIZE MATCHES "undefined")
        list(APPEND _vorna_san_flags -fno-sanitize-recover=undefined)
    endif()

    add_compile_options(${_vorna_san_flags})
    add_link_options("-fsanitize=${VORNA_SANITIZE}")
endif()

# A fuzzing tree (VORNA_BUILD_FUZZERS=ON, clang) instruments all code for libFuzzer's coverage;
# the fuzz targets themselves link the fuzzer's main.
if(VORNA_BUILD_FUZZERS)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
