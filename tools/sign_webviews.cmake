# Builds the signed page bundles: copies each bundle folder of SOURCE into
# OUTPUT/<bundle>, writes its manifest distribution.json (every file with its
# SHA-256 digest, the build revision, date and tag) and signs the manifest's
# exact bytes with KEY (RSA, PKCS#1 v1.5 over SHA-256) into
# distribution.json.sig.
#
#   cmake -DSOURCE=... -DOUTPUT=... -DKEY=private.pem -DBUNDLES=a,b -DREVISION=n -DOPENSSL=... -P sign_webviews.cmake
foreach(_var SOURCE OUTPUT KEY BUNDLES REVISION OPENSSL)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "sign_webviews: ${_var} is not set")
  endif()
endforeach()
string(REPLACE "," ";" BUNDLES "${BUNDLES}")
string(TIMESTAMP _date "%Y-%m-%dT%H:%M:%SZ" UTC)
foreach(_bundle ${BUNDLES})
  set(_from ${SOURCE}/${_bundle})
  set(_to ${OUTPUT}/${_bundle})
  file(REMOVE_RECURSE ${_to})
  if(NOT IS_DIRECTORY ${_from})
    continue()
  endif()
  file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${_from} ${_from}/*)
  list(SORT _files)
  set(_hash "")
  foreach(_file ${_files})
    if(_file MATCHES "^distribution\\.json")
      continue()
    endif()
    file(SIZE ${_from}/${_file} _size)
    if(_size EQUAL 0)
      # The checker refuses empty files: a bundle with one would never load.
      message(FATAL_ERROR "sign_webviews: ${_bundle}/${_file} is empty")
    endif()
    file(SHA256 ${_from}/${_file} _digest)
    get_filename_component(_dir ${_to}/${_file} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    file(COPY_FILE ${_from}/${_file} ${_to}/${_file})
    if(_hash)
      string(APPEND _hash ",\n")
    endif()
    string(APPEND _hash "    \"${_file}\": \"${_digest}\"")
  endforeach()
  file(WRITE ${_to}/distribution.json
    "{\n  \"buildRevision\": ${REVISION},\n  \"buildDate\": \"${_date}\",\n  \"buildTag\": \"local-${REVISION}\",\n  \"hash\": {\n${_hash}\n  }\n}\n")
  execute_process(
    COMMAND ${OPENSSL} dgst -sha256 -sign ${KEY} -out ${_to}/distribution.json.sig ${_to}/distribution.json
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "sign_webviews: signing ${_bundle} failed")
  endif()
endforeach()
