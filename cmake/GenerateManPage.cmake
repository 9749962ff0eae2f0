# Writes the command's manual page with help2man, gzip-compressed as Debian keeps them.
#   cmake -DBINARY=... -DOUTPUT=....1.gz -DVERSION=... -DHELP2MAN=... -DINCLUDE=... -P this
# The version comes from `dotloom --version` when the binary has it, else from the project.
execute_process(COMMAND ${BINARY} --version RESULT_VARIABLE has_version OUTPUT_QUIET ERROR_QUIET)
set(version_argument)
if(NOT has_version EQUAL 0)
    set(version_argument --version-string=${VERSION})
endif()

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
string(REGEX REPLACE "\\.gz$" "" page ${OUTPUT})
execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1 --include=${INCLUDE}
            "--name=pixel-art sprites, palettes and stickers" ${version_argument}
            --output=${page} ${BINARY}
    RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
    message(FATAL_ERROR "help2man could not write the manual page: ${errors}")
endif()
# -n leaves out the name and time, so the same page compresses to the same bytes.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not compress ${page}")
endif()
