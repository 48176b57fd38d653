# Precompiled headers: a build under ASan or TSan spends most of its time parsing Qt's headers
# in every file. QUILLO_PCH=OFF builds without them (for checking that each file includes what
# it uses).
option(QUILLO_PCH "Precompile the common Qt and library headers" ON)

function(quillo_precompile target header)
    if(QUILLO_PCH)
        target_precompile_headers(${target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/${header}>")
    endif()
endfunction()

# Test programs share one precompiled header per kind, made by the first of them.
function(quillo_precompile_shared target first header)
    if(NOT QUILLO_PCH)
        return()
    endif()
    if(target STREQUAL first)
        quillo_precompile(${target} ${header})
    else()
        target_precompile_headers(${target} REUSE_FROM ${first})
    endif()
endfunction()
