# The core libraries build and run without Qt: quorvex-convert and the core
# tests link them alone. A window's helper linked into one by mistake would
# drag Qt in unseen, so the configure step fails and names the chain. The
# charts that draw themselves are held clear of Qt Charts the same way.

# Sets out_var to the link chain from target to the first library whose name
# matches pattern, reached directly or through other targets, PRIVATE links
# included; leaves it alone when there is none.
function(_qd_find_link target pattern chain seen_var out_var)
    set(seen ${${seen_var}})
    if(target IN_LIST seen)
        return()
    endif()
    list(APPEND seen ${target})
    set(${seen_var} ${seen} PARENT_SCOPE)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(more ${target} ${property})
        if(more)
            list(APPEND links ${more})
        endif()
    endforeach()
    foreach(link IN LISTS links)
        # A static library's private links come back as $<LINK_ONLY:name>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link MATCHES "${pattern}")
            set(${out_var} "${chain} -> ${link}" PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${link})
            get_target_property(aliased ${link} ALIASED_TARGET)
            if(aliased)
                set(link ${aliased})
            endif()
            _qd_find_link(${link} "${pattern}" "${chain} -> ${link}" seen found)
            if(found)
                set(${out_var} "${found}" PARENT_SCOPE)
                return()
            endif()
        endif()
    endforeach()
    set(${seen_var} ${seen} PARENT_SCOPE)
endfunction()

# Fails the configure step when one of targets links a library matching
# pattern; what names what the targets are.
function(_qd_refuse_links what pattern)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "no target ${target}")
        endif()
        set(seen)
        set(found)
        _qd_find_link(${target} "${pattern}" ${target} seen found)
        if(found)
            message(FATAL_ERROR "${target} ${what}, but links it: ${found}")
        endif()
    endforeach()
endfunction()

# The core libraries: no Qt at all.
function(qd_require_no_qt)
    _qd_refuse_links("is a core library and must build without Qt" "^Qt[0-9]*::|^Qt[0-9]+[A-Z]" ${ARGN})
endfunction()

# Charts that draw themselves: no Qt Charts.
function(qd_require_no_qt_charts)
    _qd_refuse_links("draws itself and must build without Qt Charts" "^Qt[0-9]*::Charts$" ${ARGN})
endfunction()
