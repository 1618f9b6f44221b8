# The inputs of a content pack, exact: every file below the content folder, and one more file
# that lists their names.
#
# Ninja reruns a command when an input is newer than its output. That covers an edited file,
# not one deleted, renamed, or added with an old time stamp (a copy that keeps its time, a file
# moved in): nothing newer than the output appears. The glob is re-read at every build
# (CONFIGURE_DEPENDS), and the list file is rewritten whenever the names it holds change, so any
# change to the set of files makes the list newer than the output and the pack runs again.
#
#   alder_pack_inputs(<variable> <content folder> <list file>)
# sets <variable> to the list file and every file below the folder, for DEPENDS.
function(alder_pack_inputs variable folder list_file)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${folder}/*)
  list(SORT _files)
  string(REPLACE ";" "\n" _names "${_files}")
  set(_names "${_names}\n")
  set(_written "")
  if(EXISTS ${list_file})
    file(READ ${list_file} _written)
  endif()
  # Rewritten only when the names change: an unchanged list keeps its time and repacks nothing.
  if(NOT _written STREQUAL _names)
    file(WRITE ${list_file} "${_names}")
  endif()
  set(${variable} ${list_file} ${_files} PARENT_SCOPE)
endfunction()
