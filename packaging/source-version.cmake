# Read by cpack once it has copied what it packs into its staging folder
# (CPACK_PRE_BUILD_SCRIPTS): a source archive, which has no git history,
# names its version in a file at its top, which cmake/Version.cmake reads.
# Only a source archive copies folders (CPACK_INSTALLED_DIRECTORIES).
if(CPACK_INSTALLED_DIRECTORIES)
    file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/${CPACK_CAPTOOLS_VERSION_FILE}" "${CPACK_PACKAGE_VERSION}\n")
endif()
