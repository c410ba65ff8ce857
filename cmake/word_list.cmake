# Turns a word list (one word a line, lower case; lines beginning with "#"
# are comments) into the entries of a C++ array of UTF-16 texts, sorted:
#   cmake -DIN=words.txt -DOUT=words.inc -P word_list.cmake
file(STRINGS "${IN}" lines ENCODING UTF-8)
set(words)
foreach(line IN LISTS lines)
  string(STRIP "${line}" word)
  if(word STREQUAL "" OR word MATCHES "^#")
    continue()
  endif()
  # The characters of a name, a type suffix at the end; "." as in mm.info.
  if(NOT word MATCHES "^[a-z_][a-z0-9_.]*[$%&!]?$")
    message(FATAL_ERROR "${IN}: '${word}' is no lower-case word of the dialect")
  endif()
  list(APPEND words "${word}")
endforeach()
list(REMOVE_DUPLICATES words)
list(SORT words)
get_filename_component(list_name "${IN}" NAME)
set(entries "// Made from analysis/words/${list_name}; edit that list, not this file.\n")
foreach(word IN LISTS words)
  string(APPEND entries "u\"${word}\",\n")
endforeach()
file(WRITE "${OUT}" "${entries}")
