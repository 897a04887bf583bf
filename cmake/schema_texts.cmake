# daderud_embed_schemas(OUT): a source, made in the current binary folder, that carries the
# database schema files of db/schema as texts (namespace demo_schema), so that daderud-vis can
# make the demo's databases anywhere; OUT is its path.
function(daderud_embed_schemas out)
    set(schema_texts ${CMAKE_CURRENT_BINARY_DIR}/schema_texts.cpp)
    set(schema_files
        kLayoutSchema=${DADERUD_SCHEMA_DIR}/layout.sql
        kProjectSchema=${DADERUD_SCHEMA_DIR}/project.sql
        kProjectsSchema=${DADERUD_SCHEMA_DIR}/projects.sql
        kStepSchema=${DADERUD_SCHEMA_DIR}/step.sql
        kLanguageSchema=${DADERUD_SCHEMA_DIR}/language.sql)
    # The list travels to the script with "|" between its entries.
    string(REPLACE ";" "|" schema_list "${schema_files}")
    add_custom_command(
        OUTPUT ${schema_texts}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${schema_texts} -DNAMESPACE=demo_schema
            "-DFILES=${schema_list}" -P ${PROJECT_SOURCE_DIR}/cmake/embed_texts.cmake
        DEPENDS ${PROJECT_SOURCE_DIR}/cmake/embed_texts.cmake ${DADERUD_SCHEMA_DIR}/layout.sql
            ${DADERUD_SCHEMA_DIR}/project.sql ${DADERUD_SCHEMA_DIR}/projects.sql
            ${DADERUD_SCHEMA_DIR}/step.sql ${DADERUD_SCHEMA_DIR}/language.sql
        COMMENT "Embedding the database schemas"
        VERBATIM)
    set(${out} ${schema_texts} PARENT_SCOPE)
endfunction()
