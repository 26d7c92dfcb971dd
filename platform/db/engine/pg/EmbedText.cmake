# Writes a C++ source holding one text file as a function that returns it:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<header> -DNAMESPACE=<ns> -DFUNCTION=<name>
#         -P EmbedText.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")orlextext\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the text delimiter )orlextext\"")
endif()
set(source "// Generated from ${FUNCTION}'s text file; do not edit.\n#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nconst QString &${FUNCTION}()\n{\n    static const QString text = QString::fromUtf8(R\"orlextext(${text})orlextext\");\n    return text;\n}\n\n} // namespace ${NAMESPACE}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${source}")
