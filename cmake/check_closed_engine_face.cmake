# The front ends (every ui/ folder and the console) see the session engine through its calls and
# signals only: none reaches into its session record, its HTTP layer or its demographic record.
# Run as a test: cmake -DSOURCE_DIR=<src> -P check_closed_engine_face.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB front_end_files ${SOURCE_DIR}/*/ui/*.cpp ${SOURCE_DIR}/*/ui/*.h
                          ${SOURCE_DIR}/console/*.cpp ${SOURCE_DIR}/console/*.h)
set(found 0)
foreach(file IN LISTS front_end_files)
    file(STRINGS ${file} lines REGEX "(\\.|->)(state|http|demographic)\\(\\)")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(STRIP "${line}" line)
        message("src/${shown}: ${line}")
        math(EXPR found "${found} + 1")
    endforeach()
endforeach()
list(LENGTH front_end_files checked)
if(found GREATER 0)
    message(FATAL_ERROR "${found} front-end use(s) of the engine's inner records in ${checked} files")
endif()
message(STATUS "No front end reaches into the engine (${checked} files)")
