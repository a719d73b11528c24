# kvz_server_host(OUT VALUE): VALUE, the download server's scheme and host, as the module puts it
# before the fixed path: http:// or https://, a host name, a port if any, trailing slashes
# dropped. Anything else stops configure: it would make a wrong address, or break the compile.
function(kvz_server_host out value)
  string(REGEX REPLACE "/+$" "" host "${value}")
  set(label "[A-Za-z0-9]([-A-Za-z0-9]*[A-Za-z0-9])?")
  set(ok FALSE)
  if(host MATCHES "^https?://${label}(\\.${label})*$")
    set(ok TRUE)
  elseif(host MATCHES "^https?://${label}(\\.${label})*:([0-9]+)$" AND CMAKE_MATCH_4 GREATER 0
         AND CMAKE_MATCH_4 LESS 65536)
    set(ok TRUE)
  endif()
  if(NOT ok)
    message(FATAL_ERROR "KVZ_SERVER_HOST \"${value}\" is not http:// or https:// and a host name, with "
                        "a port if any (e.g. http://downloads.example.org or https://192.0.2.7:8080); "
                        "the path below it is fixed")
  endif()
  set(${out} "${host}" PARENT_SCOPE)
endfunction()
