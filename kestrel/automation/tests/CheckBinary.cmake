# Inspects a built Kestrel.dll without running it, so that both the 64-bit and the 32-bit DLL
# are checked: the export table (four names at ordinals 1-4, file name Kestrel.dll), the
# imports (system DLLs only) and the resources (type library 1, version, _IID_ resources).
# Usage: cmake -DDLL=... -DOBJDUMP=... -DWINDRES=... -DIDENTIFIERS=... -P CheckBinary.cmake

set(failures 0)
macro(fail message)
    message(SEND_ERROR "FAILED: ${message}")
    math(EXPR failures "${failures} + 1")
endmacro()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("objdump reads ${DLL}")
endif()

# Exports
string(REGEX MATCH "\nName[ \t]+[0-9a-f]+ ([^\n]+)\n" _ "${headers}")
string(STRIP "${CMAKE_MATCH_1}" export_name)
if(NOT export_name STREQUAL "Kestrel.dll")
    fail("export table names Kestrel.dll (got '${export_name}')")
endif()
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" ordinal_rows "${headers}")
list(LENGTH ordinal_rows ordinal_count)
if(NOT ordinal_count EQUAL 4)
    fail("exactly four exports (got ${ordinal_count})")
endif()
set(ordinal 1)
foreach(name DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer)
    math(EXPR index "${ordinal} - 1")
    if(NOT headers MATCHES "\\[ +${index}\\] \\+base\\[ +${ordinal}\\]"
       OR NOT headers MATCHES "\n\t\\[ +${index}\\] ${name}\n")
        fail("${name} at ordinal ${ordinal}")
    endif()
    math(EXPR ordinal "${ordinal} + 1")
endforeach()

# Imports: system DLLs only, so that the DLL needs nothing beside it.
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(advapi32|kernel32|msvcrt|ole32|oleaut32|user32)\\.dll$")
        fail("imports only system DLLs (found ${dll})")
    endif()
endforeach()

# Resources, as windres writes them back as a resource script.
execute_process(COMMAND ${WINDRES} -i ${DLL} -O rc OUTPUT_VARIABLE resources RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    fail("windres reads the resources of ${DLL}")
endif()
foreach(expected
        "\n1 \"TYPELIB\"\n"
        "FILEVERSION 2, 0, 0, 0\n"
        "PRODUCTVERSION 2, 0, 0, 0\n"
        "FILEOS 0x4\n"
        "FILETYPE 0x2\n"
        "BLOCK \"040904B0\""
        "VALUE \"Translation\", 0x409, 1200\n"
        "VALUE \"Comments\", \"2.0.0\"\n"
        "VALUE \"ProductName\", \"Kestrel\"\n"
        "VALUE \"FileVersion\", \"2.00\"\n"
        "VALUE \"ProductVersion\", \"2.00\"\n"
        "VALUE \"InternalName\", \"Kestrel\"\n"
        "VALUE \"OriginalFilename\", \"Kestrel.dll\"\n"
        "VALUE \"OLESelfRegister\", \"\"\n"
        "VALUE \"CompanyName\", \"")
    string(FIND "${resources}" "${expected}" at)
    if(at EQUAL -1)
        string(STRIP "${expected}" shown)
        fail("resources hold: ${shown}")
    endif()
endforeach()

# One _IID_<CLASS> resource per class: 16, then the default interface's identifier as the
# platform lays out a GUID (shown by windres as five little-endian 32-bit words).
file(STRINGS ${IDENTIFIERS} lines REGEX "^#define IID__[A-Za-z]+_UUID ")
list(LENGTH lines class_count)
if(NOT class_count EQUAL 15)
    fail("fifteen classes in the identifiers (got ${class_count})")
endif()
foreach(line IN LISTS lines)
    string(REGEX MATCH "^#define IID__([A-Za-z]+)_UUID ([0-9A-Fa-f-]+)$" _ "${line}")
    string(TOUPPER "${CMAKE_MATCH_1}" class)
    string(REPLACE "-" "" hex "${CMAKE_MATCH_2}")
    string(TOLOWER "${hex}" hex)
    string(SUBSTRING ${hex} 0 8 data1)
    string(SUBSTRING ${hex} 8 4 data2)
    string(SUBSTRING ${hex} 12 4 data3)
    set(words "0x10" "0x${data1}" "0x${data3}${data2}")
    foreach(pos 16 24)
        set(word "")
        foreach(offset 0 2 4 6)
            math(EXPR at "${pos} + ${offset}")
            string(SUBSTRING ${hex} ${at} 2 byte)
            set(word "${byte}${word}")
        endforeach()
        list(APPEND words "0x${word}")
    endforeach()
    set(expected "")
    foreach(word IN LISTS words)
        string(REGEX REPLACE "^0x0+([0-9a-f])" "0x\\1" word "${word}")
        string(APPEND expected "${word}L,")
    endforeach()
    string(REGEX MATCH "\"_IID_${class}\" RCDATA\nBEGIN\n([^\n]+)\nEND" _ "${resources}")
    string(REGEX REPLACE "[ ]+" "" found "${CMAKE_MATCH_1},")
    if(NOT found STREQUAL expected)
        fail("_IID_${class} holds 16 and the identifier (got ${found}, expected ${expected})")
    endif()
endforeach()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} binary checks failed for ${DLL}")
endif()
message(STATUS "all binary checks passed for ${DLL}")
