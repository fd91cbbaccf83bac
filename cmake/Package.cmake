# The Debian package, made by CPack from the install rules (cmake/Install.cmake):
#
#   cd build && cpack -G DEB       -> vornademo_<version>_<arch>.deb
#
# It installs under /usr, with the programs stripped; its dependencies are the shared
# libraries that dpkg-shlibdeps finds in the programs, the X extensions that JUCE opens at run
# time and the font the surface is drawn with.

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vornademo")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "vornademo_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

set(CPACK_PACKAGE_CONTACT "Vorna Demo Lab developers <vornademo@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "demo program and instrument for the Vorna MIDI control surface")
# The summary above is the synopsis line; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VornaDemo draws a live replica of the Vorna, a pressure- and position-sensitive
USB MIDI control surface, lighting up where and how hard it is touched, and
plays what is touched: pads play samples and repeat on a beat grid, a drum loop
runs, rotaries sing sine tones, sliders sweep a band filter, buttons cheer.
.
vorna-render plays a recorded performance through the same program offline and
writes its sound, pictures of the surface and the MIDI it sends.")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# JUCE opens the X extensions' libraries itself at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libxext6, libxrandr2, libxinerama1, libxcursor1, libxss1")
# JACK is opened the same way, and only where a JACK server (or PipeWire's) is there to use.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0")

include(CPack)
