# Copies FROM/<name>.MDB to TO/<name>.MDB for each name of FILES that TO lacks.
foreach(name ${FILES})
    if(NOT EXISTS "${TO}/${name}.MDB")
        file(COPY "${FROM}/${name}.MDB" DESTINATION "${TO}")
    endif()
endforeach()
