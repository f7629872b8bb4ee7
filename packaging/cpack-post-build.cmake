# Read by cpack once it has written its packages (CPACK_POST_BUILD_SCRIPTS):
# their entry order, zip times and Installed-Size made independent of the
# builder's filesystem and time zone (see reproducible-package.py).
find_program(CAPTOOLS_PYTHON python3 REQUIRED)
execute_process(
    COMMAND "${CAPTOOLS_PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/reproducible-package.py" ${CPACK_PACKAGE_FILES}
    COMMAND_ERROR_IS_FATAL ANY)
