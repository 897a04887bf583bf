# Writes a C++ source that holds text files as string constants, so that a program carries them.
#   cmake -DOUTPUT=out.cpp -DNAMESPACE=ns -DFILES="name1=path1|name2=path2" -P embed_texts.cmake
# Each file becomes `const char* const ns::name` holding its bytes.
set(content "// Made by cmake/embed_texts.cmake from the files it names; do not edit.\n")
string(APPEND content "namespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" entries "${FILES}")
foreach(entry ${entries})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 path)
    file(READ "${path}" text)
    string(APPEND content "extern const char* const ${name};\n")
    string(APPEND content "const char* const ${name} = R\"daderud_embedded(${text})daderud_embedded\";\n")
endforeach()
string(APPEND content "}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
