# Writes the page's worker (sw.js) into the site, its cache named by a hash of every other file of
# the site, so that each build's files are kept apart from another's.
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -P site_worker.cmake
file(GLOB files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
foreach(name ${files})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND hashes "${name} ${hash}\n")
endforeach()
string(SHA256 whole "${hashes}")
string(SUBSTRING ${whole} 0 16 KURPO_SITE_HASH)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
