# Read by cpack before it packs a cross build (CPACK_PROJECT_CONFIG_FILE):
# dpkg-shlibdeps takes the architecture of the programs from the
# environment, and with it the objdump that reads them and the folders of
# the libraries they load.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
