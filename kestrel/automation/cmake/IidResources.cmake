# Writes the "_IID_<CLASSNAME>" resources of every class as a resource script: a 32-bit length
# (always 16) and then the 16 bytes of the class's default interface identifier, laid out as
# the platform stores a GUID. The identifiers come from the IDL's single list of them.
function(kestrel_write_iid_resources identifiers_idl output_rc)
    file(STRINGS ${identifiers_idl} lines REGEX "^#define IID__[A-Za-z]+_UUID ")
    set(script "// Generated from ${identifiers_idl}; do not edit.\n")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^#define IID__([A-Za-z]+)_UUID ([0-9A-Fa-f-]+)$" _ "${line}")
        set(class ${CMAKE_MATCH_1})
        string(REPLACE "-" "" hex ${CMAKE_MATCH_2})
        string(TOUPPER "${class}" upper)
        string(SUBSTRING ${hex} 0 8 data1)
        string(SUBSTRING ${hex} 8 4 data2)
        string(SUBSTRING ${hex} 12 4 data3)
        # Data4 is a byte array; resource scripts write 16-bit words little-endian, so each
        # pair of bytes is given high byte first.
        set(words "")
        foreach(pos 16 20 24 28)
            string(SUBSTRING ${hex} ${pos} 2 low)
            math(EXPR hpos "${pos} + 2")
            string(SUBSTRING ${hex} ${hpos} 2 high)
            string(APPEND words ", 0x${high}${low}")
        endforeach()
        string(APPEND script
               "_IID_${upper} RCDATA { 16L, 0x${data1}L, 0x${data2}, 0x${data3}${words} }\n")
    endforeach()
    file(WRITE ${output_rc}.tmp "${script}")
    file(COPY_FILE ${output_rc}.tmp ${output_rc} ONLY_IF_DIFFERENT)
    file(REMOVE ${output_rc}.tmp)
endfunction()
