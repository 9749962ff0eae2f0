# Writes WEB_DIR/service-worker.js from the template next to this script: the list
# of every file in WEB_DIR to keep for offline use, and a cache name that is a hash
# of those files, so that any change to the web app makes browsers fetch it anew.
#   cmake -DWEB_DIR=<folder> -P GenerateServiceWorker.cmake
if(NOT WEB_DIR OR NOT IS_DIRECTORY "${WEB_DIR}")
    message(FATAL_ERROR "WEB_DIR must name the web app's folder (got '${WEB_DIR}')")
endif()
set(worker_name service-worker.js)
set(template "${CMAKE_CURRENT_LIST_DIR}/${worker_name}.in")

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${WEB_DIR}" "${WEB_DIR}/*")
list(SORT files)
# The worker itself is fetched by the browser's own update check, never from the cache.
list(REMOVE_ITEM files ${worker_name})
list(FILTER files EXCLUDE REGEX "(^|/)\\.")

# Names and contents both count: a renamed file is a new version too.
file(SHA256 "${template}" digest)
set(entries)
foreach(file IN LISTS files)
    # Listed as JavaScript strings; only plain names keep that list well-formed.
    if(NOT file MATCHES "^[A-Za-z0-9._/-]+$")
        message(FATAL_ERROR "${WEB_DIR}/${file}: a web app file name may hold only letters, digits, '.', '_', '-' and '/'")
    endif()
    file(SHA256 "${WEB_DIR}/${file}" file_digest)
    string(APPEND digest "\n${file} ${file_digest}")
    list(APPEND entries "  '${file}',")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING "${digest}" 0 16 digest)

set(CACHE_NAME "dotloom-${digest}")
list(JOIN entries "\n" FILE_LIST)
configure_file("${template}" "${WEB_DIR}/${worker_name}" @ONLY)
