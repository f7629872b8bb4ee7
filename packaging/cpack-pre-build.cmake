# Read by cpack once it has installed what it packs into its staging folder,
# before it packs it (CPACK_PRE_BUILD_SCRIPTS). Its archive writers record
# each mode as the filesystem has it, which the builder's umask shaped, so
# every entry gets the modes of a Debian package: folders 0755, files 0644,
# or 0755 when executable.
execute_process(COMMAND chmod -R u=rwX,go=rX "${CPACK_TEMPORARY_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
