# Writes the command's manual page with help2man, gzip-compressed as Debian keeps them.
#   cmake -DBINARY=... -DOUTPUT=....1.gz -DVERSION=... -DHELP2MAN=... -DINCLUDE=... -P this
# The version comes from `dotloom --version` when the binary has it, else from the project.
# Besides the top-level --help, a COMMANDS section holds every subcommand's own --help.

# The --help text of `dotloom WORDS...`.
function(help_of out)
    execute_process(COMMAND ${BINARY} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "'dotloom ${ARGN} --help' failed")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The subcommands a --help text lists.
function(subcommands_in text out)
    set(names)
    if(text MATCHES "\nSubcommands:\n(.*)")
        string(REGEX MATCHALL "(^|\n)  [a-z][a-z-]*" found "${CMAKE_MATCH_1}")
        foreach(name IN LISTS found)
            string(STRIP "${name}" name)
            list(APPEND names ${name})
        endforeach()
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# A help text as literal roff: no escapes, no control lines, real minus signs.
function(as_roff text out)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(append_command words)
    string(REPLACE ";" " " title "${words}")
    help_of(text ${words})
    as_roff("${text}" roff)
    file(APPEND ${extras} ".SS \"dotloom ${title}\"\n.nf\n${roff}.fi\n")
endfunction()

get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
set(extras ${folder}/dotloom.h2m)
file(READ ${INCLUDE} fixed)
file(WRITE ${extras} "${fixed}\n[COMMANDS]\n")
help_of(top)
subcommands_in("${top}" commands)
foreach(command IN LISTS commands)
    append_command(${command})
    help_of(text ${command})
    subcommands_in("${text}" nested)
    foreach(subcommand IN LISTS nested)
        append_command("${command};${subcommand}")
    endforeach()
endforeach()

execute_process(COMMAND ${BINARY} --version RESULT_VARIABLE has_version OUTPUT_QUIET ERROR_QUIET)
set(version_argument)
if(NOT has_version EQUAL 0)
    set(version_argument --version-string=${VERSION})
endif()

string(REGEX REPLACE "\\.gz$" "" page ${OUTPUT})
execute_process(
    COMMAND ${HELP2MAN} --no-info --section=1 --include=${extras}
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
